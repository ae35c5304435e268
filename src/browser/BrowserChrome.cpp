#include "browser/BrowserChrome.h"

#include "browser/BrowserBars.h"

#include <functional>

namespace quorvel {
namespace {

// The button that drops the address box's list down: a part of the box of GTK's own, which
// leaves it out of the Tab order though it takes the focus.
Gtk::Widget* ListButtonOf(Gtk::ComboBox& box) {
    GtkWidget* found = nullptr;
    std::function<void(GtkWidget*)> look = [&found, &look](GtkWidget* widget) {
        if (found) return;
        if (GTK_IS_TOGGLE_BUTTON(widget)) {
            found = widget;
        } else if (GTK_IS_CONTAINER(widget)) {
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) { (*static_cast<std::function<void(GtkWidget*)>*>(data))(child); },
                &look);
        }
    };
    look(GTK_WIDGET(box.gobj()));
    return found ? Glib::wrap(found) : nullptr;
}

}  // namespace

BrowserChrome::BrowserChrome(WindowActions& actions, WebBrowser& browser, const Setup& setup)
    : sbMain(setup.statusBar),
      window_(actions.window()),
      actions_(actions) {
    Toolbar1Go = BuildAddressBand(Toolbar1, lblAddress, cmbURL);
    // A page's question whether to let the user leave it is a message box of the program's.
    browser.SetDialogs(&setup.dialogs);
    BrowserPaneView& view = *this;
    pane_ = std::make_unique<BrowserPane>(setup.kind, browser, view, setup.links);
    pane_->BindAddressBox(cmbURL);
    pane_->BindStatusBar(sbMain);
    commands_ = std::make_unique<PageCommands>(window_, cmbURL, *pane_, setup.dialogs, setup.appFolder);
    keys_ = std::make_unique<BrowserKeys>(actions, *pane_, &cmbURL);
    actions.Bind(*Toolbar1Go, "win.go");
    // Tab goes through the band as through the window: the address box, its list's button, Go (a
    // tool bar's own Tab leaves it at once).
    std::vector<Gtk::Widget*> band{&cmbURL};
    if (Gtk::Widget* list = ListButtonOf(cmbURL)) {
        SetAccessibleName(*list, _("Addresses typed before"));
        band.push_back(list);
    }
    if (Gtk::Widget* go = Toolbar1Go->get_child()) band.push_back(go);
    SetTabOrder(Toolbar1, band);
    panes_.push_back({&Toolbar1, [this] { actions_.Activate("win.focus-address"); }});
    panes_.insert(panes_.end(), setup.panes.begin(), setup.panes.end());
    panes_.push_back({&browser.widget(), [&browser] { browser.GrabFocus(); }});
    actions.Add("win.next-pane", [this] { FocusNextPane(window_, panes_, true); });
    actions.Add("win.previous-pane", [this] { FocusNextPane(window_, panes_, false); });
    PageCommands& commands = *commands_;
    actions.Add("win.cut", [&commands] { commands.Cut(); });
    actions.Add("win.copy", [&commands] { commands.Copy(); });
    actions.Add("win.paste", [&commands] { commands.Paste(); });
    actions.Add("win.select-all", [&commands] { commands.SelectAll(); });
    actions.Add("win.open", [&commands] { commands.OpenFile(); });
    actions.Add("win.print", [&commands] { commands.Print(); });
    actions.Add("win.view-source", [this, &browser] {
        browser.ReadPageSource([this](const std::string& address, std::optional<std::string> text) {
            if (text) sources_.Open(address, *text);
        });
    });
    actions.Add("win.inspect", [&browser] { browser.ShowInspector(); });
    pageFullScreen_ = browser.signal_page_full_screen().connect(sigc::mem_fun(*this, &BrowserChrome::PageFullScreen));
    // The site's icon at the end of the address box, as the page on view has it.
    siteIcon_ = browser.signal_site_icon_changed().connect([this, &browser] {
        Gtk::Entry* entry = cmbURL.get_entry();
        if (!entry) return;
        if (auto icon = browser.SiteIcon(kSiteIconSize)) {
            entry->set_icon_from_pixbuf(icon, Gtk::ENTRY_ICON_SECONDARY);
        } else {
            entry->unset_icon(Gtk::ENTRY_ICON_SECONDARY);
        }
    });
}

BrowserChrome::~BrowserChrome() {
    pageFullScreen_.disconnect();
    siteIcon_.disconnect();
}

void BrowserChrome::PageFullScreen(bool entered) {
    if (entered == pageOnly_) return;
    pageOnly_ = entered;
    if (entered) {
        pageOnlyHidden_.clear();
        for (Gtk::Widget* widget : pageOnlyHides_) {
            if (!widget->get_visible()) continue;
            pageOnlyHidden_.push_back(widget);
            widget->hide();
        }
        pageOnlyChanged_.emit(true);
        return;
    }
    for (Gtk::Widget* widget : pageOnlyHidden_) widget->show();
    pageOnlyHidden_.clear();
    // The engine leaves a window that was full screen before (F11's, with its bars) so.
    pageOnlyChanged_.emit(false);
}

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
