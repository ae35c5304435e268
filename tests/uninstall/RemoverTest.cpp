// The remover on real folders: it removes what the log lists inside the prefix and nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "support/TempDir.h"
#include "uninstall/InstallLog.h"
#include "uninstall/Remover.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

constexpr InstallLayout kLayout{"lib/quorvel", "libexec/quorvel/st6unst"};

// A small installation under root/prefix, as the install lays it out, with its log.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path()).string() + "/";
        Populate(root + "prefix");
        WriteLog(StandardLog());
    }

    // Lays out an installation at base and makes it the one the test works on.
    void Populate(const std::string& base) {
        prefix = base;
        app = prefix + "/lib/quorvel";
        files.clear();
        for (const char* f : {"/lib/quorvel/quorvel", "/lib/quorvel/Links1.dat", "/libexec/quorvel/st6unst",
                              "/share/applications/org.quorvel.Quorvel.desktop"}) {
            dir.Write(prefix.substr(root.size()) + f, "x");
            files.push_back(prefix + f);
        }
        fs::create_directories(prefix + "/bin");
        if (!Exists(prefix + "/bin/quorvel")) fs::create_symlink("../lib/quorvel/quorvel", prefix + "/bin/quorvel");
        files.push_back(prefix + "/bin/quorvel");
        folders = {app,
                   prefix + "/libexec/quorvel",
                   prefix + "/share/applications",
                   prefix + "/share",
                   prefix + "/lib",
                   prefix + "/libexec"};
    }

    std::string StandardLog() const {
        std::string text = "# test installation\nPREFIX " + prefix + "\n";
        for (const auto& f : files) text += "FILE " + f + "\n";
        for (const auto& d : folders) text += "DIR " + d + "\n";
        return text;
    }
    void WriteLog(const std::string& text) { dir.Write(LogPath().substr(root.size()), text); }
    std::string LogPath() const { return app + "/St6unst.log"; }

    RemoverStatus Remove(const std::string& log) {
        std::ostringstream report;
        const RemoverStatus status = RemoveInstallation(log, kLayout, report);
        this->report = report.str();
        return status;
    }
    void ExpectNothingRemoved() {
        for (const auto& f : files) EXPECT_TRUE(Exists(f)) << f << "\n" << report;
        EXPECT_TRUE(Exists(LogPath()));
    }

    test::TempDir dir;
    std::string root, prefix, app, report;
    std::vector<std::string> files, folders;
};

TEST_F(Installed, ACleanInstallIsRemovedWholeAndThePrefixStays) {
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    for (const auto& f : files) EXPECT_FALSE(Exists(f)) << f;
    for (const auto& d : folders) EXPECT_FALSE(Exists(d)) << d;
    EXPECT_FALSE(Exists(LogPath()));
    EXPECT_TRUE(Exists(prefix + "/bin"));  // not listed: it was there before
    EXPECT_TRUE(Exists(prefix));
    EXPECT_NE(report.find("removed: " + app + "/quorvel\n"), std::string::npos) << report;
}

TEST_F(Installed, AUsersFileKeepsItselfAndItsFolder) {
    dir.Write("prefix/lib/quorvel/notes.txt", "mine");
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    EXPECT_EQ(dir.Read("prefix/lib/quorvel/notes.txt"), "mine");
    EXPECT_FALSE(Exists(app + "/quorvel"));
    EXPECT_FALSE(Exists(LogPath()));
    EXPECT_TRUE(Exists(app));
    EXPECT_FALSE(Exists(prefix + "/libexec/quorvel"));
    EXPECT_NE(report.find("kept (not empty): " + app), std::string::npos) << report;
}

TEST_F(Installed, LinksAreNeverFollowed) {
    // A folder of the installation replaced by a link to the user's files, and a listed file
    // that is now a link out: the link goes, what it points at stays.
    dir.Write("outside/victim", "keep");
    dir.Write("outside/target", "keep");
    fs::remove_all(prefix + "/share/applications");
    fs::create_symlink(root + "outside", prefix + "/share/applications");
    fs::remove(app + "/Links1.dat");
    fs::create_symlink(root + "outside/target", app + "/Links1.dat");
    files.push_back(prefix + "/share/applications/victim");
    folders.insert(folders.begin(), prefix + "/share/applications");
    WriteLog(StandardLog());

    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused) << report;
    EXPECT_EQ(dir.Read("outside/victim"), "keep");
    EXPECT_EQ(dir.Read("outside/target"), "keep");
    EXPECT_FALSE(Exists(app + "/Links1.dat"));
    EXPECT_TRUE(fs::is_symlink(prefix + "/share/applications"));
    // A file could not be removed: the log stays so that the removal can run again.
    EXPECT_TRUE(Exists(LogPath()));
}

TEST_F(Installed, AListedFileThatIsAFolderIsRefused) {
    files.push_back(prefix + "/lib/quorvel/data");
    fs::create_directories(app + "/data");
    WriteLog(StandardLog());
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused);
    EXPECT_TRUE(Exists(app + "/data"));
}

TEST_F(Installed, ALogThatNamesAnythingOutsideThePrefixRemovesNothing) {
    dir.Write("prefixx/sibling", "x");
    const std::string bad[] = {
        "FILE " + prefix + "/../outside\n",
        "FILE " + prefix + "/lib/./quorvel/quorvel\n",
        "FILE /etc/passwd\n",
        "FILE " + root + "prefixx/sibling\n",  // shares the prefix's name, not its folder
        "DIR " + prefix + "\n",                // the prefix itself
        "FILE relative/path\n",
        "FILE " + prefix + "/lib//quorvel\n",
        "PREFIX /\n",
        "REMOVE " + prefix + "/lib/quorvel/quorvel\n",
        "FILE" + prefix + "\n",
    };
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        WriteLog(StandardLog() + line);
        EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused);
        ExpectNothingRemoved();
        EXPECT_EQ(report.rfind("st6unst: nothing removed: ", 0), 0u) << report;
    }
    EXPECT_TRUE(Exists(root + "prefixx/sibling"));
}

TEST_F(Installed, ALogThatIsNotThePrefixsOwnRemovesNothing) {
    // The same log elsewhere (beside the prefix, in another folder of it, behind a link),
    // a log with no prefix or another prefix, a missing log and the empty Path's "/St6unst.log".
    dir.Write("St6unst.log", StandardLog());
    dir.Write("prefix/share/St6unst.log", StandardLog());
    fs::create_directories(root + "elsewhere");
    fs::create_symlink(LogPath(), root + "elsewhere/St6unst.log");
    const std::string logs[] = {root + "St6unst.log", prefix + "/share/St6unst.log", root + "elsewhere/St6unst.log",
                                app + "/missing.log", "/St6unst.log"};
    for (const std::string& log : logs) {
        SCOPED_TRACE(log);
        EXPECT_EQ(Remove(log), RemoverStatus::Refused);
        ExpectNothingRemoved();
    }
    for (const std::string& text :
         {std::string("FILE ") + app + "/quorvel\n", "PREFIX " + root + "\n" + "FILE " + app + "/quorvel\n"}) {
        SCOPED_TRACE(text);
        WriteLog(text);
        EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused);
        ExpectNothingRemoved();
    }
}

TEST_F(Installed, ALinkInPlaceOfTheLogIsRefused) {
    const std::string real = dir.Write("real.log", StandardLog());
    fs::remove(LogPath());
    fs::create_symlink(real, LogPath());
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused);
    for (const auto& f : files) EXPECT_TRUE(Exists(f)) << f;
}

TEST_F(Installed, ALogThatIsNotARegularFileIsRefusedAtOnceWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        // Nobody writes to the FIFO: opening it to read would wait for a writer for ever.
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO, not a file"},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }, "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LogPath());
        c.make(LogPath());
        auto removal = std::async(std::launch::async, [this] { return Remove(LogPath()); });
        if (removal.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the remover waits on the log";
            // A writer lets the waiting open return, so that the test can end.
            const int writer = ::open(LogPath().c_str(), O_WRONLY | O_NONBLOCK);
            removal.wait();
            if (writer >= 0) ::close(writer);
            continue;
        }
        EXPECT_EQ(removal.get(), RemoverStatus::Refused);
        EXPECT_EQ(report, "st6unst: nothing removed: the log " + LogPath() + " " + c.reason + "\n");
        for (const auto& f : files) EXPECT_TRUE(Exists(f)) << f;
    }
}

TEST_F(Installed, ARemovalThatCannotFinishKeepsItsLogAndItsRemoverToRunAgain) {
    // A listed file that turned into a folder cannot be removed as a file.
    files.push_back(app + "/data");
    fs::create_directories(app + "/data");
    WriteLog(StandardLog());
    const std::string remover = prefix + "/libexec/quorvel/st6unst";
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Refused) << report;
    EXPECT_TRUE(Exists(LogPath())) << report;
    EXPECT_TRUE(Exists(remover)) << report;
    EXPECT_FALSE(Exists(app + "/quorvel"));
    EXPECT_NE(report.find("kept the log and the remover, to run again: " + LogPath() + "\n"), std::string::npos)
        << report;

    // Once the obstacle has gone, the same remover on the same log finishes the removal.
    fs::remove(app + "/data");
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    for (const auto& f : files) EXPECT_FALSE(Exists(f)) << f;
    for (const auto& d : folders) EXPECT_FALSE(Exists(d)) << d;
    EXPECT_FALSE(Exists(LogPath()));
    // The log goes before the remover, so that no log is ever left without its remover.
    EXPECT_LT(report.find("removed: " + LogPath()), report.find("removed: " + remover)) << report;
}

TEST_F(Installed, PrefixFoldersTheInstallCreatedGoOnceEmpty) {
    fs::remove_all(prefix);
    const auto populate = [this] {
        Populate(root + "made/by/install");
        folders.push_back(prefix + "/bin");
    };
    populate();
    const std::string created = "PREFIXDIR " + root + "made\nPREFIXDIR " + root + "made/by\nPREFIXDIR " + prefix + "\n";
    WriteLog(StandardLog() + created);
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    EXPECT_FALSE(Exists(root + "made")) << report;
    EXPECT_TRUE(Exists(root));

    // A user's file keeps the prefix and the folders above it.
    populate();
    dir.Write("made/by/install/lib/quorvel/notes.txt", "mine");
    WriteLog(StandardLog() + created);
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    EXPECT_EQ(dir.Read("made/by/install/lib/quorvel/notes.txt"), "mine");
    EXPECT_NE(report.find("kept (not empty): " + prefix + "\n"), std::string::npos) << report;

    // Only the folders that the log names, from the prefix up: an older folder above stays.
    fs::remove_all(root + "made");
    populate();
    WriteLog(StandardLog() + "PREFIXDIR " + root + "made/by\nPREFIXDIR " + prefix + "\n");
    EXPECT_EQ(Remove(LogPath()), RemoverStatus::Done) << report;
    EXPECT_FALSE(Exists(root + "made/by"));
    EXPECT_TRUE(Exists(root + "made"));
}

// Exchanges a folder and a link to another tree over and over, each exchange atomic, so that
// the folder's name always names one of the two while the remover runs.
class Swapper {
public:
    Swapper(std::string folder, const std::string& target) : folder_(std::move(folder)), other_(folder_ + ".swap") {
        fs::create_symlink(target, other_);
        thread_ = std::thread([this] {
            while (!stop_) {
                if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, other_.c_str(), RENAME_EXCHANGE) != 0) return;
                ++exchanges;
            }
        });
    }
    ~Swapper() {
        stop_ = true;
        thread_.join();
        if (fs::is_symlink(folder_) && Exists(other_)) {
            ::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, other_.c_str(), RENAME_EXCHANGE);
        }
        for (const std::string& name : {folder_, other_}) {
            if (fs::is_symlink(name)) fs::remove(name);
        }
        if (Exists(other_)) fs::rename(other_, folder_);
    }
    std::atomic<long> exchanges{0};

private:
    const std::string folder_, other_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(Installed, NothingOutsideIsRemovedWhileTheInstallationIsSwappedForALinkAway) {
    // The tree elsewhere: another installation, whose log is either its own or a copy of this
    // one's, so that a remover led there by a swapped-in link would find a log that fits.
    const std::string inside = prefix;
    const std::string insideLog = StandardLog();
    Populate(root + "outside");
    const std::string outsideLog = StandardLog();
    std::vector<std::string> outside = files;
    outside.insert(outside.end(), folders.begin(), folders.end());
    outside.push_back(LogPath());
    const std::string outsideLogName = LogPath().substr(root.size());
    Populate(inside);

    long exchanges = 0;
    for (const bool swapPrefix : {true, false}) {
        for (int run = 0; run < 100; ++run) {
            SCOPED_TRACE((swapPrefix ? "prefix swapped, run " : "application folder swapped, run ") +
                         std::to_string(run));
            Populate(inside);
            WriteLog(insideLog);
            dir.Write(outsideLogName, run % 2 ? insideLog : outsideLog);
            {
                Swapper swapper(swapPrefix ? prefix : app,
                                swapPrefix ? root + "outside" : root + "outside/lib/quorvel");
                (void)Remove(LogPath());
                exchanges += swapper.exchanges;
            }
            for (const auto& path : outside) ASSERT_TRUE(Exists(path)) << path << "\n" << report;
        }
    }
    EXPECT_GT(exchanges, 0);
}

TEST(InstallLog, ReadsTheEntriesInOrder) {
    auto log = ParseInstallLog("# c\n\nPREFIX /opt/q\nFILE /opt/q/a b\nDIR /opt/q/d\nFILE /opt/q/d/c\n");
    ASSERT_TRUE(log) << log.error().description;
    EXPECT_EQ(log.value().prefix, "/opt/q");
    EXPECT_EQ(log.value().files, (std::vector<std::string>{"/opt/q/a b", "/opt/q/d/c"}));
    EXPECT_EQ(log.value().folders, std::vector<std::string>{"/opt/q/d"});
    for (const char* bad : {"", "# only a comment\n", "FILE /opt/q/a\nPREFIX /opt/q\n", "PREFIX /a\nPREFIX /a\n",
                            "PREFIX /opt/q/\n", "PREFIX /opt/q\nFILE\n", "PREFIX /opt/q\nFILE /opt/q/./a\n"}) {
        EXPECT_FALSE(ParseInstallLog(bad)) << bad;
    }
}

TEST(InstallLog, PrefixFoldersAreThePrefixAndTheFoldersAboveIt) {
    auto log = ParseInstallLog("PREFIX /h/u/opt/q\nFILE /h/u/opt/q/a\nPREFIXDIR /h/u/opt\nPREFIXDIR /h/u/opt/q\n");
    ASSERT_TRUE(log) << log.error().description;
    EXPECT_EQ(log.value().prefixFolders, (std::vector<std::string>{"/h/u/opt", "/h/u/opt/q"}));
    for (const char* bad : {"PREFIX /h/u/opt/q\nPREFIXDIR /h/u/opt/q/lib\n", "PREFIX /h/u/opt/q\nPREFIXDIR /h/u/op\n",
                            "PREFIX /h/u/opt/q\nPREFIXDIR /h/x\n", "PREFIX /h/u/opt/q\nPREFIXDIR /\n",
                            "PREFIXDIR /h/u\nPREFIX /h/u/opt/q\n"}) {
        EXPECT_FALSE(ParseInstallLog(bad)) << bad;
    }
}

}  // namespace
}  // namespace quorvel
