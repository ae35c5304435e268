#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtkmm.h>

#include "HomePageDocumentFakes.h"
#include "ReadPage.h"
#include "homepage/HomePageReader.h"
#include "homepage/HomePageWriter.h"
#include "homepage/ReaderPageSource.h"
#include "homepage/frmTemp.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

// The editor over the real hidden browser and the real writer: what the user edits reaches
// home.htm, and every opening starts from the file on disk.
namespace quorvel {
namespace {

using test::ReadPage;
using test::RunUntil;

class EditorOnDiskTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }
    void SetUp() override {
        HomePageModel start;
        start.PageTitle = "Start";
        start.BackgroundColor = "#FFFFFF";
        start.LinkColor = "#0000FF";
        start.VisitedLinkColor = "#800080";
        start.Headings = {"Search", "News", "Shops", "Fun"};
        start.Sites[0][0] = {"https://search.example/", "Search Me"};
        start.Sites[0][1] = {"https://second.example/", "Second"};
        start.SiteCounts = {2, 0, 0, 0};
        ASSERT_TRUE(WriteHomePage(start, dir.path(), dialogs, host, RevisedNow()).ok());
        form = std::make_unique<frmTemp>(services, model, writer,
                                         std::make_unique<ReaderPageSource>(reader, HomePagePath(dir.path())));
    }
    bool OpenAndWait() {
        bool shown = false;
        form->Open([] {});
        return RunUntil([&] {
            shown = form->get_visible() && model.SiteCounts[0] > 0;
            return shown;
        });
    }

    test::FakeHomePageHost host;
    HomePageModel model;
    PageFileWriter writer{model, dir.path(), dialogs, host};
    HomePageReader reader;
    std::unique_ptr<frmTemp> form;
};

TEST_F(EditorOnDiskTest, EditsReachTheFileAndTheNextOpeningReadsThem) {
    EXPECT_FALSE(reader.Started());  // made at start-up, the editor starts no web process
    ASSERT_TRUE(OpenAndWait());
    EXPECT_EQ(form->parts().txtTitle.get_text(), "Start");
    EXPECT_EQ(form->parts().txtHead[0].get_text(), "Search");

    // Add to column 1: written at once.
    form->parts().optList[1].set_active(true);
    dialogs.AnswerInputBox(std::string("Daily News"));
    dialogs.AnswerInputBox(std::string("javascript:open('https://news.example/')"));
    form->parts().cmdAdd[1].clicked();
    auto afterAdd = ReadPage(reader, HomePagePath(dir.path()));
    ASSERT_TRUE(afterAdd.ok()) << afterAdd.error().text();
    ASSERT_EQ(afterAdd.value().sites[1].size(), 1u);
    EXPECT_EQ(afterAdd.value().sites[1][0], (HomeSite{"javascript:open('https://news.example/')", "Daily News"}));
    EXPECT_EQ(host.captions.back()[1], "News");

    // Delete the first entry of column 0 and rename the page: written by Done.
    form->parts().optList[0].set_active(true);
    Gtk::TreePath first;
    first.push_back(0);
    form->parts().lstURL[0].get_selection()->select(first);
    form->parts().cmdDelete[0].clicked();
    form->parts().txtTitle.grab_focus();
    form->parts().txtTitle.set_text("Renamed & <kept>");
    form->parts().cmdDone.clicked();
    EXPECT_FALSE(form->get_visible());

    auto afterDone = ReadPage(reader, HomePagePath(dir.path()));
    ASSERT_TRUE(afterDone.ok()) << afterDone.error().text();
    EXPECT_EQ(afterDone.value().title, "Renamed & <kept>");
    ASSERT_EQ(afterDone.value().sites[0].size(), 1u);
    EXPECT_EQ(afterDone.value().sites[0][0].Name, "Second");
    EXPECT_EQ(afterDone.value().sites[1][0].Name, "Daily News");

    // The model is changed behind the editor's back; opening again restores the file's content.
    model.SiteCounts[0] = 0;
    model.PageTitle = "not on disk";
    ASSERT_TRUE(OpenAndWait());
    EXPECT_EQ(form->parts().txtTitle.get_text(), "Renamed & <kept>");
    EXPECT_EQ(form->Editor().List(0), std::vector<std::string>{"Second"});
    EXPECT_EQ(form->Editor().List(1), std::vector<std::string>{"Daily News"});
    form->parts().cmdDone.clicked();
}

// Reading the file fails while it is there (here: a deadline no load can meet). The editor was
// made at start-up with an empty model; its Done must leave the user's file as it was.
TEST_F(EditorOnDiskTest, ASourceThatGoesCancelsItsReading) {
    bool answered = false;
    {
        ReaderPageSource source(reader, HomePagePath(dir.path()));
        source.Reload([&answered] { answered = true; });
        EXPECT_TRUE(reader.Busy());
    }
    EXPECT_FALSE(reader.Busy());
    test::RunFor(std::chrono::milliseconds(300));  // must not happen: an answer after the source went
    EXPECT_FALSE(answered);
}

TEST_F(EditorOnDiskTest, AFailedReadingLeavesTheFileAlone) {
    const std::string path = HomePagePath(dir.path());
    auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string before = bytes();
    HomePageReader hasty(std::chrono::milliseconds(1));
    form = std::make_unique<frmTemp>(services, model, writer, std::make_unique<ReaderPageSource>(hasty, path));
    form->Open([] {});
    ASSERT_TRUE(RunUntil([&] { return form->get_visible() && !dialogs.shown().empty(); }));
    EXPECT_EQ(dialogs.shown()[0].title, "Home Page Not Read");
    EXPECT_EQ(form->parts().txtTitle.get_text(), "");
    form->parts().cmdDone.clicked();
    EXPECT_FALSE(form->get_visible());
    EXPECT_EQ(bytes(), before);
    form.reset();  // before the reader it reads through
}

}  // namespace
}  // namespace quorvel
