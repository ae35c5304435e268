// The history database on real SQLite files in a folder of each test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HistoryFixture.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFiles.h"
#include "history/HistoryRules.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using State = HistoryOpening::State;
using test::Addresses;

class HistoryDatabaseTest : public ::testing::Test {
protected:
    std::string File() const { return HistoryFile(folder); }

    // A database opened for writing, which the test expects to open as it was.
    std::unique_ptr<HistoryDatabase> Opened(HistoryDatabase::Options options = {}) {
        auto db = std::make_unique<HistoryDatabase>(options);
        const HistoryOpening opening = db->Open(folder);
        EXPECT_EQ(opening.state, State::Opened) << opening.error.description;
        return db;
    }

    // Entries made at the times given, in that order.
    struct Visit {
        std::string address, title;
        int visits;
        std::int64_t lastVisit;
    };
    static void Record(HistoryDatabase& db, const std::vector<Visit>& visits) {
        for (const Visit& v : visits) {
            for (int i = 0; i < v.visits; ++i) ASSERT_TRUE(db.RecordVisit(v.address, v.title, v.lastVisit - i).ok());
        }
    }

    test::TempDir dir;
    const std::string folder = dir.path() + "data/quorvel/";  // not there yet
};

TEST_F(HistoryDatabaseTest, TheFilesAreTheUsersAloneInWriteAheadLogMode) {
    const mode_t before = umask(022);
    {
        auto db = Opened();
        ASSERT_TRUE(db->RecordVisit("https://example.org/", "Example", 1).ok());
        EXPECT_EQ(test::ModeOf(folder), 0700u);
        EXPECT_EQ(test::ModeOf(File()), 0600u);
        EXPECT_EQ(test::ModeOf(File() + "-wal"), 0600u);
        test::RawDatabase raw(File());
        EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(raw.Value("PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
    }
    // Left open to others by an earlier run or by hand: narrowed at the next start.
    chmod(folder.c_str(), 0755);
    chmod(File().c_str(), 0644);
    Opened();
    EXPECT_EQ(test::ModeOf(folder), 0700u);
    EXPECT_EQ(test::ModeOf(File()), 0600u);
    umask(before);
}

TEST_F(HistoryDatabaseTest, VisitsAreCountedAndTheLatestTitleKept) {
    auto db = Opened();
    const std::string page = "https://docs.python.org/3/tutorial/";
    ASSERT_TRUE(db->RecordVisit(page, "", 100).ok());  // the title comes after the commit
    ASSERT_TRUE(db->SetTitle(page, "The Python Tutorial").ok());
    ASSERT_TRUE(db->RecordVisit(page, "", 300).ok());  // an empty title keeps the one kept
    ASSERT_TRUE(db->RecordVisit(page, "", 200).ok());  // another copy's older clock
    ASSERT_TRUE(db->SetTitle(page, "").ok());
    ASSERT_TRUE(db->SetTitle("https://never.example/", "Never visited").ok());
    ASSERT_TRUE(db->RecordVisit("about:blank", "", 400).ok());
    ASSERT_TRUE(db->RecordVisit("https://user:secret@example.org/", "Private", 50).ok());

    Result<std::vector<HistoryEntry>> all = db->List();
    ASSERT_TRUE(all.ok()) << all.error().description;
    ASSERT_EQ(all.value().size(), 2u);
    const HistoryEntry& tutorial = all.value()[0];
    EXPECT_EQ(tutorial.address, page);
    EXPECT_EQ(tutorial.title, "The Python Tutorial");
    EXPECT_EQ(tutorial.visitCount, 3);
    EXPECT_EQ(tutorial.lastVisit, 300);
    EXPECT_EQ(all.value()[1].address, "https://user@example.org/");
    EXPECT_EQ(Addresses(db->Suggest("tutorial").value()), std::vector<std::string>{page});

    // A new title replaces the old one for finding the page too.
    ASSERT_TRUE(db->RecordVisit(page, "Python Tutorial (3.12)", 500).ok());
    EXPECT_EQ(db->List().value()[0].title, "Python Tutorial (3.12)");
    EXPECT_EQ(db->Suggest("3.12").value().size(), 1u);
    EXPECT_TRUE(db->Suggest("The Python").value().empty());
    EXPECT_TRUE(test::RawDatabase(File()).Value("SELECT count(*) FROM places WHERE url LIKE '%secret%'") == "0");
}

TEST_F(HistoryDatabaseTest, TheListIsNewestFirstAndFilteredByAPieceOfTitleOrAddress) {
    auto db = Opened();
    Record(*db, {
                    {"https://www.debian.org/doc/", "Debian -- Documentation", 1, 10},
                    {"https://docs.python.org/3/library/re.html", "re — Regular expression operations", 1, 20},
                    {"https://de.wikipedia.org/wiki/M%C3%BCnchen", "München – Wikipedia", 1, 30},
                    {"http://127.0.0.1:8000/notes.html", "Hauptstraße", 1, 40},
                    {"file:///home/user/readme.html", "", 1, 50},
                });
    const std::string debian = "https://www.debian.org/doc/", python = "https://docs.python.org/3/library/re.html",
                      munich = "https://de.wikipedia.org/wiki/M%C3%BCnchen", notes = "http://127.0.0.1:8000/notes.html",
                      readme = "file:///home/user/readme.html";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {readme, notes, munich, python, debian}},
        {"  ", {readme, notes, munich, python, debian}},
        {"DOC", {python, debian}},
        {"regular EXPRESSION", {python}},
        {"MÜNCHEN", {munich}},       // the title, and the decoded address
        {"wiki/münchen", {munich}},  // the address alone
        {"strasse", {notes}},        // folded as Unicode folds
        {"https://deb", {debian}},   // the beginning of an address, "www." aside
        {"http", {notes, munich, python, debian}},
        {"re", {readme, python}},  // shorter than the trigram index reaches
        {"é", {}},
        {"\"", {}},
        {"nowhere", {}},
    };
    for (const auto& [filter, expected] : cases) {
        Result<std::vector<HistoryEntry>> found = db->List(filter);
        ASSERT_TRUE(found.ok()) << filter << ": " << found.error().description;
        EXPECT_EQ(Addresses(found.value()), expected) << '"' << filter << '"';
    }
}

// The ranking: addresses that begin with the text first, then the rest that hold it; within each,
// more visits first, then the more recent last visit, then the entry made first.
TEST_F(HistoryDatabaseTest, SuggestionsRankAddressBeginningsThenVisitsThenRecency) {
    auto db = Opened();
    Record(*db, {
                    {"https://www.debian.org/", "Debian", 2, 100},
                    {"https://www.debian.org/doc/", "Debian Documentation", 5, 50},
                    {"https://wiki.debian.org/", "Debian Wiki", 9, 300},
                    {"https://debconf.org/", "DebConf", 2, 200},
                    {"https://example.org/deb", "A page about debs", 1, 400},
                    {"https://docs.python.org/3/", "Python docs", 20, 10},
                    {"https://same.example/a", "Same visits", 3, 500},
                    {"https://same.example/b", "Same visits", 3, 500},
                });
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"deb",
         {"https://www.debian.org/doc/", "https://debconf.org/", "https://www.debian.org/", "https://wiki.debian.org/",
          "https://example.org/deb"}},
        {"debian.org", {"https://www.debian.org/doc/", "https://www.debian.org/", "https://wiki.debian.org/"}},
        {"https://www.debian.org/d", {"https://www.debian.org/doc/"}},
        {"DOC", {"https://docs.python.org/3/", "https://www.debian.org/doc/"}},
        {"same", {"https://same.example/a", "https://same.example/b"}},
        {"visits", {"https://same.example/a", "https://same.example/b"}},
        {"zzz", {}},
        {"", {}},
    };
    for (const auto& [typed, expected] : cases) {
        Result<std::vector<HistoryEntry>> found = db->Suggest(typed);
        ASSERT_TRUE(found.ok()) << found.error().description;
        EXPECT_EQ(Addresses(found.value()), expected) << '"' << typed << '"';
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(db->RecordVisit("https://many.example/" + std::to_string(i), "", i).ok());
    EXPECT_EQ(db->Suggest("many").value().size(), kMaxSuggestions);
}

// Suggestions look first among the most visited entries and only then through the indexes; with
// every size of that first look they must give what ranking all entries by hand gives, where a
// piece of one or two characters reaches no further than that first look.
TEST_F(HistoryDatabaseTest, SuggestionsAgreeWithRankingEveryEntry) {
    std::mt19937 random(31);
    const std::vector<std::string> hosts = {"docs.python.org", "www.debian.org",   "wiki.debian.org",
                                            "example.org",     "de.wikipedia.org", "127.0.0.1:8000"};
    const std::vector<std::string> words = {"Python",    "Debian", "Manual", "Straße", "Tutorial",
                                            "Référence", "Index",  "Kernel", "zq"};
    std::vector<HistoryEntry> all;
    {
        auto db = Opened();
        for (int i = 0; i < 600; ++i) {
            const std::string address = "https://" + hosts[random() % hosts.size()] + "/" +
                                        words[random() % words.size()] + "/" + std::to_string(i) + ".html";
            const std::string title = words[random() % words.size()] + " " + words[random() % words.size()];
            const int visits = 1 + static_cast<int>(random() % 4);
            for (int v = 0; v < visits; ++v) ASSERT_TRUE(db->RecordVisit(address, title, random() % 50).ok());
        }
        all = db->List().value();
    }
    // Every entry in the order of its rank, match aside: visits, then recency, then age.
    std::sort(all.begin(), all.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return RanksBefore({Match::None, a.visitCount, a.lastVisit, a.id},
                           {Match::None, b.visitCount, b.lastVisit, b.id});
    });
    const std::vector<std::string> typed = {"d",
                                            "de",
                                            "deb",
                                            "debian.org/m",
                                            "www.deb",
                                            "https://wiki",
                                            "python",
                                            "y",
                                            "zq",
                                            "zq ",
                                            "STRASSE",
                                            "réf",
                                            "/1",
                                            "1",
                                            "12.html",
                                            "q",
                                            "org/k",
                                            "nothing here",
                                            "127.0.0.1:8000/t",
                                            "é"};
    for (std::size_t scanRows : {std::size_t{3}, std::size_t{40}, std::size_t{100000}}) {
        HistoryDatabase db(HistoryDatabase::Options{2000, scanRows});
        ASSERT_EQ(db.Open(folder).state, State::Opened);
        for (const std::string& text : typed) {
            const TypedText query(text);
            std::vector<std::pair<RankKey, std::string>> ranked;
            for (std::size_t place = 0; place < all.size(); ++place) {
                const HistoryEntry& e = all[place];
                const Match match = MatchOf(query, AddressKeyOf(e.address), SearchTextOf(e.address, e.title));
                if (match == Match::None || (match == Match::Contains && query.Short() && place >= scanRows)) continue;
                ranked.push_back({{match, e.visitCount, e.lastVisit, e.id}, e.address});
            }
            std::sort(ranked.begin(), ranked.end(),
                      [](const auto& a, const auto& b) { return RanksBefore(a.first, b.first); });
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < ranked.size() && i < kMaxSuggestions; ++i) expected.push_back(ranked[i].second);
            Result<std::vector<HistoryEntry>> found = db.Suggest(text);
            ASSERT_TRUE(found.ok()) << found.error().description;
            EXPECT_EQ(Addresses(found.value()), expected) << '"' << text << "\" looking first at " << scanRows;
        }
    }
}

// Every byte of a file that held text (the database and its log).
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HistoryDatabaseTest, DeletedAndClearedEntriesLeaveNoTraceInTheFiles) {
    auto db = Opened();
    Record(*db, {
                    {"https://kept.example/", "Kept page", 1, 10},
                    {"https://secret.example/one", "Unmistakable Secret One", 1, 20},
                    {"https://secret.example/two", "Unmistakable Secret Two", 1, 30},
                });
    std::vector<std::int64_t> secrets;
    const std::vector<HistoryEntry> found = db->List("secret").value();
    for (const HistoryEntry& e : found) secrets.push_back(e.id);
    ASSERT_EQ(secrets.size(), 2u);
    ASSERT_TRUE(db->Delete(secrets).ok());
    EXPECT_EQ(Addresses(db->List().value()), std::vector<std::string>{"https://kept.example/"});
    EXPECT_TRUE(db->Suggest("unmistakable").value().empty());
    EXPECT_TRUE(db->List("unmistakable").value().empty());
    for (const std::string& file : {File(), File() + "-wal"})
        EXPECT_EQ(FileBytes(file).find("Unmistakable"), std::string::npos) << file;

    ASSERT_TRUE(db->RecordVisit("https://secret.example/three", "Unmistakable Secret Three", 40).ok());
    ASSERT_TRUE(db->Clear().ok());
    EXPECT_TRUE(db->List().value().empty());
    EXPECT_TRUE(db->Suggest("kept").value().empty());
    for (const std::string& file : {File(), File() + "-wal"}) {
        const std::string bytes = FileBytes(file);
        EXPECT_EQ(bytes.find("Unmistakable"), std::string::npos) << file;
        EXPECT_EQ(bytes.find("kept.example"), std::string::npos) << file;
    }
    // And it goes on as a history.
    ASSERT_TRUE(db->RecordVisit("https://after.example/", "After", 50).ok());
    EXPECT_EQ(Addresses(db->Suggest("after").value()), std::vector<std::string>{"https://after.example/"});
}

// Damage of three kinds, each in a file with entries: the file is set aside as it was and a new,
// empty history starts under its name.
TEST_F(HistoryDatabaseTest, ADamagedFileIsSetAsideAndANewOneStarted) {
    struct Damage {
        const char* name;
        void (*apply)(std::string& bytes);
    };
    const Damage kinds[] = {
        {"not a database", [](std::string& bytes) { bytes = "These are the notes I keep, not a database.\n"; }},
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"a page overwritten",
         [](std::string& bytes) { std::fill(bytes.begin() + 4096 * 2, bytes.begin() + 4096 * 3, '\x5a'); }},
    };
    for (const Damage& damage : kinds) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(folder);
        {
            auto db = Opened();
            for (int i = 0; i < 300; ++i)
                ASSERT_TRUE(
                    db->RecordVisit("https://example.org/" + std::to_string(i), "Page " + std::to_string(i), i).ok());
        }  // the last connection writes the log back into the file
        ASSERT_FALSE(std::filesystem::exists(File() + "-wal"));
        std::string bytes = FileBytes(File());
        ASSERT_GT(bytes.size(), 4096u * 3);
        damage.apply(bytes);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;

        HistoryDatabase db;
        const HistoryOpening opening = db.Open(folder);
        EXPECT_EQ(opening.state, State::StartedAnew) << opening.error.description;
        EXPECT_EQ(opening.setAsideAs, File() + ".bak");
        EXPECT_TRUE(FileBytes(File() + ".bak") == bytes) << "the copy set aside is not the damaged file";
        EXPECT_EQ(test::ModeOf(File()), 0600u);
        ASSERT_TRUE(db.List().ok());
        EXPECT_TRUE(db.List().value().empty());
        ASSERT_TRUE(db.RecordVisit("https://new.example/", "New", 1).ok());
        EXPECT_EQ(db.Suggest("new").value().size(), 1u);
    }
    // A second damaged file does not take the place of the first one set aside.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "damaged again";
    HistoryDatabase db;
    EXPECT_EQ(db.Open(folder).setAsideAs, File() + ".bak2");
    EXPECT_EQ(FileBytes(File() + ".bak2"), "damaged again");
}

// A program that ended while its writes were still in the log leaves the log beside the file;
// were the log left beside the new file, its pages would be read into the new history.
TEST_F(HistoryDatabaseTest, TheLogOfADamagedFileGoesAsideWithIt) {
    {
        auto db = Opened();
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(db->RecordVisit("https://example.org/" + std::to_string(i), "Page", i).ok());
    }
    std::string log;
    {
        auto db = Opened();
        ASSERT_TRUE(db->RecordVisit("https://example.org/last", "Last", 400).ok());
        log = FileBytes(File() + "-wal");
    }
    ASSERT_GT(log.size(), 0u);
    std::string bytes = FileBytes(File());
    bytes.resize(bytes.size() / 2);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(File() + "-wal", std::ios::binary | std::ios::trunc) << log;

    HistoryDatabase db;
    const HistoryOpening opening = db.Open(folder);
    ASSERT_EQ(opening.state, State::StartedAnew) << opening.error.description;
    EXPECT_TRUE(FileBytes(opening.setAsideAs + "-wal") == log) << "the log was not kept with the copy";
    ASSERT_TRUE(db.List().ok()) << db.failure().message;
    EXPECT_TRUE(db.List().value().empty());
    ASSERT_TRUE(db.RecordVisit("https://new.example/", "New", 1).ok());
    EXPECT_EQ(Addresses(db.List().value()), std::vector<std::string>{"https://new.example/"});
}

TEST_F(HistoryDatabaseTest, AFileOfANewerQuorvelIsLeftAsItIs) {
    std::filesystem::create_directories(folder);
    {
        test::RawDatabase raw(File());
        ASSERT_TRUE(raw.Run("CREATE TABLE visits_v9 (x); PRAGMA user_version = 9;"));
    }
    HistoryDatabase db;
    const HistoryOpening opening = db.Open(folder);
    EXPECT_EQ(opening.state, State::Unavailable);
    EXPECT_NE(opening.error.description.find("newer version of Quorvel"), std::string::npos)
        << opening.error.description;
    EXPECT_FALSE(db.RecordVisit("https://example.org/", "", 1).ok());
    EXPECT_EQ(test::RawDatabase(File()).Value("PRAGMA user_version"), "9");
    EXPECT_FALSE(std::filesystem::exists(File() + ".bak"));
}

// The first schema, as the first version of the history wrote it.
constexpr const char* kVersion1 =
    "CREATE TABLE places (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, title TEXT NOT NULL DEFAULT '',"
    "  visit_count INTEGER NOT NULL DEFAULT 1, last_visit INTEGER NOT NULL);"
    "CREATE INDEX places_by_last_visit ON places (last_visit DESC);"
    "INSERT INTO places (url, title, visit_count, last_visit) VALUES"
    "  ('https://www.debian.org/doc/', 'Debian Documentation', 7, 100),"
    "  ('https://de.wikipedia.org/wiki/M%C3%BCnchen', 'MÜNCHEN', 2, 300),"
    "  ('https://docs.python.org/3/', 'Python', 4, 200);"
    "PRAGMA user_version = 1;";

TEST_F(HistoryDatabaseTest, AnOlderSchemaIsBroughtUpToDateKeepingEveryEntry) {
    std::filesystem::create_directories(folder);
    {
        test::RawDatabase raw(File());
        ASSERT_TRUE(raw.Run(kVersion1)) << raw.last();
    }
    // Looking first at one entry only, suggestions must find the rest through the new indexes.
    HistoryDatabase db(HistoryDatabase::Options{2000, 1});
    const HistoryOpening opening = db.Open(folder);
    ASSERT_EQ(opening.state, State::Opened) << opening.error.description;
    EXPECT_EQ(test::RawDatabase(File()).Value("PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
    EXPECT_EQ(Addresses(db.List().value()),
              (std::vector<std::string>{"https://de.wikipedia.org/wiki/M%C3%BCnchen", "https://docs.python.org/3/",
                                        "https://www.debian.org/doc/"}));
    EXPECT_EQ(Addresses(db.Suggest("münchen").value()),
              std::vector<std::string>{"https://de.wikipedia.org/wiki/M%C3%BCnchen"});
    EXPECT_EQ(Addresses(db.Suggest("doc").value()),
              (std::vector<std::string>{"https://docs.python.org/3/", "https://www.debian.org/doc/"}));
    ASSERT_TRUE(db.RecordVisit("https://www.debian.org/doc/", "", 400).ok());
    EXPECT_EQ(db.List().value()[0].visitCount, 8);
    EXPECT_EQ(db.List().value()[0].title, "Debian Documentation");
}

TEST_F(HistoryDatabaseTest, ALockHeldByAnotherConnectionDelaysWritesButNotReads) {
    auto db = Opened(HistoryDatabase::Options{100, 2000});
    ASSERT_TRUE(db->RecordVisit("https://before.example/", "Before", 1).ok());
    test::RawDatabase other(File());
    ASSERT_TRUE(
        other.Run("BEGIN IMMEDIATE; INSERT INTO places (url, last_visit) VALUES ('https://other.example/', 2);"));

    EXPECT_FALSE(db->RecordVisit("https://during.example/", "During", 3).ok());
    EXPECT_TRUE(db->failure().Busy()) << db->failure().message;
    HistoryDatabase reader;
    ASSERT_TRUE(reader.OpenToRead(folder)) << reader.failure().message;
    EXPECT_EQ(Addresses(reader.Suggest("before").value()), std::vector<std::string>{"https://before.example/"});
    EXPECT_EQ(db->List().value().size(), 1u);

    ASSERT_TRUE(other.Run("COMMIT"));
    EXPECT_TRUE(db->RecordVisit("https://during.example/", "During", 3).ok());
    EXPECT_EQ(db->List().value().size(), 3u);
}

TEST_F(HistoryDatabaseTest, OpeningAnOlderFileThatAnotherConnectionHoldsLockedIsBusy) {
    std::filesystem::create_directories(folder);
    test::RawDatabase other(File());
    ASSERT_TRUE(other.Run(kVersion1));
    ASSERT_TRUE(other.Run("BEGIN IMMEDIATE; UPDATE places SET visit_count = 8;"));
    HistoryDatabase db(HistoryDatabase::Options{100, 2000});
    EXPECT_EQ(db.Open(folder).state, State::Busy);
    EXPECT_FALSE(std::filesystem::exists(File() + ".bak"));
    ASSERT_TRUE(other.Run("COMMIT"));
    EXPECT_EQ(db.Open(folder).state, State::Opened);
    EXPECT_EQ(db.List().value()[0].visitCount, 8);
}

TEST_F(HistoryDatabaseTest, TwoCopiesWritingAtOnceLoseNoVisit) {
    constexpr int kVisits = 300;
    auto copy = [this](int which) {
        HistoryDatabase db(HistoryDatabase::Options{10000, 2000});
        // Two copies making a new file at once: one may find it locked for a moment (SQLite
        // answers some lock contention at once instead of waiting) and is told Busy; the
        // program's history then opens again, as this copy does.
        HistoryOpening opening = db.Open(folder);
        for (int tries = 0; opening.state == State::Busy && tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            opening = db.Open(folder);
        }
        ASSERT_EQ(opening.state, State::Opened) << opening.error.description;
        for (int i = 0; i < kVisits; ++i) {
            ASSERT_TRUE(db.RecordVisit("https://shared.example/", "Shared", i).ok()) << db.failure().message;
            ASSERT_TRUE(
                db.RecordVisit("https://copy" + std::to_string(which) + ".example/" + std::to_string(i), "", i).ok());
        }
    };
    std::thread first(copy, 1), second(copy, 2);
    first.join();
    second.join();
    auto db = Opened();
    const std::vector<HistoryEntry> all = db->List().value();
    EXPECT_EQ(all.size(), 1u + 2 * kVisits);
    const auto shared = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.title == "Shared"; });
    ASSERT_NE(shared, all.end());
    EXPECT_EQ(shared->visitCount, 2 * kVisits);
    EXPECT_EQ(db->Suggest("copy2.example/29").value().size(), kMaxSuggestions);
}

}  // namespace
}  // namespace quorvel
