#include <gtest/gtest.h>

#include <chrono>

#include <gtkmm.h>

#include "preferences/frmPreferences.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

class PreferencesWindowTest : public ::testing::Test, protected test::TestServices {
protected:
    PreferencesWindowTest() : BasicTestServices("/opt/quorvel/") {}
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }
    std::unique_ptr<frmPreferences> Load(EditorOpener opener = {}) {
        auto form = std::make_unique<frmPreferences>(services, std::move(opener));
        form->show();
        EXPECT_TRUE(test::RunUntil([&form] { return form->get_mapped(); }));
        return form;
    }
    std::string Get(const char* key) { return settings.GetSetting(kAppName, kSectionData, key, "<absent>"); }
    void Store(const char* key, const char* value) { (void)settings.SaveSetting(kAppName, kSectionData, key, value); }
};

TEST_F(PreferencesWindowTest, LoadsTheStoredChoice) {
    {
        auto form = Load();
        EXPECT_EQ(form->get_title(), "Preferences");
        EXPECT_TRUE(form->parts().optCustom.get_active());
        EXPECT_FALSE(form->parts().txtHomePage.get_sensitive());
        EXPECT_EQ(form->parts().txtHomePage.get_text(), "http://");
    }
    Store(kKeyHP, "False");
    Store(kKeyHPSet, "http://mine.example/");
    {
        auto form = Load();
        EXPECT_TRUE(form->parts().optPersonal.get_active());
        EXPECT_TRUE(form->parts().txtHomePage.get_sensitive());
        EXPECT_EQ(form->parts().txtHomePage.get_text(), "http://mine.example/");
        form->parts().optCustom.set_active(true);  // disables the box, keeps its text
        EXPECT_FALSE(form->parts().txtHomePage.get_sensitive());
        EXPECT_EQ(form->parts().txtHomePage.get_text(), "http://mine.example/");
    }
    Store(kKeyHP, "true");  // the window's Boolean reading
    EXPECT_TRUE(Load()->parts().optCustom.get_active());
}

TEST_F(PreferencesWindowTest, OKStoresOptionAndTypedAddress) {
    auto form = Load();
    form->parts().optPersonal.set_active(true);
    form->parts().txtHomePage.set_text("www.typed.example");
    form->parts().cmdOK.clicked();
    EXPECT_TRUE(form->Unloaded());
    EXPECT_FALSE(form->get_visible());
    EXPECT_EQ(Get(kKeyHP), "False");
    EXPECT_EQ(Get(kKeyHPSet), "www.typed.example");

    auto again = Load();
    again->parts().optCustom.set_active(true);
    again->parts().cmdOK.clicked();
    EXPECT_EQ(Get(kKeyHP), "True");
    EXPECT_EQ(Get(kKeyHPSet), "www.typed.example");  // kept
}

TEST_F(PreferencesWindowTest, CancelAndTheCloseBoxStoreTheOptionButNotTheAddress) {
    auto form = Load();
    form->parts().optPersonal.set_active(true);
    form->parts().txtHomePage.set_text("http://not.stored/");
    form->parts().cmdCancel.clicked();
    EXPECT_EQ(Get(kKeyHP), "False");
    EXPECT_EQ(Get(kKeyHPSet), "<absent>");

    auto boxed = Load();
    boxed->parts().optCustom.set_active(true);
    boxed->close();  // the close box
    EXPECT_TRUE(test::RunUntil([&boxed] { return boxed->Unloaded(); }));
    EXPECT_EQ(Get(kKeyHP), "True");
    EXPECT_EQ(Get(kKeyHPSet), "<absent>");
}

// Enter in the address box presses OK; Escape presses Cancel.
TEST_F(PreferencesWindowTest, EnterPressesOKAndEscapeCancel) {
    auto form = Load();
    form->parts().optPersonal.set_active(true);
    form->parts().txtHomePage.grab_focus();
    form->parts().txtHomePage.set_text("http://entered.example/");
    test::PressKey(*form, GDK_KEY_Return);
    // A button pressed by the keyboard shows itself pressed for a moment before it acts.
    EXPECT_TRUE(test::RunUntil([&] { return form->Unloaded(); }, std::chrono::seconds(5)));
    EXPECT_EQ(Get(kKeyHPSet), "http://entered.example/");

    auto again = Load();
    again->parts().txtHomePage.grab_focus();
    again->parts().txtHomePage.set_text("http://escaped.example/");
    test::PressKey(*again, GDK_KEY_Escape);
    EXPECT_TRUE(again->Unloaded());
    EXPECT_EQ(Get(kKeyHPSet), "http://entered.example/");
}

TEST_F(PreferencesWindowTest, EditHidesTheWindowOnceTheEditorShowsUntilItIsDone) {
    // The editor shows itself, modal, only after reading the page: until then Preferences keeps
    // its modal hold on the input, so nothing can reach the main window in between.
    Gtk::Window editor;
    editor.set_modal(true);
    std::function<void()> back;
    auto form = Load([&back](std::function<void()> whenDone) { back = std::move(whenDone); });
    form->set_modal(true);  // as RunModal shows it
    form->parts().optPersonal.set_active(true);
    form->parts().txtHomePage.set_text("http://half.typed");
    form->parts().cmdEdit.clicked();
    ASSERT_TRUE(back);
    test::RunPending();  // must not happen: the window going before the editor shows
    EXPECT_TRUE(form->get_visible());
    EXPECT_TRUE(form->has_grab());
    EXPECT_FALSE(form->parts().cmdEdit.is_sensitive());  // a second click would open a second reading
    EXPECT_FALSE(form->Unloaded());

    editor.show();  // the editor has read the page
    EXPECT_FALSE(form->get_visible());
    EXPECT_FALSE(form->Unloaded());

    editor.hide();
    back();  // the editor's Done
    EXPECT_TRUE(form->get_visible());
    EXPECT_TRUE(form->parts().cmdEdit.is_sensitive());
    EXPECT_TRUE(form->parts().optPersonal.get_active());
    EXPECT_EQ(form->parts().txtHomePage.get_text(), "http://half.typed");
    EXPECT_EQ(Get(kKeyHP), "<absent>");  // nothing stored until the window closes
}

TEST_F(PreferencesWindowTest, InternetOptionsFailsSilentlyAndStaysOpen) {
    auto form = Load();
    launcher.networkSettingsStart = false;  // as on a desktop without any network settings program
    form->parts().cmdOptions.clicked();
    EXPECT_EQ(launcher.networkSettings, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form->get_visible());
}

}  // namespace
}  // namespace quorvel
