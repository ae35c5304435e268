/*
 * Assembles the address band, status bar, page commands and keys around a browser and ties them to
 * the window's actions. The pane drives the controls through the view interface that this class
 * implements privately, and the window's actions reach the page through the commands object.
 */
#include "browser/BrowserChrome.h"

#include "browser/BrowserBars.h"

namespace quorvel {

BrowserChrome::BrowserChrome(WindowActions& actions, WebBrowser& browser, const Setup& setup)
    : sbMain(setup.statusBar),
      window_(actions.window()),
      actions_(actions) {
    Toolbar1Go = BuildAddressBand(Toolbar1, lblAddress, cmbURL);
    // A page's question whether to let the user leave it is a message box of the program's.
    browser.SetDialogs(&setup.dialogs);
    // The base is private, so the conversion has to happen inside this class; make_unique could
    // not do it.
    BrowserPaneView& view = *this;
    // The order matters: the commands and the keys are both given the pane, so it is made first.
    pane_ = std::make_unique<BrowserPane>(setup.kind, browser, view, setup.links);
    pane_->BindAddressBox(cmbURL);
    pane_->BindStatusBar(sbMain);
    commands_ = std::make_unique<PageCommands>(window_, cmbURL, *pane_, setup.dialogs, setup.appFolder);
    keys_ = std::make_unique<BrowserKeys>(actions, *pane_, &cmbURL);
    actions.Bind(*Toolbar1Go, "win.go");
    // The handlers refer to the object that commands_ owns, so these actions must not be activated
    // after the chrome is gone.
    PageCommands& commands = *commands_;
    actions.Add("win.cut", [&commands] { commands.Cut(); });
    actions.Add("win.copy", [&commands] { commands.Copy(); });
    actions.Add("win.paste", [&commands] { commands.Paste(); });
    actions.Add("win.select-all", [&commands] { commands.SelectAll(); });
    actions.Add("win.open", [&commands] { commands.OpenFile(); });
    actions.Add("win.print", [&commands] { commands.Print(); });
}

// Members go in reverse order of declaration: keys and commands before the pane, and the pane
// before the controls it was bound to.
BrowserChrome::~BrowserChrome() = default;

void BrowserChrome::BindEditMenu(Gtk::Menu& menu) {
    commands_->BindEditMenu(menu, actions_.Find("win.cut"), actions_.Find("win.copy"), actions_.Find("win.paste"));
}

std::string BrowserChrome::AddressText() const {
    const Gtk::Entry* entry = cmbURL.get_entry();
    return entry ? std::string(entry->get_text()) : std::string();
}

void BrowserChrome::SetAddressText(const std::string& text) {
    if (Gtk::Entry* entry = cmbURL.get_entry()) entry->set_text(text);
}

void BrowserChrome::SetAddressList(const std::vector<std::string>& entries) {
    // Keep the typed text: removing the list entries must not clear the edit field.
    const std::string text = AddressText();
    cmbURL.remove_all();
    for (const std::string& entry : entries) cmbURL.append(entry);
    SetAddressText(text);
}

}  // namespace quorvel
