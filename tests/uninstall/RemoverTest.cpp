// The remover on real folders: it removes what the log lists inside the prefix and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/TempDir.h"
#include "uninstall/InstallLog.h"
#include "uninstall/Remover.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A small installation under root/prefix, as the install lays it out, with its log.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path()).string() + "/";
        prefix = root + "prefix";
        app = prefix + "/lib/quorvel";
        for (const char* f : {"/lib/quorvel/quorvel", "/lib/quorvel/Links1.dat", "/libexec/quorvel/st6unst",
                              "/share/applications/org.quorvel.Quorvel.desktop"}) {
            dir.Write("prefix" + std::string(f), "x");
            files.push_back(prefix + f);
        }
        fs::create_directories(prefix + "/bin");
        fs::create_symlink("../lib/quorvel/quorvel", prefix + "/bin/quorvel");
        files.push_back(prefix + "/bin/quorvel");
        folders = {app,
                   prefix + "/libexec/quorvel",
                   prefix + "/share/applications",
                   prefix + "/share",
                   prefix + "/lib",
                   prefix + "/libexec"};
        WriteLog(StandardLog());
    }

    std::string StandardLog() const {
        std::string text = "# test installation\nPREFIX " + prefix + "\n";
        for (const auto& f : files) text += "FILE " + f + "\n";
        for (const auto& d : folders) text += "DIR " + d + "\n";
        return text;
    }
    void WriteLog(const std::string& text) { dir.Write("prefix/lib/quorvel/St6unst.log", text); }
    std::string LogPath() const { return app + "/St6unst.log"; }

    RemoverStatus Remove(const std::string& log) {
        std::ostringstream report;
        const RemoverStatus status = RemoveInstallation(log, "lib/quorvel", report);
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

}  // namespace
}  // namespace quorvel
