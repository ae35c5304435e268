// The About box under Xvfb, with a recording launcher: nothing is printed or mailed.
#include "about/frmAbout.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "platform/SettingsStore.h"
#include "platform/ThemeColours.h"
#include "platform/WindowPicture.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RunUntil;

// The underline and colour that a label shows.
struct Look {
    bool underlined;
    bool red;
    bool operator==(const Look&) const = default;
};
Look LookOf(Gtk::Label& label) {
    Look look{false, false};
    PangoAttrIterator* it = pango_attr_list_get_iterator(gtk_label_get_attributes(label.gobj()));
    if (auto* u = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE)))
        look.underlined = u->value != PANGO_UNDERLINE_NONE;
    if (auto* c = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND))) {
        EXPECT_TRUE((c->color.red == 65535 && c->color.blue == 0) || (c->color.red == 0 && c->color.blue == 65535));
        look.red = c->color.red == 65535;
    }
    pango_attr_iterator_destroy(it);
    return look;
}

void Send(Gtk::Widget& widget, GdkEventType type, double x = 2, double y = 2) {
    test::EventPtr event = test::MakeEvent(widget, type);
    if (type == GDK_ENTER_NOTIFY || type == GDK_LEAVE_NOTIFY) {
        event->crossing.x = x;
        event->crossing.y = y;
        event->crossing.mode = GDK_CROSSING_NORMAL;
        event->crossing.detail = GDK_NOTIFY_ANCESTOR;
    } else {
        event->button.button = 1;
        event->button.x = x;
        event->button.y = y;
    }
    gtk_widget_event(widget.gobj(), event.get());
}

class AboutBoxTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() {
        static auto app = Gtk::Application::create("org.quorvel.tests.about", Gio::APPLICATION_NON_UNIQUE);
    }
    std::unique_ptr<frmAbout> Open() {
        auto box = std::make_unique<frmAbout>(services, 2026);
        box->signal_response().connect([this](int id) { responses.push_back(id); });
        box->show();
        EXPECT_TRUE(RunUntil([&box] { return box->get_mapped() && box->parts().Picture1.get_mapped(); }));
        EXPECT_TRUE(test::RunUntilLaidOut(*box));
        return box;
    }

    std::vector<int> responses;
};

TEST_F(AboutBoxTest, ShowsTheReadmeTheCreditsAndTheTexts) {
    dir.Write("readme.txt", "Quorvel \x96 caf\xE9 \x80 \x93ok\x94\r\nline two\r\n");
    auto box = Open();
    EXPECT_EQ(box->get_title().substr(0, 24), "About Quorvel (c) 25,24,");
    EXPECT_EQ(box->parts().Text1.get_buffer()->get_text(),
              "Quorvel \u2013 caf\u00e9 \u20ac \u201cok\u201d\nline two\n");
    EXPECT_TRUE(box->parts().Text1.get_monospace());
    EXPECT_EQ(box->parts().cmdPrint.get_label(), "Print");
    EXPECT_EQ(box->parts().cmdOK.get_label(), "OK");
    EXPECT_NE(std::string(box->parts().Label4.get_text()).find("for a\nPreferred Position"), std::string::npos);
    EXPECT_EQ(box->parts().Label2.get_text(), kLabel2);
    int width = 0, height = 0;
    box->parts().Image1.get_size_request(width, height);
    EXPECT_EQ(width, 95);
    EXPECT_EQ(height, 76);
    EXPECT_EQ(box->parts().Image1.get_allocated_width(), 95);

    // Every link label in blue without underline, with its tooltip where it has one; the
    // credits stand under their headings: two columns, the second pair three lines lower.
    for (std::size_t i = 0; i < AboutLinks().size(); ++i) {
        EXPECT_EQ(box->LabelOf(i).get_text(), AboutLinks()[i].caption);
        EXPECT_EQ(LookOf(box->LabelOf(i)), (Look{false, false}));
        EXPECT_EQ(box->PictureOf(i).get_has_tooltip(), AboutLinks()[i].tooltip);
    }
    // The overlay gives each child a window of its own: positions are taken against Text2.
    const auto at = [&](Gtk::Widget& w) {
        int x = -1, y = -1;
        EXPECT_TRUE(w.translate_coordinates(box->parts().Text2, 0, 0, x, y));
        return std::pair{x, y};
    };
    const auto x = [&](Gtk::Widget& w) { return at(w).first; };
    const auto y = [&](Gtk::Widget& w) { return at(w).second; };
    EXPECT_GT(x(box->parts().Picture7), x(box->parts().Picture3) + box->parts().Picture3.get_allocated_width());
    EXPECT_EQ(y(box->parts().Picture7), y(box->parts().Picture3));
    EXPECT_GT(y(box->parts().Picture4), y(box->parts().Picture3) + 2 * box->parts().Picture3.get_allocated_height());
    EXPECT_EQ(x(box->parts().Picture6), x(box->parts().Picture7));
    EXPECT_GT(y(box->parts().Picture8), y(box->parts().Picture6));
    EXPECT_GT(y(box->parts().Picture3), 0);  // under "Created By:", not over it
}

TEST_F(AboutBoxTest, ANulByteInTheReadmeShowsAsAReplacementCharacter) {
    dir.Write("readme.txt", std::string("before\0after\r\n", 14));
    auto box = Open();
    EXPECT_EQ(box->parts().Text1.get_buffer()->get_text(), "before\uFFFDafter\n");
}

// Display lines that the buffer line holding text is wrapped into.
int DisplayLines(Gtk::TextView& view, const std::string& text) {
    auto buffer = view.get_buffer();
    Gtk::TextIter line = buffer->begin();
    if (!line.forward_search(text, Gtk::TEXT_SEARCH_TEXT_ONLY, line, line)) return -1;
    line.set_line_offset(0);
    Gtk::TextIter end = line;
    end.forward_to_line_end();
    int count = 1;
    while (view.forward_display_line(line) && line < end) ++count;
    return count;
}

TEST_F(AboutBoxTest, TheTextShowsTheReadmesColumnsAndScrollsAndALongWordCannotWidenTheBox) {
    std::string readme;
    const std::string ruler = [] {
        std::string r;
        for (int i = 0; i < kReadmeColumns; ++i) r += static_cast<char>('0' + (i + 1) % 10);
        return r;
    }();
    const std::string words = "A readme line of ordinary words, as long as the readme lines may be: seventy-8";
    ASSERT_EQ(words.size(), static_cast<std::size_t>(kReadmeColumns));
    readme += ruler + "\r\n" + words + "\r\n";
    for (int i = 0; i < 60; ++i) readme += "line " + std::to_string(i) + "\r\n";
    dir.Write("readme.txt", readme);
    auto box = Open();
    ASSERT_TRUE(RunUntil([&box] { return box->parts().Text1.get_allocated_width() > 1; }));
    const int width = box->get_allocated_width();
    const int height = box->get_allocated_height();
    EXPECT_EQ(DisplayLines(box->parts().Text1, ruler), 1);
    EXPECT_EQ(DisplayLines(box->parts().Text1, words), 1);
    // Not much wider than the readme's columns either.
    auto layout = box->parts().Text1.create_pango_layout(ruler + "0000");
    int text = 0, textHeight = 0;
    layout->get_pixel_size(text, textHeight);
    EXPECT_LT(box->parts().Text1.get_allocated_width(), text);

    // More text than the box shows: a vertical scroll bar that is there, not one that appears
    // only while the pointer moves over it.
    auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(box->parts().Text1.get_parent());
    ASSERT_NE(scroll, nullptr);
    auto adjustment = scroll->get_vadjustment();
    EXPECT_GT(adjustment->get_upper(), adjustment->get_page_size());
    EXPECT_FALSE(scroll->get_overlay_scrolling());
    ASSERT_NE(scroll->get_vscrollbar(), nullptr);
    EXPECT_TRUE(scroll->get_vscrollbar()->get_mapped());
    EXPECT_GT(scroll->get_vscrollbar()->get_allocated_width(), 1);
    box.reset();

    // One unbroken word far wider than the screen wraps inside the same box.
    const std::string word(2000, 'w');
    dir.Write("readme.txt", word + "\r\n" + readme);
    box = Open();
    EXPECT_EQ(box->get_allocated_width(), width);
    EXPECT_EQ(box->get_allocated_height(), height);
    EXPECT_GT(DisplayLines(box->parts().Text1, word), 1);
    EXPECT_EQ(DisplayLines(box->parts().Text1, words), 1);
    EXPECT_LE(width, box->get_screen()->get_width());
}

TEST_F(AboutBoxTest, AMissingReadmeStillOpensTheBoxAndSaysWhy) {
    auto box = Open();
    EXPECT_EQ(box->parts().Text1.get_buffer()->get_text().substr(0, 35), "readme.txt could not be read (53 : ");
}

TEST_F(AboutBoxTest, LinksReactLikeHyperlinksAndOpenTheMailProgram) {
    auto box = Open();
    Gtk::EventBox& picture = box->PictureOf(5);  // "General Suggestions"
    Gtk::Label& label = box->LabelOf(5);
    Send(picture, GDK_ENTER_NOTIFY);
    EXPECT_EQ(LookOf(label), (Look{true, false}));
    Send(picture, GDK_BUTTON_PRESS);
    EXPECT_EQ(LookOf(label), (Look{true, true}));
    EXPECT_TRUE(launcher.mails.empty());  // the click is the release
    Send(picture, GDK_BUTTON_RELEASE);
    EXPECT_EQ(LookOf(label), (Look{true, false}));
    EXPECT_EQ(launcher.mails, std::vector<std::string>{AboutLinks()[5].mailTarget});
    EXPECT_TRUE(dialogs.shown().empty());
    Send(picture, GDK_LEAVE_NOTIFY, -1, 2);
    EXPECT_EQ(LookOf(label), (Look{false, false}));

    // Moving to another link leaves only that one underlined.
    Send(picture, GDK_ENTER_NOTIFY);
    Send(picture, GDK_LEAVE_NOTIFY, 2, -1);
    Send(box->PictureOf(6), GDK_ENTER_NOTIFY);
    EXPECT_EQ(LookOf(label), (Look{false, false}));
    EXPECT_EQ(LookOf(box->LabelOf(6)), (Look{true, false}));

    // Pressed, dragged out and released outside: no mail.
    Send(box->PictureOf(6), GDK_BUTTON_PRESS);
    Send(box->PictureOf(6), GDK_LEAVE_NOTIFY, 500, 2);
    Send(box->PictureOf(6), GDK_BUTTON_RELEASE, 500, 2);
    EXPECT_EQ(launcher.mails.size(), 1u);

    // No mail program.
    launcher.mailError = Error{75, "No application is registered as handling this file"};
    Send(box->PictureOf(0), GDK_ENTER_NOTIFY);
    Send(box->PictureOf(0), GDK_BUTTON_PRESS);
    Send(box->PictureOf(0), GDK_BUTTON_RELEASE);
    ASSERT_EQ(launcher.mails.size(), 2u);
    EXPECT_EQ(launcher.mails[1], AboutLinks()[0].mailTarget);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_EQ(dialogs.shown()[0].text, "Unable to launch your email program");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(box->get_visible());
}

TEST_F(AboutBoxTest, ADoubleClickIsOneClickAndOpensTheMailProgramOnce) {
    auto box = Open();
    Gtk::EventBox& picture = box->PictureOf(7);  // "Suggest a Site"
    Send(picture, GDK_ENTER_NOTIFY);
    // What GDK delivers for a double click: the second press comes once more as a plain press,
    // followed at once by the double press.
    for (GdkEventType type :
         {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE, GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        Send(picture, type);
    }
    EXPECT_EQ(launcher.mails, std::vector<std::string>{AboutLinks()[7].mailTarget});
    EXPECT_EQ(LookOf(box->LabelOf(7)), (Look{true, false}));

    // A later single click is a click again.
    Send(picture, GDK_BUTTON_PRESS);
    Send(picture, GDK_BUTTON_RELEASE);
    EXPECT_EQ(launcher.mails.size(), 2u);
}

TEST_F(AboutBoxTest, PrintsTheReadmeAndReportsAFailureWithItsReason) {
    auto box = Open();
    box->parts().cmdPrint.clicked();
    EXPECT_EQ(launcher.prints, std::vector<std::string>{dir.path() + "readme.txt"});
    EXPECT_TRUE(dialogs.shown().empty());

    launcher.printError = Error{75, "lp: Error - No default destination."};
    box->parts().cmdPrint.clicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Error: Unable to Print");
    EXPECT_EQ(dialogs.shown()[0].text, std::string(kPrintErrorText) + "\n\nlp: Error - No default destination.");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(box->get_visible());
    EXPECT_TRUE(responses.empty());
}

// Without a mouse: Tab stops on each of the eight links in turn, and Enter or the space bar on
// one opens the mail program on its address.
TEST_F(AboutBoxTest, TabReachesEveryLinkAndEnterOpensIt) {
    auto box = Open();
    std::set<std::size_t> reached;
    for (int press = 0; press < 40 && reached.size() < AboutLinks().size(); ++press) {
        test::PressKey(*box, GDK_KEY_Tab);
        for (std::size_t i = 0; i < AboutLinks().size(); ++i)
            if (box->PictureOf(i).is_focus()) reached.insert(i);
    }
    EXPECT_EQ(reached.size(), AboutLinks().size());
    EXPECT_TRUE(launcher.mails.empty());  // passing over a link opens nothing

    box->PictureOf(2).grab_focus();
    test::PressKey(*box, GDK_KEY_Return);
    box->PictureOf(6).grab_focus();
    test::PressKey(*box, GDK_KEY_space);
    EXPECT_EQ(launcher.mails, (std::vector<std::string>{AboutLinks()[2].mailTarget, AboutLinks()[6].mailTarget}));
    EXPECT_TRUE(responses.empty());  // Enter on a link is not the dialog's default button
}

TEST_F(AboutBoxTest, EscDoesNotCloseButOKAndTheCloseBoxDo) {
    auto box = Open();
    test::PressKey(*box, GDK_KEY_Escape);
    test::RunFor(100ms);  // must not happen: a response or the box closing
    EXPECT_TRUE(responses.empty());
    EXPECT_TRUE(box->get_visible());

    box->parts().cmdOK.clicked();
    EXPECT_EQ(responses, std::vector<int>{Gtk::RESPONSE_OK});

    gtk_main_do_event(test::MakeEvent(*box, GDK_DELETE).get());
    EXPECT_EQ(responses, (std::vector<int>{Gtk::RESPONSE_OK, Gtk::RESPONSE_DELETE_EVENT}));
}

// Where GTK draws the title bar (Wayland; GTK_CSD=1 here), the whole caption would ask for its
// width, about 1,170 pixels: the box stays as wide as its content, as under a window manager's
// frame, and its title stays whole.
TEST_F(AboutBoxTest, TheLongCaptionDoesNotWidenTheBox) {
    int frameWidth = 0;
    for (const bool gtkTitleBar : {false, true}) {
        SCOPED_TRACE(gtkTitleBar ? "GTK's title bar" : "the window manager's frame");
        if (gtkTitleBar) setenv("GTK_CSD", "1", 1);
        auto box = Open();
        unsetenv("GTK_CSD");
        EXPECT_EQ(box->get_title(), AboutCaption(2026));
        Gtk::Widget& content = *box->get_child();
        int minimum = 0, natural = 0;
        content.get_preferred_width(minimum, natural);
        EXPECT_LE(content.get_allocated_width(), natural);
        if (!gtkTitleBar)
            frameWidth = content.get_allocated_width();
        else
            EXPECT_EQ(content.get_allocated_width(), frameWidth);
        Gtk::Widget* titleBar = box->get_titlebar();
        EXPECT_EQ(titleBar != nullptr, gtkTitleBar);
        if (auto* bar = dynamic_cast<Gtk::HeaderBar*>(titleBar)) {
            auto* caption = dynamic_cast<Gtk::Label*>(bar->get_custom_title());
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->get_text(), AboutCaption(2026));
            EXPECT_LT(caption->get_allocated_width(), natural);  // cut, with an ellipsis
        }
    }
}

// The colour most pixels of a rectangle of the picture have: the background there.
Colour MostCommonColour(const Cairo::RefPtr<Cairo::ImageSurface>& image, const Gdk::Rectangle& area) {
    std::map<std::uint32_t, int> counts;
    for (int y = area.get_y(); y < area.get_y() + area.get_height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
        for (int x = area.get_x(); x < area.get_x() + area.get_width(); ++x) ++counts[row[x]];
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return Colour8((most->first >> 16) & 0xFF, (most->first >> 8) & 0xFF, most->first & 0xFF);
}

std::string Hex(const Colour& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(colour.red * 255)),
                  static_cast<int>(std::lround(colour.green * 255)), static_cast<int>(std::lround(colour.blue * 255)));
    return text;
}

Colour ForegroundOf(Gtk::Label& label) {
    Colour colour{-1, -1, -1};
    PangoAttrIterator* it = pango_attr_list_get_iterator(gtk_label_get_attributes(label.gobj()));
    if (auto* c = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND)))
        colour = {c->color.red / 65535.0, c->color.green / 65535.0, c->color.blue / 65535.0};
    pango_attr_iterator_destroy(it);
    return colour;
}

// Each link's colour against the background drawn behind it, in the box's own picture: the
// specified blue where it reads (the light theme), the theme's link colour on a dark panel,
// where the blue has a contrast of about 1.6:1.
TEST_F(AboutBoxTest, LinksReadOnALightAndOnADarkPanel) {
    auto settings = Gtk::Settings::get_default();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "light theme");
        settings->property_gtk_application_prefer_dark_theme() = dark;
        auto box = Open();
        ASSERT_TRUE(test::RunUntilLaidOut(*box));
        WindowPicture picture = DrawWindowPicture(*box);
        ASSERT_TRUE(picture.image) << picture.failure;
        ASSERT_EQ(picture.image->get_width(), box->get_allocated_width());  // no frame of GTK's to cut off
        for (std::size_t i = 0; i < AboutLinks().size(); ++i) {
            Gtk::EventBox& place = box->PictureOf(i);
            int x = 0, y = 0;
            ASSERT_TRUE(place.translate_coordinates(*box, 0, 0, x, y));
            const Colour background =
                MostCommonColour(picture.image, {x, y, place.get_allocated_width(), place.get_allocated_height()});
            const Colour text = ForegroundOf(box->LabelOf(i));
            const double ratio = ContrastRatio(text, background);
            std::cout << (dark ? "dark" : "light") << " " << AboutLinks()[i].control << ": " << ratio << ":1 (text "
                      << Hex(text) << " on " << Hex(background) << ", blue " << ContrastRatio(kLinkBlue, background)
                      << ":1)\n";
            EXPECT_GE(ratio, kLegibleContrast) << AboutLinks()[i].control;
            if (!dark) {
                EXPECT_EQ(text, kLinkBlue) << AboutLinks()[i].control;
            }
        }
        if (dark) {
            EXPECT_LT(ContrastRatio(kLinkBlue, ThemeBackground(box->parts().Text2)), kLegibleContrast);
        }
    }
    settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST_F(AboutBoxTest, ShowAboutIsModalOverItsOwnerAndReloadsEachTime) {
    Gtk::Window owner;
    owner.show();
    for (const char* readme : {"first", "second"}) {
        dir.Write("readme.txt", readme);
        std::string shown;
        bool modal = false;
        // Answered from inside ShowAbout's own wait.
        auto answer = Glib::signal_timeout().connect(
            [&] {
                for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                    auto* box = dynamic_cast<frmAbout*>(w);
                    if (!box || !box->get_mapped()) continue;
                    shown = box->parts().Text1.get_buffer()->get_text();
                    modal = box->get_modal() && box->get_transient_for() == &owner;
                    box->parts().cmdOK.clicked();
                    return false;
                }
                return true;
            },
            20);
        const auto before = std::chrono::steady_clock::now();
        ShowAbout(owner, services);
        answer.disconnect();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
        EXPECT_EQ(shown, readme);
        EXPECT_TRUE(modal);
    }
}

}  // namespace
}  // namespace quorvel
