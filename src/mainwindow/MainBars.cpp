/*
 * Builds the main window's menu bar and cool bar and ties their commands to window actions by
 * name, so what a command does is decided by the action and not here. The constructors do nearly
 * all the work and need the WindowActions object ready beforehand. Menu items name their action
 * directly, while the edit and navigation buttons get theirs from a button number. The address
 * band is made elsewhere and joins the cool bar through PutAddressBand.
 */
#include "mainwindow/MainBars.h"

#include "browser/BrowserBars.h"
#include "common/I18n.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/Mnemonic.h"
#include "platform/Twips.h"

namespace quorvel {
namespace {

// Designed heights of the cool bar's rows.
constexpr int kSecondRowHeight = 360;

// The true flag makes GTK read an underscore as the access key mark, which is what ToMnemonic
// supplies in place of '&'.
Gtk::MenuItem MakeItem(std::string_view caption) { return Gtk::MenuItem(ToMnemonic(caption), true); }

}  // namespace

// The items are made with their captions first, then the body arranges them into menus. The two
// show/hide captions are string_view constants over literals, so data() ends in a null and can be
// passed to the translation lookup.
MainMenuBar::MainMenuBar(const WindowActions& actions)
    : mnuFile(MakeItem(_("File"))),
      mnuOpen(MakeItem(_("Open a file"))),
      mnuPrint(MakeItem(_("Print"))),
      mnuExit(MakeItem(_("E&xit"))),
      mnuEdit(MakeItem(_("Edit"))),
      mnuCut(MakeItem(_("Cut"))),
      mnuCopy(MakeItem(_("Copy"))),
      mnuPaste(MakeItem(_("Paste"))),
      mnuSelectAll(MakeItem(_("Select All"))),
      mnuPreferences(MakeItem(_("Preferences"))),
      mnuView(MakeItem(_("View"))),
      mnuSearch(MakeItem(_("Search Quorvel"))),
      mnuHideShow(MakeItem(_(kHideTreeCaption.data()))),
      mnuFind(MakeItem(_("Find on this page"))),
      mnuGo(MakeItem(_("&Go"))),
      mnuBack(MakeItem(_("Back"))),
      mnuForward(MakeItem(_("Forward"))),
      mnuHideShowTool(MakeItem(_(kTipsInitialCaption.data()))),
      mnuHelp(MakeItem(_("Help"))),
      mnuShortcuts(MakeItem(_("&Keyboard Shortcuts"))),
      mnuAbout(MakeItem(_("&About Quorvel"))),
      mnuUninstall(MakeItem(_("Uninstall Quorvel"))) {
    // An item given no action is just appended; mnuGo uses this, since it opens a submenu and has
    // no command of its own.
    auto add = [&actions](Gtk::Menu& menu, Gtk::MenuItem& item, const char* action = nullptr) {
        menu.append(item);
        if (action) actions.Bind(item, action);
    };
    // Managed separators belong to the menu they are appended to, so no member has to hold them.
    auto separator = [](Gtk::Menu& menu) { menu.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>()); };

    add(menuFile, mnuOpen, "win.open");
    separator(menuFile);
    add(menuFile, mnuPrint, "win.print");
    separator(menuFile);
    add(menuFile, mnuExit, "win.exit");
    mnuFile.set_submenu(menuFile);

    add(menuEdit, mnuCut, "win.cut");
    add(menuEdit, mnuCopy, "win.copy");
    add(menuEdit, mnuPaste, "win.paste");
    separator(menuEdit);
    add(menuEdit, mnuSelectAll, "win.select-all");
    separator(menuEdit);
    add(menuEdit, mnuPreferences, "win.preferences");
    mnuEdit.set_submenu(menuEdit);

    add(menuView, mnuSearch, "win.search");
    add(menuView, mnuHideShow, "win.hide-show-tree");
    separator(menuView);
    add(menuView, mnuFind, "win.find");
    separator(menuView);
    // Go is a submenu of View, placed between Find and the description command, so it is missing
    // from the top-level list at the end.
    add(menuGo, mnuBack, "win.menu-back");
    add(menuGo, mnuForward, "win.menu-forward");
    mnuGo.set_submenu(menuGo);
    add(menuView, mnuGo);
    separator(menuView);
    add(menuView, mnuHideShowTool, "win.tree-tips");
    mnuView.set_submenu(menuView);

    // show-help-overlay is the name GTK itself uses for the action that opens a window's shortcuts
    // overlay; renaming it here would break that link.
    add(menuHelp, mnuShortcuts, "win.show-help-overlay");
    add(menuHelp, mnuAbout, "win.about");
    separator(menuHelp);
    add(menuHelp, mnuUninstall, "win.uninstall");
    mnuHelp.set_submenu(menuHelp);

    for (Gtk::MenuItem* top : {&mnuFile, &mnuEdit, &mnuView, &mnuHelp}) append(*top);
}

// Button numbers follow the order of the tables below, so moving or inserting an entry changes
// which action the later buttons get.
CoolBar::CoolBar(const WindowActions& actions) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    for (Gtk::Toolbar* bar : {&Toolbar6, &Toolbar2, &Toolbar3}) {
        bar->set_toolbar_style(Gtk::TOOLBAR_ICONS);
        bar->set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    }

    // Band 2: show or hide the tree pane.
    Toolbar6Button = AddToolButton(Toolbar6, "sidebar-show-symbolic", _("Show/Hide Sites"));
    actions.Bind(*Toolbar6Button, "win.show-hide-sites");
    // Without an overflow arrow the bar asks for its button's full width, so a narrow window can't
    // push the button into a drop-down.
    Toolbar6.set_show_arrow(false);

    // Band 3: edit commands, the directory's web site and the preferences.
    const std::pair<const char*, const char*> editButtons[] = {
        {"edit-cut-symbolic", _("Cut")},
        {"edit-copy-symbolic", _("Copy")},
        {"edit-paste-symbolic", _("Paste")},
        {nullptr, nullptr},
        {"web-browser-symbolic", _("Quorvel Home Page")},
        {"preferences-system-symbolic", _("Modify your Preferences")}};
    int index = 0;
    for (const auto& [icon, tip] : editButtons) {
        // The separator uses up a number too: Cut, Copy and Paste are 1 to 3, the separator 4, the
        // home page 5 and the preferences 6. Toolbar2Buttons skips it, so the home page button
        // sits at index 3 there but is bound as 5.
        ++index;
        if (!icon) {
            Toolbar2.append(*Gtk::make_managed<Gtk::SeparatorToolItem>());
            continue;
        }
        Toolbar2Buttons.push_back(AddToolButton(Toolbar2, icon, tip));
        actions.Bind(*Toolbar2Buttons.back(), EditBarButtonAction(index));
    }

    // Band 4: the eight navigation buttons.
    const std::pair<const char*, const char*> navButtons[] = {
        {"go-previous-symbolic", _("Go Back")},  {"go-next-symbolic", _("Go Forward")},
        {"process-stop-symbolic", _("Stop")},    {"view-refresh-symbolic", _("Refresh")},
        {"document-print-symbolic", _("Print")}, {"system-search-symbolic", _("Search Categories/Sites")},
        {"go-home-symbolic", _("Home")},         {"bookmark-new-symbolic", _("Add Web Page to Personal Home Page")}};
    for (const auto& [icon, tip] : navButtons) {
        Toolbar3Buttons.push_back(AddToolButton(Toolbar3, icon, tip));
        // The size after the push is the 1-based button number: Go Back is bound as 1, Add Web
        // Page as 8. Binding before the push would be off by one.
        actions.Bind(*Toolbar3Buttons.back(), NavigationButtonAction(static_cast<int>(Toolbar3Buttons.size())));
    }

    // The second row: bands 2 to 4 in their fixed order, one height for the row.
    coolRow2_.set_size_request(-1, TwipsToPixels(kSecondRowHeight));
    coolRow2_.pack_start(Toolbar6, Gtk::PACK_SHRINK);
    coolRow2_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    coolRow2_.pack_start(Toolbar2, Gtk::PACK_SHRINK);
    coolRow2_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    // The navigation bar takes the width the other two bands leave over.
    coolRow2_.pack_start(Toolbar3, Gtk::PACK_EXPAND_WIDGET);
    // The first row stays empty until PutAddressBand fills it, but packing it now keeps it on top.
    pack_start(coolRow1_, Gtk::PACK_SHRINK);
    pack_start(coolRow2_, Gtk::PACK_SHRINK);
}

// Call it once, with a band that is in no other container: GTK won't pack a widget that already
// has a parent. The band is taken by reference and stays its owner's to keep alive.
void CoolBar::PutAddressBand(Gtk::Toolbar& band) {
    // Band 1: the address bar.
    band.set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    coolRow1_.pack_start(band, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace quorvel
