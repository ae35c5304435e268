#include "search/frmSearch.h"

#include <glib.h>
#include <pango/pango.h>

#include <array>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "common/I18n.h"
#include "common/Utf8.h"
#include "platform/Accessible.h"
#include "platform/FormStyle.h"
#include "platform/Twips.h"
#include "platform/WindowLifetime.h"
#include "search/ResultListModel.h"

namespace quorvel {
namespace {

constexpr const char* kCaption = N_("Quorvel - Categories/Sites Search");
constexpr const char* kColumnHeader = N_("Search Results - (Double Click to go to site)");
constexpr const char* kLabel1 =
    N_("Checking these boxes will return sites that have earned a coveted \"Preferred\" status or are a valued "
       "Sponsor.\n(Search Text may be left blank if either box is checked.)");
// Design geometry, in twips.
constexpr int kClientWidth = 5685;
constexpr int kClientHeight = 6345;
constexpr int kListWidth = 5685;
// The list takes what the controls leave of the client area (its design height, 2640 twips, in
// English); longer texts of a translation take from it down to this before the window grows.
constexpr int kListMinimumHeight = 1500;

// Between two checks of the clock during a scan.
constexpr std::size_t kNodesPerStep = 4096;

}  // namespace

// Binds the engine's notifications to the window's controls. Label texts are held back and
// painted when the window returns to its main loop between two slices of the scan, or before a
// message box, so that tens of thousands of label changes cost a few repaints.
class frmSearch::Progress : public DialogsSearchProgress {
public:
    explicit Progress(frmSearch& form) : DialogsSearchProgress(form.services_.dialogs), form_(form) {}

    void SetBusy(bool busy) override {
        auto cursor = busy ? Gdk::Cursor::create(form_.get_display(), "wait") : Glib::RefPtr<Gdk::Cursor>();
        if (auto window = form_.get_window()) window->set_cursor(cursor);
        if (Gtk::Window* owner = form_.get_transient_for()) {
            if (auto window = owner->get_window()) window->set_cursor(cursor);
        }
        if (busy) twipsPerPixel_ = TwipsPerPixel();
    }
    void SetFoundLabel(const FoundLabel& label) override {
        found_ = label;
        dirty_ = true;
    }
    void SetScanLabel(const ScanLabel& label) override {
        scan_ = label;
        dirty_ = true;
    }
    void SetWithinResultsAvailable(bool available) override {
        if (available != form_.optWithin.get_sensitive()) form_.optWithin.set_sensitive(available);
    }
    void SelectFullScope() override { form_.optNormal.set_active(true); }
    void SetResultColumnWidth(int twips) override {
        form_.column_.set_fixed_width(std::max(1, static_cast<int>(std::lround(twips / twipsPerPixel_))));
    }
    int ResultListWidthTwips() override {
        const int pixels = form_.lvwMainScroll.get_allocated_width();
        return pixels > 1 ? static_cast<int>(std::lround(pixels * twipsPerPixel_)) : kListWidth;
    }
    // The sum of each character's advance in the list's font. Measuring every title with a
    // layout of its own would cost more than the whole scan; kerning is left out, which the
    // column's margin more than covers.
    int TitleWidthTwips(std::string_view title) override {
        if (!layout_) {
            layout_ = form_.lvwMain.create_pango_layout("");
            ascii_.fill(-1);
        }
        long units = 0;
        for (std::size_t i = 0; i < title.size();) {
            const char32_t c = utf8::NextCodePoint(title, i);
            int& advance = c < 128 ? ascii_[c] : others_.try_emplace(c, -1).first->second;
            if (advance < 0) advance = Measure(c);
            units += advance;
        }
        return static_cast<int>(std::lround(static_cast<double>(units) / PANGO_SCALE * twipsPerPixel_));
    }
    // A window unloaded meanwhile, even while the question is up, stops its search.
    // The list shows the matches found so far when a question or message comes up, and goes on
    // showing them while the search goes on.
    bool AskContinue() override {
        Flush();
        if (form_.closing_) return false;
        form_.ShowResults();
        const bool yes = DialogsSearchProgress::AskContinue();
        return yes && !form_.closing_;
    }
    void ShowMessage(SearchMessage message) override {
        Flush();
        if (form_.closing_) return;
        form_.ShowResults();
        DialogsSearchProgress::ShowMessage(message);
    }

    void Flush() {
        if (!dirty_) return;
        dirty_ = false;
        form_.lblFound.set_text(found_.Text());
        form_.lblScan.set_text(scan_.Text());
    }

private:
    int Measure(char32_t c) {
        layout_->set_text(Glib::ustring(1, static_cast<gunichar>(c)));
        int width = 0, height = 0;
        layout_->get_size(width, height);
        return width;
    }

    frmSearch& form_;
    FoundLabel found_;
    ScanLabel scan_;
    bool dirty_ = false;
    double twipsPerPixel_ = 15.0;
    Glib::RefPtr<Pango::Layout> layout_;
    std::array<int, 128> ascii_{};
    std::unordered_map<char32_t, int> others_;
};

SearchWindowSlot::SearchWindowSlot(std::chrono::milliseconds sliceLength) : sliceLength_(sliceLength) {}

SearchWindowSlot::~SearchWindowSlot() { Unload(); }

frmSearch& SearchWindowSlot::ShowFor(Gtk::Window* owner, Services& services, const DirectoryTree& tree,
                                     OpenAddress openInMainPane) {
    if (!form_) form_ = std::make_unique<frmSearch>(*this, services, tree, std::move(openInMainPane), sliceLength_);
    form_->ShowOver(owner, tree);
    return *form_;
}

void SearchWindowSlot::Unload() {
    std::unique_ptr<frmSearch> form = std::move(form_);
    if (!form) return;
    form->Unload();
    DestroyLater(std::move(form));
}

frmSearch::frmSearch(SearchWindowSlot& owner, Services& services, const DirectoryTree& tree, OpenAddress openInMainPane,
                     std::chrono::milliseconds sliceLength)
    : owner_(owner),
      services_(services),
      tree_(&tree),
      openInMainPane_(std::move(openInMainPane)),
      sliceLength_(sliceLength) {
    progress_ = std::make_unique<Progress>(*this);
    set_title(_(kCaption));
    SetAccessibleRole(*this, ATK_ROLE_DIALOG);
    set_position(Gtk::WIN_POS_CENTER);
    // A dialog-type window gets no maximize button from the window manager, and with a fixed
    // size nothing in it needs to follow a resize.
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_resizable(false);
    // The window's design size holds its controls at a dialog font of 8 points, as the other
    // small forms have it.
    ApplyFormStyle(*this, "frmSearch");
    BuildLayout();

    Toolbar1Button[3].signal_clicked().connect(sigc::mem_fun(*this, &frmSearch::RunSearchCommand));
    Toolbar1Button[4].signal_clicked().connect(sigc::mem_fun(*this, &frmSearch::GoToSite));
    cmdSearch.signal_clicked().connect(sigc::mem_fun(*this, &frmSearch::RunSearchCommand));
    cmdCancel.signal_clicked().connect(sigc::mem_fun(*this, &frmSearch::Close));
    txtSearch.signal_activate().connect(sigc::mem_fun(*this, &frmSearch::RunSearchCommand));
    txtSearch.signal_focus_out_event().connect([this](GdkEventFocus*) {
        // GTK has already let go of the box when the focus moves to another control, but not
        // when the whole window loses the focus; only the first counts as leaving the box.
        if (get_focus() != &txtSearch) TidySearchText();
        return false;
    });
    lvwMain.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        if (auto model = lvwMain.get_model()) OpenAddressOf(model->get_iter(path));
    });
    show_all();
}

frmSearch::~frmSearch() {
    slice_.disconnect();
    lvwMain.unset_model();
    if (Searching()) {
        // Unloaded in the middle of a search (shut-down): give back the input and the cursor.
        lblFound.remove_modal_grab();
        progress_->SetBusy(false);
    }
}

void frmSearch::BuildLayout() {
    Text1.set_text(_("Enter search text below:\n(search on site name & URL)"));
    Text1.set_xalign(0);
    Text1.set_margin_start(2);

    // Buttons 1 to 3 carry neither caption nor command; they stay in the bar, out of sight.
    for (int i = 0; i < 3; ++i) {
        Toolbar1Button[i].set_no_show_all(true);
        Toolbar1.append(Toolbar1Button[i]);
    }
    Toolbar1Button[3].set_label(_("Search"));
    Toolbar1Button[3].set_icon_name("edit-find");
    Toolbar1Button[3].set_tooltip_text(_("Search Sites"));
    Toolbar1Button[4].set_label(_("Go to Site"));
    Toolbar1Button[4].set_icon_name("go-jump");
    Toolbar1Button[4].set_tooltip_text(_("Open Selected Site"));
    MakeToolButtonReachable(Toolbar1Button[3]);
    MakeToolButtonReachable(Toolbar1Button[4]);
    // Not "Search" as the button beside the box is, which searches the tidied text.
    if (Gtk::Widget* inner = Toolbar1Button[3].get_child()) SetAccessibleName(*inner, _("Search Sites"));
    Toolbar1.append(Toolbar1Button[3]);
    Toolbar1.append(Toolbar1Button[4]);
    Toolbar1.set_toolbar_style(Gtk::TOOLBAR_BOTH_HORIZ);
    Toolbar1.set_show_arrow(false);
    Toolbar1Button[3].set_is_important(true);
    Toolbar1Button[4].set_is_important(true);
    topRow_.pack_start(Text1, Gtk::PACK_SHRINK);
    topRow_.pack_end(Toolbar1, Gtk::PACK_SHRINK);

    lvwMain.set_headers_visible(true);
    column_.set_title(_(kColumnHeader));
    auto* renderer = Gtk::make_managed<Gtk::CellRendererText>();
    column_.pack_start(*renderer, true);
    column_.add_attribute(*renderer, "text", 0);
    // Fixed sizes let the view take a list of thousands of rows without measuring each one.
    column_.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column_.set_fixed_width(TwipsToPixels(kListWidth));
    lvwMain.append_column(column_);
    lvwMain.set_fixed_height_mode(true);
    lvwMain.set_enable_search(false);
    SetAccessibleName(lvwMain, column_.get_title());
    SetAccessibleName(txtSearch, _("Search text"), Text1.get_text());
    txtSearch.set_size_request(-1, TwipsToPixels(300));
    lvwMainScroll.add(lvwMain);
    lvwMainScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    lvwMainScroll.set_shadow_type(Gtk::SHADOW_IN);
    NameScrollPane(lvwMainScroll, column_.get_title());
    lvwMainScroll.set_size_request(-1, TwipsToPixels(kListMinimumHeight));

    Frame1.set_label(_("Search Options"));
    optNormal.set_label(_("Search all Categories/Sites"));
    optWithin.set_label(_("Search within Results"));
    optWithin.join_group(optNormal);
    optNormal.set_active(true);
    optWithin.set_sensitive(false);
    Label1.set_text(_(kLabel1));
    Label1.set_line_wrap(true);
    Label1.set_max_width_chars(60);
    Label1.set_xalign(0);
    chkSponsor.set_label(_("Sponsored Sites (*S)"));
    chkPref.set_label(_("Preferred Sites (*P)"));
    options_.set_column_spacing(12);
    options_.set_row_spacing(4);
    options_.set_border_width(6);
    options_.attach(optNormal, 0, 0);
    options_.attach(optWithin, 1, 0);
    options_.attach(Label1, 0, 1, 2, 1);
    options_.attach(chkSponsor, 0, 2);
    options_.attach(chkPref, 1, 2);
    Frame1.add(options_);

    Frame2.set_label(_("Search Summary"));
    lblFound.set_xalign(0);
    lblScan.set_xalign(0);
    // Room for the longest scan text, so that label changes never resize the window.
    lblFound.set_width_chars(30);
    lblScan.set_width_chars(30);
    searchImage_.set_from_icon_name("system-search", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    cancelImage_.set_from_icon_name("window-close", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    cmdSearch.set_label(_("Search"));
    cmdSearch.set_image(searchImage_);
    cmdSearch.set_image_position(Gtk::POS_TOP);
    cmdSearch.set_always_show_image(true);
    cmdCancel.set_label(_("Cancel"));
    cmdCancel.set_image(cancelImage_);
    cmdCancel.set_image_position(Gtk::POS_TOP);
    cmdCancel.set_always_show_image(true);
    summary_.set_column_spacing(8);
    summary_.set_row_spacing(8);
    summary_.set_border_width(6);
    lblFound.set_hexpand(true);
    summary_.attach(lblFound, 0, 0);
    summary_.attach(lblScan, 0, 1);
    summary_.attach(cmdSearch, 1, 0, 1, 2);
    summary_.attach(cmdCancel, 2, 0, 1, 2);
    Frame2.add(summary_);

    layout_.set_spacing(4);
    layout_.set_border_width(2);
    layout_.pack_start(topRow_, Gtk::PACK_SHRINK);
    layout_.pack_start(txtSearch, Gtk::PACK_SHRINK);
    layout_.pack_start(lvwMainScroll, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(Frame1, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame2, Gtk::PACK_SHRINK);
    // The client area of the design; a translation whose texts need more makes it larger.
    layout_.set_size_request(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    add(layout_);
    // A tree view without a model draws a blank header; an empty model keeps it on view.
    ShowResults();
    txtSearch.grab_focus();
}

void frmSearch::RunSearchCommand() {
    if (Searching() || closing_) return;
    criteria_ =
        SearchCriteria{txtSearch.get_text(), chkPref.get_active(), chkSponsor.get_active(),
                       optNormal.get_active() ? SearchScope::AllCategoriesAndSites : SearchScope::WithinResults};
    // The window takes no input while a search runs; the grab holds the pointer and the keyboard
    // handler below drops key presses, without greying the labels that report the progress.
    lblFound.add_modal_grab();
    BeginSearchCommand(*progress_);
    if (criteria_.scope == SearchScope::WithinResults) {
        narrowing_ = true;
        NarrowResults(criteria_, results_, *progress_);
        FinishSearch();
        return;
    }
    search_ = std::make_unique<DirectorySearch>(criteria_, *tree_, results_, *progress_);
    if (search_->Start()) {
        FinishSearch();
        return;
    }
    // The list has been emptied: the view gets a model of its own for this search, the one
    // step in which it lets go of the rows of the last search.
    ShowResults();
    progress_->Flush();
    slice_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &frmSearch::OnSearchSlice));
}

bool frmSearch::OnSearchSlice() {
    const auto until = std::chrono::steady_clock::now() + sliceLength_;
    do {
        if (search_->Step(kNodesPerStep)) {
            FinishSearch();
            return false;
        }
    } while (std::chrono::steady_clock::now() < until);
    progress_->Flush();
    return true;
}

void frmSearch::FinishSearch() {
    slice_.disconnect();
    search_.reset();
    narrowing_ = false;
    lblFound.remove_modal_grab();
    ShowResults();
    progress_->Flush();
    searchFinished_.emit();
}

void frmSearch::ShowResults() {
    if (model_ && model_->ShowAddedRows()) return;
    model_ = std::make_unique<ResultListModel>(results_);
    lvwMain.set_model(model_->model());
}

void frmSearch::GoToSite() {
    if (Searching()) return;
    auto row = lvwMain.get_selection()->get_selected();
    if (!row) {
        services_.dialogs.MsgBox(_("Please select a site to go to"), MsgButtons::OK, MsgIcon::Exclamation,
                                 _("No site selected"));
        return;
    }
    OpenAddressOf(row);
}

void frmSearch::OpenAddressOf(const Gtk::TreeModel::iterator& row) {
    if (!row || !openInMainPane_) return;
    std::string address;
    row->get_value(1, address);
    openInMainPane_(address);
}

void frmSearch::TidySearchText() {
    const Glib::ustring text = txtSearch.get_text();
    Glib::ustring tidy;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == Glib::ustring::npos) end = text.size();
        if (end > start) {
            if (!tidy.empty()) tidy += ' ';
            tidy += text.substr(start, end - start);
        }
        start = end + 1;
    }
    if (tidy != text) txtSearch.set_text(tidy);
}

void frmSearch::ShowOver(Gtk::Window* owner, const DirectoryTree& tree) {
    if (!Searching()) {
        tree_ = &tree;
        if (owner) {
            set_transient_for(*owner);
        } else {
            unset_transient_for();
        }
    }
    present();
}

void frmSearch::Unload() {
    closing_ = true;
    hide();
    // A scan waiting for its next slice ends here; one inside a message box stops once the box
    // is answered, and the window goes once that code has returned.
    slice_.disconnect();
    if (Searching()) {
        lblFound.remove_modal_grab();
        progress_->SetBusy(false);
    }
}

void frmSearch::Close() {
    if (Searching() || closing_) return;
    if (owner_.Instance() == this) owner_.Unload();
}

bool frmSearch::on_delete_event(GdkEventAny*) {
    Close();
    return true;
}

bool frmSearch::on_key_press_event(GdkEventKey* event) {
    if (Searching()) return true;
    return Gtk::Window::on_key_press_event(event);
}

}  // namespace quorvel
