#pragma once

#include <gtkmm.h>

#include <cairomm/cairomm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/BrowserPaneView.h"
#include "browser/WebBrowser.h"
#include "directory/DirectoryTree.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainWindowCommands.h"
#include "mainwindow/PaneLayout.h"
#include "mainwindow/TreeNavigation.h"
#include "platform/Services.h"

namespace quorvel {

// The main window: menu bar, the cool bar's tool bars in two rows, the directory tree on the
// left, the splitter, the browser pane on the right, the status bar with the progress bar.
class frmMain : public Gtk::Window, private BrowserPaneView {
    // Containers first: members are destroyed in reverse order, so children go before them.
    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box coolRow1_{Gtk::ORIENTATION_HORIZONTAL}, coolRow2_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Separator Frame1{Gtk::ORIENTATION_HORIZONTAL};
    Glib::RefPtr<Gtk::AccelGroup> accel_;
    Gtk::Menu menuFile_, menuEdit_, menuView_, menuGo_, menuHelp_;

public:
    explicit frmMain(Services& services);
    ~frmMain() override;

    // The start-up steps after the tree has loaded: sizes the window, shows the tree, opens the
    // personal page, records the window handle and makes the window visible.
    void Load(DirectoryTree tree);
    // Starts loading the personal start page, while the window may still be hidden, so that the
    // page is under way before Load; Load then leaves it be. Does something the first time only.
    void OpenStartPage();

    // Closing, as the Exit command and the window's close button do. Safe to call twice.
    void Unload();

    // Called by Unload between hiding the window and the shut-down notice: closes every other
    // window except the secondary browser windows.
    std::function<void()> onUnloadOtherWindows;
    // Called by Unload to show the shut-down notice, which empties the tree and then calls done.
    std::function<void(std::function<void()> done)> onShowUnloadNotice;
    // Called when the unload has finished; the window may then be destroyed.
    std::function<void()> onUnloaded;

    // The windows and page commands of other parts of the program; nullptr (the default) makes
    // those commands do nothing. Not owned; must outlive the window or be reset first.
    void SetCommands(MainWindowCommands* commands) { commands_ = commands; }

    // The tree as loaded, and detaching it from the view (suspends painting for the shut-down).
    DirectoryTree& tree() { return tree_; }
    void DetachTree();
    [[nodiscard]] bool Unloading() const { return unloading_; }

    // The native handle recorded in the settings: the X11 window id in decimal where the display
    // is X11; elsewhere there is no global id and "0" is recorded.
    [[nodiscard]] std::string NativeHandle();

    // The browser pane: navigation from other windows (search results) goes through it.
    BrowserPane& pane() { return *pane_; }

    // --- commands, as the controls invoke them ---
    void Toolbar3_ButtonClick(int index);  // navigation tool bar, 1 to 8
    void Toolbar2_ButtonClick(int index);  // edit tool bar, 1 to 6
    void Toolbar5_ButtonClick(int index);  // tree pane: 1 "Go to Site", 3 "Search Sites"
    void Toolbar6_ButtonClick();           // "Show/Hide Sites"
    void mnuHideShow_Click();
    void mnuHideShowTool_Click();
    void tvwMain_DblClick();
    void GoHome();

    // --- state, for the program and its tests ---
    [[nodiscard]] bool TreePaneVisible() const { return treeVisible_; }
    [[nodiscard]] bool TreeTipsOn() const { return tipsOn_; }
    [[nodiscard]] std::string HideShowCaption() const { return hideShowCaption_; }
    [[nodiscard]] std::string HideShowToolCaption() const { return hideShowToolCaption_; }
    [[nodiscard]] int SplitterLeft() const { return splitterLeft_; }
    [[nodiscard]] BrowserSpan BrowserPaneSpan() const { return browser_; }
    [[nodiscard]] bool CreditsShowing() const { return picFolks.get_visible(); }
    [[nodiscard]] bool CreditsFading() const { return fadeTimer_.connected(); }
    // The credits picture as currently drawn (for checks of the fade).
    [[nodiscard]] Cairo::RefPtr<Cairo::ImageSurface> CreditsFrame() const;
    // Shortens the credits timing (tests).
    void SetCreditsTiming(unsigned delayMs, unsigned stepMs);
    // The splitter drag, as its mouse events drive it; x is in twips from the splitter's left.
    void SplitterPressed();
    void SplitterMoved(int xTwips);
    void SplitterReleased();
    // The full text a tip over node would show, or "" when the text fits (or tips are off).
    [[nodiscard]] std::string TreeTipFor(std::size_t node);

    // Menu bar (captions as given, '&' turned into GTK mnemonics).
    Gtk::MenuBar mnuBar;
    Gtk::MenuItem mnuFile, mnuOpen, mnuPrint, mnuExit;
    Gtk::MenuItem mnuEdit, mnuCut, mnuCopy, mnuPaste, mnuSelectAll, mnuPreferences;
    Gtk::MenuItem mnuView, mnuSearch, mnuHideShow, mnuFind, mnuGo, mnuBack, mnuForward, mnuHideShowTool;
    Gtk::MenuItem mnuHelp, mnuAbout, mnuUninstall;

    // The cool bar: two rows of tool bars.
    Gtk::Box CoolBar1{Gtk::ORIENTATION_VERTICAL};
    Gtk::Toolbar Toolbar1, Toolbar6, Toolbar2, Toolbar3;
    Gtk::Label lblAddress{"Address"};
    Gtk::ComboBoxText cmbURL{true};
    std::vector<Gtk::ToolButton*> Toolbar3Buttons;  // index 0 is button 1 (Back)
    std::vector<Gtk::ToolButton*> Toolbar2Buttons;  // the five buttons, separator left out
    Gtk::ToolButton* Toolbar6Button = nullptr;
    Gtk::ToolButton* Toolbar1Go = nullptr;

    // The pane area and what sits on it.
    PaneLayout panes;
    Gtk::Box Picture1{Gtk::ORIENTATION_VERTICAL};
    Gtk::Toolbar Toolbar4, Toolbar5;
    Gtk::Entry Text1;
    std::vector<Gtk::ToolButton*> Toolbar5Buttons;  // "Go to Site", "Search Sites"
    Gtk::ScrolledWindow treeScroll;
    Gtk::TreeView tvwMain;
    Gtk::EventBox picSplitter;
    Gtk::DrawingArea picShadow;
    WebBrowser wbMain;
    Gtk::DrawingArea picFolks;

    // Status bar: panel 1 text, panel 2 under the progress bar, panel 3 the clock.
    Gtk::Box sbMain{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label sbPanel1, sbPanel3;
    Gtk::Box sbPanel2{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ProgressBar pBar;

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_window_state_event(GdkEventWindowState* event) override;

private:
    // BrowserPaneView over the window's controls.
    void SetCaption(const std::string& text) override { set_title(text); }
    [[nodiscard]] std::string AddressText() const override;
    void SetAddressText(const std::string& text) override;
    void SetAddressList(const std::vector<std::string>& entries) override;
    void SetStatusText(const std::string& text) override { sbPanel1.set_text(text); }
    void ShowProgress(bool visible) override { pBar.set_visible(visible); }
    void SetProgress(double percent) override { pBar.set_fraction(percent / 100.0); }
    void SetBackEnabled(bool enabled) override { Toolbar3Buttons[0]->set_sensitive(enabled); }
    void SetForwardEnabled(bool enabled) override { Toolbar3Buttons[1]->set_sensitive(enabled); }

    void BuildMenus();
    void BuildCoolBar();
    void BuildTreePane();
    void BuildStatusBar();
    void AddMenuItem(Gtk::Menu& menu, Gtk::MenuItem& item, guint key = 0);
    Gtk::ToolButton* AddButton(Gtk::Toolbar& bar, const char* icon, const char* tip);

    void LayoutPanes(int width, int height);
    void ApplyMinimumSize();
    void SetTreePaneVisible(bool visible);
    void UpdateEditMenu();
    static void OnRowExpanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer self);
    void tvwMain_Expand(std::size_t node);
    bool OnTreeButtonPress(GdkEventButton* event);
    bool OnTreeQueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
    std::optional<std::size_t> SelectedNode();
    void OpenSelectedSite();

    void ShowCredits();
    void FadeOutPicture();
    bool FadeStep();
    bool DrawCredits(const Cairo::RefPtr<Cairo::Context>& cr);
    void UpdateClock();

    template <typename F>
    void Command(F f) {
        if (commands_) f(*commands_);
    }

    Services& services_;
    MainWindowCommands* commands_ = nullptr;
    std::unique_ptr<BrowserPane> pane_;

    DirectoryTree tree_;
    GtkTreeModel* model_ = nullptr;
    Accordion accordion_;
    bool unloading_ = false;
    bool startPageOpened_ = false;
    bool minimized_ = false;

    // Geometry in twips (see MainLayout.h).
    bool treeVisible_ = true;
    int treeLeft_ = 0;
    int treeWidth_ = kTreePaneInitialWidth;
    int splitterLeft_ = kSplitterInitialLeft;
    int shadowLeft_ = 3315;
    int clientWidth_ = 0;  // the pane area's width, in twips
    BrowserSpan browser_;
    bool dragging_ = false;
    std::string hideShowCaption_{kHideTreeCaption};
    std::string hideShowToolCaption_{kTipsInitialCaption};
    bool tipsOn_ = true;

    // Credits: picSrc_ is the image, folksImage_ what picFolks shows, fade_ the fade's state.
    Cairo::RefPtr<Cairo::ImageSurface> picSrc_, folksImage_, fadeSaved_, fadeFrame_;
    std::vector<std::uint8_t> fadeLevels_;
    std::size_t fadeIndex_ = 0;
    std::uint8_t background_ = 255;
    unsigned creditsDelayMs_;
    unsigned fadeStepMs_;
    sigc::connection Timer1;  // the credits timer
    sigc::connection fadeTimer_;
    sigc::connection clock_;
    sigc::connection minimumIdle_;
    std::vector<sigc::connection> connections_;
    gulong rowExpandedId_ = 0;
};

}  // namespace quorvel
