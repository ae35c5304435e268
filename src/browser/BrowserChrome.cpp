#include "browser/BrowserChrome.h"

#include "browser/BrowserBars.h"

namespace quorvel {

BrowserChrome::BrowserChrome(Gtk::Window& window, WebBrowser& browser, const Setup& setup)
    : sbMain(setup.statusBar),
      window_(window) {
    Toolbar1Go = BuildAddressBand(Toolbar1, lblAddress, cmbURL);
    // A page's question whether to let the user leave it is a message box of the program's.
    browser.SetDialogs(&setup.dialogs);
    BrowserPaneView& view = *this;
    pane_ = std::make_unique<BrowserPane>(setup.kind, browser, view, setup.links);
    pane_->BindAddressBox(cmbURL);
    pane_->BindStatusBar(sbMain);
    Toolbar1Go->signal_clicked().connect([this] { pane_->Go(); });
    commands_ = std::make_unique<PageCommands>(window, cmbURL, *pane_, setup.dialogs, setup.appFolder);
    keys_ = std::make_unique<BrowserKeys>(window, *pane_, &cmbURL);
}

BrowserChrome::~BrowserChrome() = default;

void BrowserChrome::BindNavigationButtons(Gtk::ToolButton& back, Gtk::ToolButton& forward) {
    back_ = &back;
    forward_ = &forward;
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
