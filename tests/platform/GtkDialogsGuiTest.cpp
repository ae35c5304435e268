// The real message boxes under Xvfb: each shows the icon it is given.
#include "platform/GtkDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/MainLoopWait.h"

namespace quorvel {
namespace {

// MsgBox returns only once the box is answered, so a timer connected beforehand has to inspect the
// open box and answer it from within the main loop.
TEST(GtkDialogs, EveryMessageBoxShowsItsIcon) {
    // NON_UNIQUE keeps this run an instance of its own, even if another with the same id is
    // running.
    static auto app = Gtk::Application::create("org.quorvel.tests.dialogs", Gio::APPLICATION_NON_UNIQUE);
    const std::pair<MsgIcon, const char*> cases[] = {{MsgIcon::Information, "dialog-information"},
                                                     {MsgIcon::Exclamation, "dialog-warning"},
                                                     {MsgIcon::Question, "dialog-question"},
                                                     {MsgIcon::Critical, "dialog-error"},
                                                     {MsgIcon::None, ""}};
    GtkDialogs dialogs;
    for (const auto& [icon, name] : cases) {
        // Tells a box that was never found from one that was found without an icon, which leaves
        // "".
        std::string shownIcon = "<no dialog>";
        bool mapped = false;
        int polls = 0;
        auto answer = Glib::signal_timeout().connect(
            [&] {
                for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                    auto* box = dynamic_cast<Gtk::MessageDialog*>(w);
                    if (!box || !box->get_mapped()) continue;
                    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                    GtkWidget* image = gtk_message_dialog_get_image(box->gobj());
                    G_GNUC_END_IGNORE_DEPRECATIONS
                    shownIcon.clear();
                    if (image && GTK_IS_IMAGE(image)) {
                        const gchar* iconName = nullptr;
                        gtk_image_get_icon_name(GTK_IMAGE(image), &iconName, nullptr);
                        shownIcon = iconName ? iconName : "";
                        mapped = gtk_widget_get_mapped(image);
                    }
                    // The icon is on screen once the box has drawn itself.
                    if (!shownIcon.empty() && !mapped && ++polls < 100) return true;
                    box->response(0);
                    return false;
                }
                return true;
            },
            20);
        EXPECT_EQ(dialogs.MsgBox("Text", MsgButtons::OK, icon, "Title"), MsgResult::OK);
        // The timer holds references to this round's variables and must not outlive them; if it
        // has already ended itself by returning false, this does nothing.
        answer.disconnect();
        // The regular icon, or its symbolic form where the theme has only that.
        EXPECT_EQ(shownIcon.substr(0, std::string(name).size()), name) << name;
        if (*name) {
            EXPECT_TRUE(mapped) << name;
            // A name the theme doesn't know would still be mapped, but as the placeholder for a
            // missing image.
            EXPECT_TRUE(Gtk::IconTheme::get_default()->has_icon(shownIcon)) << shownIcon;
        } else {
            EXPECT_EQ(shownIcon, "");
        }
    }
}

}  // namespace
}  // namespace quorvel
