#include "homepage/frmTemp.h"

#include "common/I18n.h"
#include "homepage/frmBgColor.h"
#include "platform/FormStyle.h"
#include "platform/WindowLifetime.h"

#include <algorithm>
#include <string>

namespace quorvel {

namespace {

ColorTarget TargetOf(int option) {
    switch (option) {
        case 0: return ColorTarget::Background;
        case 1: return ColorTarget::Link;
        default: return ColorTarget::VisitedLink;
    }
}

}  // namespace

frmTemp::frmTemp(Services& services, HomePageModel& model, HomePageWriter& writer, std::unique_ptr<HomePageSource> WB)
    : services_(services),
      model_(model),
      editor_(model, services.dialogs, writer),
      WB_(std::move(WB)) {
    set_title(_("Home Page Editor"));
    ApplyFormStyle(*this, "frmTemp");
    set_resizable(false);
    set_deletable(false);  // Done is the only way out
    set_position(Gtk::WIN_POS_CENTER);
    set_modal(true);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    BuildLayout();
    ConnectSignals();
    Render();
    // The hidden browser is not started here: its web process would run from start-up on
    // although most runs never read the page. Every reading loads the file afresh anyway.
}

frmTemp::~frmTemp() {
    for (auto& connection : connections_) connection.disconnect();
}

void frmTemp::ConnectSignals() {
    auto watchBox = [this](Gtk::Entry& box) {
        connections_.push_back(box.signal_focus_in_event().connect([this, &box](GdkEventFocus*) {
            OnBoxFocused(&box);
            return false;
        }));
    };
    watchBox(txtTitle);
    watchBox(txtName);
    watchBox(txtURL);
    for (auto& box : txtHead) watchBox(box);

    connections_.push_back(cmdDone.signal_clicked().connect(sigc::mem_fun(*this, &frmTemp::OnDone)));
    for (int k = 0; k < 3; ++k)
        connections_.push_back(optColor[k].signal_toggled().connect([this, k] { OnColorToggled(k); }));
    for (int j = 0; j < kHomeCategories; ++j) {
        // Clicked, not toggled: a click on the option already chosen toggles nothing but still
        // deselects its list.
        connections_.push_back(optList[j].signal_clicked().connect([this, j] { OnCategoryClicked(j); }));
        connections_.push_back(lstURL[j].get_selection()->signal_changed().connect([this, j] { OnSiteSelected(j); }));
        connections_.push_back(lstURL[j].signal_grab_focus().connect([this] { focusing_ = true; }, false));
        connections_.push_back(lstURL[j].signal_grab_focus().connect([this] { focusing_ = false; }, true));
        // Before the default handler: a refused box keeps the focus and the click is dropped.
        connections_.push_back(lstURL[j].signal_button_press_event().connect(
            [this](GdkEventButton*) { return !CommitPendingBox(); }, false));
        connections_.push_back(cmdAdd[j].signal_clicked().connect([this, j] { OnAdd(j); }));
        connections_.push_back(cmdDelete[j].signal_clicked().connect([this, j] { OnDelete(j); }));
    }
    connections_.push_back(signal_delete_event().connect([](GdkEventAny*) { return true; }));
    connections_.push_back(property_is_active().signal_changed().connect([this] {
        if (is_active()) Activate();
    }));
}

void frmTemp::Render() {
    rendering_ = true;
    auto setText = [](Gtk::Entry& box, const std::string& text) {
        if (box.get_text() == text) return;
        box.set_text(text);
        // A new text in the box being typed in (the entry after a deleted one): typing goes on
        // at its end, not in front of it.
        if (box.is_focus()) box.set_position(-1);
    };
    setText(txtTitle, editor_.TitleBox());
    for (int j = 0; j < kHomeCategories; ++j) setText(txtHead[j], editor_.HeadingBox(j));
    setText(txtName, editor_.NameBox());
    setText(txtURL, editor_.AddressBox());

    for (int j = 0; j < kHomeCategories; ++j) {
        const auto& items = editor_.List(j);
        auto& store = stores_[j];
        // Rebuilt only when it differs, so a click on the list is not disturbed by its own echo.
        bool same = store->children().size() == items.size();
        if (same) {
            std::size_t i = 0;
            for (const auto& row : store->children())
                if (Glib::ustring(row[columns_.name]) != items[i++]) {
                    same = false;
                    break;
                }
        }
        if (!same) {
            store->clear();
            for (const auto& item : items) (*store->append())[columns_.name] = item;
        }
        auto selection = lstURL[j].get_selection();
        const int index = editor_.ListIndex(j);
        if (index >= 0) {
            Gtk::TreePath path;
            path.push_back(index);
            selection->select(path);
            lstURL[j].scroll_to_row(path);
        } else {
            selection->unselect_all();
        }
        const bool enabled = editor_.CategoryEnabled(j);
        scrollers_[j].set_sensitive(enabled);
        cmdAdd[j].set_sensitive(enabled);
        cmdDelete[j].set_sensitive(enabled);
    }
    const int option = editor_.SelectedOption();
    if (option >= 0)
        optList[option].set_active(true);
    else
        optListNone_.set_active(true);
    rendering_ = false;
}

Gtk::Entry* frmTemp::FocusedBox() {
    Gtk::Widget* focus = get_focus();
    if (focus == &txtTitle || focus == &txtName || focus == &txtURL) return static_cast<Gtk::Entry*>(focus);
    for (auto& head : txtHead)
        if (focus == &head) return &head;
    return nullptr;
}

bool frmTemp::CommitPendingBox() {
    // The focus-in event that records the box arrives later than the focus itself, so a box
    // that holds the focus counts as well; checking it twice stores the same text twice.
    Gtk::Entry* box = pendingBox_ != nullptr ? pendingBox_ : FocusedBox();
    if (box == nullptr || checking_) return true;
    checking_ = true;
    const std::string text = box->get_text();
    bool passed = true;
    if (box == &txtTitle) {
        editor_.LeaveTitle(text);
    } else if (box == &txtName) {
        passed = editor_.LeaveName(text);
    } else if (box == &txtURL) {
        passed = editor_.LeaveAddress(text);
    } else {
        for (int j = 0; j < kHomeCategories; ++j)
            if (box == &txtHead[j]) passed = editor_.LeaveHeading(j, text);
    }
    if (passed) {
        // A control that does not take the focus (a category option, Delete Site) leaves the
        // box focused: what is typed next belongs to the box and is checked when it is left.
        pendingBox_ = box->is_focus() ? box : nullptr;
        Render();
    } else {
        box->grab_focus();
    }
    checking_ = false;
    return passed;
}

void frmTemp::OnBoxFocused(Gtk::Entry* box) {
    if (checking_ || box == pendingBox_) return;
    if (!CommitPendingBox()) return;
    pendingBox_ = box;
}

void frmTemp::Activate() {
    if (!editor_.TakeReloadPending()) return;
    // Changes that could not be saved are shown again rather than the file, which lacks them.
    if (editor_.RestoreUnsaved()) {
        Render();
        return;
    }
    GrabInfo();
}

void frmTemp::GrabInfo(std::function<void()> done) {
    auto finish = [this, done = std::move(done)](PageReading reading) {
        editor_.ShowModel();
        Render();
        headingsRead_.emit(model_.Headings);
        editor_.NoteReading(reading, WB_ ? WB_->PagePath() : std::string());
        if (done) done();
    };
    if (!WB_) {
        finish(PageReading::Read);
        return;
    }
    WB_->Read(model_, std::move(finish));
}

void frmTemp::Open(std::function<void()> back) {
    back_ = std::move(back);
    // Done may have left the focus in a box that has been emptied since: start without one.
    pendingBox_ = nullptr;
    unset_focus();
    editor_.PrepareOpening();
    Render();
    auto showEditor = [this] {
        editor_.SetReloadPending();
        show();
        present();
        // Without a window manager the window may never report itself active: read now.
        Activate();
    };
    if (WB_)
        WB_->Reload(showEditor);
    else
        showEditor();
}

bool frmTemp::AddSite(const std::string& name, const std::string& address) {
    const bool added = editor_.AddSite(name, address);
    Render();
    return added;
}

void frmTemp::ShowGrabbed() {
    // The popup read the file into the model: the model is the file's again.
    editor_.NoteReading(PageReading::Read, {});
    editor_.ShowModel();
    Render();
}

void frmTemp::ShowAdded(const AddSiteOutcome& outcome) {
    if (!outcome.added) return;
    editor_.ShowAdded(outcome.category, outcome.site);
    Render();
}

void frmTemp::OnCategoryClicked(int category) {
    if (rendering_ || !optList[category].get_active()) return;
    if (CommitPendingBox()) {
        const int before = editor_.CurrentCategory();
        editor_.ChooseCategory(category);
        // Another category empties the name and address boxes after their check has passed:
        // the focus goes to the option, or leaving the emptied box later would refuse it as
        // blank and keep the user there.
        Gtk::Entry* box = FocusedBox();
        if (category != before && (box == &txtName || box == &txtURL)) {
            pendingBox_ = nullptr;
            optList[category].grab_focus();
        }
    }
    Render();
}

void frmTemp::OnColorToggled(int option) {
    if (rendering_ || !optColor[option].get_active()) return;
    if (!CommitPendingBox()) {
        CloseChooser();
        return;
    }
    Picture1.grab_focus();
    chooser_ = std::make_unique<frmBgColor>(
        *this, model_, TargetOf(option), [this] { CloseChooser(); }, &optColor[0]);
    chooser_->show();
}

void frmTemp::CloseChooser() {
    rendering_ = true;
    optColorNone_.set_active(true);
    rendering_ = false;
    // The chooser calls this from its own handler: it goes once that handler has returned.
    if (chooser_) {
        chooser_->hide();
        DestroyLater(std::move(chooser_));
    }
}

void frmTemp::OnSiteSelected(int category) {
    if (rendering_) return;
    int index = -1;
    if (auto iter = lstURL[category].get_selection()->get_selected()) index = stores_[category]->get_path(iter).front();
    // The selection also moves by keyboard, without the button press that checks the box left
    // behind: check it here, before the boxes show the new entry. Refused, Render puts the old
    // selection back and the box keeps the focus.
    if (!CommitPendingBox()) {
        Render();
        return;
    }
    editor_.ClickSite(category, index);
    Render();
}

void frmTemp::OnDelete(int category) {
    if (!CommitPendingBox()) return;
    editor_.DeleteSite(category);
    Render();
}

void frmTemp::OnAdd(int category) {
    if (!CommitPendingBox()) return;
    editor_.SetCurrentCategory(category);
    AddSite("", "");
}

void frmTemp::OnDone() {
    if (!CommitPendingBox()) return;
    editor_.Done();
    pendingBox_ = nullptr;
    hide();
    auto back = std::move(back_);
    back_ = nullptr;
    if (back) back();
    editor_.ResetAfterClose();
    Render();
}

}  // namespace quorvel
