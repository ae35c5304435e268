#include "about/frmAbout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/ThemeColours.h"
#include "platform/WindowLifetime.h"
#include "platform/WindowPlacement.h"

namespace quorvel {

frmAbout::frmAbout(Services& services, int year)
    : cmdPrint(_("Print")),
      cmdOK(_("OK")),
      lblCredit1(AboutLinks()[0].caption),
      lblCredit2(AboutLinks()[1].caption),
      lblCredit3(AboutLinks()[2].caption),
      lblCredit4(AboutLinks()[3].caption),
      lblCredit5(AboutLinks()[4].caption),
      lblSuggestions(AboutLinks()[5].caption),
      lblHelp(AboutLinks()[6].caption),
      lblSite(AboutLinks()[7].caption),
      Label4(LabelBreakingBeforePreferred(_(kLabel4))),
      Label2(_(kLabel2)),
      services_(services),
      links_{{{&AboutLinks()[0], &Picture3, &lblCredit1, {}},
              {&AboutLinks()[1], &Picture7, &lblCredit2, {}},
              {&AboutLinks()[2], &Picture4, &lblCredit3, {}},
              {&AboutLinks()[3], &Picture6, &lblCredit4, {}},
              {&AboutLinks()[4], &Picture8, &lblCredit5, {}},
              {&AboutLinks()[5], &Picture1, &lblSuggestions, {}},
              {&AboutLinks()[6], &Picture2, &lblHelp, {}},
              {&AboutLinks()[7], &Picture5, &lblSite, {}}}} {
    set_title(AboutCaption(year));
    set_resizable(false);
    // The box is as wide as its credits and readme; the long caption does not widen it.
    KeepCaptionFromWidening(*this);
    set_border_width(8);

    Text1.set_monospace(true);
    Text1.set_editable(false);
    SetAccessibleName(Text1, "readme.txt");
    // Lines break only where the readme breaks them; a word wider than the box breaks too,
    // rather than widening the box past the screen.
    Text1.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    Text1.get_buffer()->set_text(ReadmeDisplayText(services_.appFolder));
    connections_.push_back(Text1.signal_style_updated().connect(sigc::mem_fun(*this, &frmAbout::FitText1)));
    FitText1();
    text1Scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_ALWAYS);
    // A scroll bar that is always drawn, as a text box's is: an overlay one shows only while
    // the pointer moves over the text, and the text looks complete when it is cut off.
    text1Scroll_.set_overlay_scrolling(false);
    text1Scroll_.set_shadow_type(Gtk::SHADOW_IN);
    NameScrollPane(text1Scroll_, "readme.txt");
    text1Scroll_.set_size_request(-1, 180);
    text1Scroll_.add(Text1);

    // The headings sit in a monospace text so that their padded columns line up; the credit
    // labels are laid over the empty lines under them (PlaceCredit).
    Text2.set_monospace(true);
    Text2.set_editable(false);
    Text2.set_cursor_visible(false);
    Text2.set_can_focus(false);
    credits_.add(Text2);
    for (Link& link : links_) {
        BindLink(link);
        if (link.data->line >= 0)
            credits_.add_overlay(*link.box);
        else
            linkList_.pack_start(*link.box, Gtk::PACK_SHRINK);
    }
    FitRoleColumn();
    // Before the default handler, which would place every child at its own alignment and end the emission.
    connections_.push_back(
        credits_.signal_get_child_position().connect(sigc::mem_fun(*this, &frmAbout::PlaceCredit), false));

    Image1.set_size_request(95, 76);
    Image1.set_valign(Gtk::ALIGN_END);
    connections_.push_back(Image1.signal_draw().connect(sigc::mem_fun(*this, &frmAbout::DrawImage)));
    SetAccessibleRole(Image1, ATK_ROLE_IMAGE);
    SetAccessibleName(Image1, _("A globe over a directory's index cards"));
    linkList_.set_spacing(2);
    lowerBox_.pack_start(linkList_, Gtk::PACK_EXPAND_WIDGET);
    lowerBox_.pack_start(Image1, Gtk::PACK_SHRINK);
    infoBox_.set_border_width(6);
    infoBox_.set_spacing(6);
    infoBox_.pack_start(credits_, Gtk::PACK_SHRINK);
    infoBox_.pack_start(lowerBox_, Gtk::PACK_SHRINK);
    picInfo.add(infoBox_);

    for (Gtk::Label* label : {&Label4, &Label2}) {
        label->set_xalign(0.0F);
        label->set_line_wrap(true);
        label->set_max_width_chars(100);
    }

    buttons_.set_layout(Gtk::BUTTONBOX_END);
    buttons_.set_spacing(6);
    buttons_.pack_start(cmdPrint);
    buttons_.pack_start(cmdOK);
    connections_.push_back(cmdPrint.signal_clicked().connect(sigc::mem_fun(*this, &frmAbout::Print)));
    connections_.push_back(cmdOK.signal_clicked().connect([this] { response(Gtk::RESPONSE_OK); }));

    layout_.set_spacing(8);
    layout_.pack_start(picInfo, Gtk::PACK_SHRINK);
    layout_.pack_start(Label4, Gtk::PACK_SHRINK);
    layout_.pack_start(Label2, Gtk::PACK_SHRINK);
    layout_.pack_start(text1Scroll_, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(buttons_, Gtk::PACK_SHRINK);
    get_content_area()->pack_start(layout_, Gtk::PACK_EXPAND_WIDGET);
    // Tab goes as the box is read: the credits line by line, the other links, the readme, the
    // buttons (GTK would take the credits laid over the headings in an order of its own).
    std::vector<Gtk::Widget*> stops;
    for (Link& link : links_) stops.push_back(link.box);
    for (Gtk::Widget* stop :
         {static_cast<Gtk::Widget*>(&Text1), static_cast<Gtk::Widget*>(&cmdPrint), static_cast<Gtk::Widget*>(&cmdOK)})
        stops.push_back(stop);
    SetTabOrder(layout_, stops);
    get_content_area()->show_all();
    // A change of theme (to a dark one, say) can make the links' blue illegible, or legible again.
    connections_.push_back(Text2.signal_style_updated().connect([this] {
        for (Link& link : links_) Restyle(link);
        FitRoleColumn();
    }));
    cmdOK.grab_focus();
}

void frmAbout::FitText1() {
    // As wide as the readme's columns in Text1's own font, measured again whenever the font
    // changes; the box takes its width from this.
    auto layout = Text1.create_pango_layout(std::string(kReadmeColumns, '0'));
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    // One pixel more: a line exactly as wide as the text is not broken, but the rounding to
    // whole pixels could make it look wider.
    Text1.set_size_request(width + 1 + Text1.get_left_margin() + Text1.get_right_margin(), -1);
}

frmAbout::~frmAbout() {
    for (auto& connection : connections_) connection.disconnect();
}

void frmAbout::BindLink(Link& link) {
    link.box->set_visible_window(true);
    link.box->add(*link.label);
    link.box->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::POINTER_MOTION_MASK |
                         Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    link.box->set_halign(Gtk::ALIGN_START);
    if (link.data->tooltip) link.box->set_tooltip_text(link.data->mailTarget);
    Restyle(link);
    Gtk::EventBox* box = link.box;
    connections_.push_back(box->signal_realize().connect(
        [box] { box->get_window()->set_cursor(Gdk::Cursor::create(box->get_display(), "pointer")); }));
    connections_.push_back(box->signal_enter_notify_event().connect([this, &link](GdkEventCrossing*) {
        link.state.PointerOver();
        Restyle(link);
        return false;
    }));
    connections_.push_back(box->signal_motion_notify_event().connect([this, &link](GdkEventMotion*) {
        if (!link.state.underlined() && !link.state.red()) {
            link.state.PointerOver();
            Restyle(link);
        }
        return false;
    }));
    connections_.push_back(box->signal_leave_notify_event().connect([this, &link](GdkEventCrossing*) {
        link.state.PointerLeft();
        Restyle(link);
        return false;
    }));
    connections_.push_back(box->signal_button_press_event().connect([this, &link](GdkEventButton* event) {
        if (event->button != 1) return false;
        // GDK reports the second press of a double click as a press and then as a double
        // press. A double click is one click, not two: its second press neither presses the
        // label nor ends in a click, so the mail program opens once.
        if (event->type == GDK_2BUTTON_PRESS) {
            link.pressedInside = false;
            link.state.Released();
            Restyle(link);
            return true;
        }
        if (event->type != GDK_BUTTON_PRESS) return false;
        link.pressedInside = true;
        link.state.Pressed();
        Restyle(link);
        return true;
    }));
    // The keyboard's way to the link: Tab stops on it, Enter or the space bar opens it.
    box->set_can_focus(true);
    box->add_events(Gdk::KEY_PRESS_MASK | Gdk::FOCUS_CHANGE_MASK);
    SetAccessibleRole(*box, ATK_ROLE_LINK);
    SetAccessibleName(*box, link.label->get_text());
    SetAccessibleAction(*box,
                        [this, &link] { LaunchMail(services_.launcher, services_.dialogs, link.data->mailTarget); });
    connections_.push_back(box->signal_key_press_event().connect([this, &link](GdkEventKey* event) {
        if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
        switch (event->keyval) {
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
            case GDK_KEY_space:
            case GDK_KEY_KP_Space:
                LaunchMail(services_.launcher, services_.dialogs, link.data->mailTarget);
                return true;
            default: return false;
        }
    }));
    connections_.push_back(box->signal_draw().connect(
        [box](const Cairo::RefPtr<Cairo::Context>& cr) {
            DrawFocus(*box, cr);
            return false;
        },
        true));
    connections_.push_back(box->signal_button_release_event().connect([this, &link](GdkEventButton* event) {
        if (event->button != 1) return false;
        const bool click = link.pressedInside && event->x >= 0 && event->y >= 0 &&
                           event->x <= link.box->get_allocated_width() && event->y <= link.box->get_allocated_height();
        link.pressedInside = false;
        link.state.Released();
        Restyle(link);
        if (click) LaunchMail(services_.launcher, services_.dialogs, link.data->mailTarget);
        return true;
    }));
}

void frmAbout::Restyle(Link& link) {
    Pango::AttrList attributes;
    // The credit labels lie over the headings' text, the others on the panel.
    Gtk::Widget& behind = link.data->line >= 0 ? static_cast<Gtk::Widget&>(Text2) : *link.box;
    const Colour drawn = LinkLabelColour(link.state, ThemeBackground(behind), ThemeLinkColour(*link.label),
                                         ThemeTextColour(*link.label));
    auto channel = [](double value) { return static_cast<guint16>(std::lround(value * 65535)); };
    auto colour =
        Pango::Attribute::create_attr_foreground(channel(drawn.red), channel(drawn.green), channel(drawn.blue));
    auto underline = Pango::Attribute::create_attr_underline(link.state.underlined() ? Pango::UNDERLINE_SINGLE
                                                                                     : Pango::UNDERLINE_NONE);
    attributes.insert(colour);
    attributes.insert(underline);
    link.label->set_attributes(attributes);
}

void frmAbout::FitRoleColumn() {
    // The left credits are in the labels' font, the headings in Text2's monospace one: the right
    // column starts past the wider of the left credits too, with the headings' gap after it.
    auto digit = Text2.create_pango_layout("0");
    int charWidth = 0, charHeight = 0;
    digit->get_pixel_size(charWidth, charHeight);
    int least = kRoleColumn;
    for (const Link& link : links_) {
        if (link.data->line < 0 || link.data->column != 0 || charWidth <= 0) continue;
        int minimum = 0, natural = 0;
        link.box->get_preferred_width(minimum, natural);
        least = std::max(least, (natural + charWidth - 1) / charWidth + kRoleGap);
    }
    const RoleHeadingTexts texts = TranslatedRoleHeadings();
    const int column = RoleColumn(texts, least);
    if (column == roleColumn_ && !headings_.empty()) return;
    roleColumn_ = column;
    headings_ = RoleHeadings(texts, column);
    Text2.get_buffer()->set_text(headings_);
    credits_.queue_resize();
}

bool frmAbout::PlaceCredit(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
    for (const Link& link : links_) {
        if (link.box != widget) continue;
        // Measured on a layout of the headings in Text2's font rather than on Text2 itself,
        // whose lines are only laid out after the overlay has placed its children.
        const std::string& headings = headings_;
        const auto lineStart = [&headings](int line) {
            std::size_t at = 0;
            for (int i = 0; i < line; ++i) at = headings.find('\n', at) + 1;
            return static_cast<int>(at);
        };
        // The column is measured on the heading line above, which holds text that far; Pango
        // counts in bytes, the column in characters.
        const int heading = link.data->line < 3 ? 0 : 3;
        const char* headingLine = headings.c_str() + lineStart(heading);
        const int columnBytes =
            link.data->column == 0 ? 0
                                   : static_cast<int>(g_utf8_offset_to_pointer(headingLine, roleColumn_) - headingLine);
        auto layout = Text2.create_pango_layout(headings);
        const Pango::Rectangle column = layout->index_to_pos(lineStart(heading) + columnBytes);
        const Pango::Rectangle line = layout->index_to_pos(lineStart(link.data->line));
        Gtk::Requisition minimum, natural;
        widget->get_preferred_size(minimum, natural);
        allocation = Gdk::Rectangle(Text2.get_left_margin() + column.get_x() / PANGO_SCALE,
                                    Text2.get_top_margin() + line.get_y() / PANGO_SCALE, natural.width, natural.height);
        return true;
    }
    return false;
}

void frmAbout::Print() {
    printing_ = services_.launcher.PrintTextFile(services_.appFolder + "readme.txt", [this](const Status& status) {
        if (status.ok()) return;
        services_.dialogs.MsgBox(std::string(_(kPrintErrorText)) + "\n\n" + status.error().description, MsgButtons::OK,
                                 MsgIcon::Information, _(kPrintErrorTitle));
    });
}

bool frmAbout::on_key_press_event(GdkEventKey* event) {
    // Esc is discarded: only "OK" and the close box end the About box.
    if (event->keyval == GDK_KEY_Escape) return true;
    return Gtk::Dialog::on_key_press_event(event);
}

bool frmAbout::DrawImage(const Cairo::RefPtr<Cairo::Context>& cr) {
    // Our own small picture: a globe over a directory's index cards.
    const double width = 95, height = 76;
    auto sky = Cairo::LinearGradient::create(0, 0, 0, height);
    sky->add_color_stop_rgb(0, 0.16, 0.36, 0.70);
    sky->add_color_stop_rgb(1, 0.55, 0.75, 0.95);
    cr->set_source(sky);
    cr->rectangle(0, 0, width, height);
    cr->fill();
    for (int card = 0; card < 3; ++card) {
        cr->set_source_rgb(1.0 - card * 0.08, 0.97, 0.88);
        cr->rectangle(8 + card * 6, 44 - card * 5, 34, 24);
        cr->fill_preserve();
        cr->set_source_rgb(0.35, 0.35, 0.35);
        cr->set_line_width(1);
        cr->stroke();
    }
    const double cx = 62, cy = 36, r = 24;
    cr->arc(cx, cy, r, 0, 2 * std::numbers::pi);
    cr->set_source_rgb(0.20, 0.62, 0.35);
    cr->fill_preserve();
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(1.5);
    cr->stroke();
    cr->set_line_width(1);
    for (double latitude : {-0.5, 0.0, 0.5}) {
        const double half = r * std::sqrt(1 - latitude * latitude);
        cr->move_to(cx - half, cy + latitude * r);
        cr->line_to(cx + half, cy + latitude * r);
    }
    cr->stroke();
    // A meridian: the circle squeezed sideways.
    cr->save();
    cr->translate(cx, cy);
    cr->scale(0.45, 1.0);
    cr->arc(0, 0, r, 0, 2 * std::numbers::pi);
    cr->restore();
    cr->stroke();
    return true;
}

void ShowAbout(Gtk::Window& owner, Services& services) {
    frmAbout box(services, Glib::DateTime::create_now_local().get_year());
    box.set_transient_for(owner);
    box.set_modal(true);
    box.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    // A print still running when the box closes reports to no one; the print itself goes on.
    RunModal(box);
}

}  // namespace quorvel
