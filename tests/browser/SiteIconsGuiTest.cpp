// The sites' icons from the engine's database, in a real secondary window over pages served on
// 127.0.0.1: the address box's icon, the window's, and the icons the History window asks for.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "browser/SecondaryWindows.h"
#include "browser/SiteIcons.h"
#include "browser/frmBrows.h"
#include "platform/WindowLifetime.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"
#include "support/RecordingHost.h"

namespace quorvel {
namespace {

using test::LoopbackServer;
using test::RunUntil;

// A 16-pixel square of one colour, as a PNG file holds it.
std::string SquarePng(guint32 rgba) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 16, 16);
    pixbuf->fill(rgba);
    gchar* buffer = nullptr;
    gsize size = 0;
    pixbuf->save_to_buffer(buffer, size, "png");
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

// The red of the pixel in the middle of icon.
int RedAtCentre(const Glib::RefPtr<Gdk::Pixbuf>& icon) {
    const guint8* pixel = icon->get_pixels() + (icon->get_height() / 2) * icon->get_rowstride() +
                          (icon->get_width() / 2) * icon->get_n_channels();
    return pixel[0];
}

class SiteIconsGuiTest : public test::BrowserWindowFixture {
protected:
    void TearDown() override {
        secondary->DestroyAll();
        RunDeferredNow();
        secondary.reset();
        BrowserWindowFixture::TearDown();
    }

    SiteIcons icons;
    std::string png = SquarePng(0xff0000ff);
    LoopbackServer server{[this](const LoopbackServer::Request& request) {
        LoopbackServer::Response response;
        if (request.path == "/icon.png") {
            response.contentType = "image/png";
            response.body = png;
        } else if (request.path.rfind("/with-icon", 0) == 0) {
            response.body = "<link rel=\"icon\" href=\"/icon.png\"><title>With icon</title>icon";
        } else if (request.path == "/plain") {
            response.body = "<title>Plain</title>plain";
        } else {
            response.status = 404;
            response.body = "no such thing";
        }
        return response;
    }};
    test::RecordingHost host;
    std::unique_ptr<SecondaryWindows> secondary =
        std::make_unique<SecondaryWindows>(host, nullptr, SecondaryWindows::Clock{}, nullptr, &icons);
};

TEST_F(SiteIconsGuiTest, TheAddressBoxAndTheWindowShowTheSitesIconAndTheHistoryGetsItToo) {
    const std::string withIcon = server.URL("/with-icon");
    frmBrows& window = secondary->OpenAddress(*browser, withIcon);
    Gtk::Entry& entry = *window.chrome().cmbURL.get_entry();
    ASSERT_TRUE(RunUntil([&] { return entry.get_icon_pixbuf(Gtk::ENTRY_ICON_SECONDARY) && window.get_icon(); }));
    EXPECT_EQ(RedAtCentre(entry.get_icon_pixbuf(Gtk::ENTRY_ICON_SECONDARY)), 0xff);
    EXPECT_EQ(window.get_icon()->get_width(), 32);

    // The History window's rows: asked first, the icon comes a moment later, and is said to.
    int arrived = 0;
    sigc::connection arrival = icons.signal_icons_arrived().connect([&] { ++arrived; });
    Glib::RefPtr<Gdk::Pixbuf> icon = icons.IconFor(withIcon, 16);
    if (!icon) {
        ASSERT_TRUE(RunUntil([&] { return arrived > 0; }));
        icon = icons.IconFor(withIcon, 16);
    }
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 16);
    EXPECT_EQ(RedAtCentre(icon), 0xff);
    arrival.disconnect();

    // A page without one leaves the box without an icon and the window with the program's.
    window.pane().Navigate(server.URL("/plain"));
    ASSERT_TRUE(RunUntil([&] { return window.browser().DocumentTitle() == "Plain" && !window.browser().Busy(); }));
    ASSERT_TRUE(RunUntil([&] { return !entry.get_icon_pixbuf(Gtk::ENTRY_ICON_SECONDARY); }));
    EXPECT_FALSE(window.get_icon());
}

TEST_F(SiteIconsGuiTest, APageAskedForBeforeItHadAnIconGetsItOnceItHasOne) {
    const std::string later = server.URL("/with-icon-later");
    // Asked before the page was ever shown: the database has none for it yet.
    EXPECT_FALSE(icons.IconFor(later, 16));
    int arrived = 0;
    sigc::connection arrival = icons.signal_icons_arrived().connect([&] { ++arrived; });
    frmBrows& window = secondary->OpenAddress(*browser, later);
    Gtk::Entry& entry = *window.chrome().cmbURL.get_entry();
    ASSERT_TRUE(RunUntil([&] { return bool(entry.get_icon_pixbuf(Gtk::ENTRY_ICON_SECONDARY)); }));
    ASSERT_TRUE(RunUntil([&] { return arrived > 0 && bool(icons.IconFor(later, 16)); }));
    arrival.disconnect();
}

}  // namespace
}  // namespace quorvel
