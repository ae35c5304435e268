// Where the web engine keeps the user's website data, and who may read it. The folders are read
// once per process, so this test has an executable of its own and sets them before anything else.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "browser/WebBrowser.h"
#include "support/GuiEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

mode_t Mode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(WebContext, CookiesCacheAndWebsiteDataAreTheUsersAlone) {
    test::TempDir home;
    umask(022);
    const std::string data = home.path() + "data", cache = home.path() + "cache";
    // Folders an earlier version (or the web engine itself) left open to everyone.
    for (const std::string& folder : {data + "/quorvel", cache + "/quorvel"}) {
        ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
    g_setenv("XDG_DATA_HOME", data.c_str(), TRUE);
    g_setenv("XDG_CACHE_HOME", cache.c_str(), TRUE);
    ASSERT_EQ(g_get_user_data_dir(), data) << "the folders were read before the test";
    ASSERT_EQ(g_get_user_cache_dir(), cache);
    ASSERT_TRUE(test::StartGtk()) << "no display";

    test::LoopbackServer server([](const test::LoopbackServer::Request&) {
        test::LoopbackServer::Response r;
        r.headers = {{"Set-Cookie", "session=kept; Max-Age=3600; Path=/"}};
        r.body = "<html><head><title>Signed in</title></head><body>in</body></html>";
        return r;
    });
    Gtk::Window window;
    WebBrowser browser;
    window.add(browser.widget());
    window.show_all();
    browser.Navigate(server.URL("/"));
    ASSERT_TRUE(test::RunUntil([&] { return browser.DocumentTitle() == "Signed in" && !browser.Busy(); }));
    // The cookie is stored by the network process a moment later.
    const std::string cookies = data + "/quorvel/cookies.sqlite";
    ASSERT_TRUE(test::RunUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(cookies, error) > 0;
    }));

    EXPECT_EQ(Mode(data + "/quorvel"), 0700u);
    EXPECT_EQ(Mode(cache + "/quorvel"), 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(data + "/quorvel")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("cookies.sqlite", 0) == 0) {
            EXPECT_EQ(Mode(entry.path().string()), 0600u) << name;
        }
    }
}

}  // namespace
}  // namespace quorvel
