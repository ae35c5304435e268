#include "browser/StatusBar.h"

#include <algorithm>

#include "browser/ClockText.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/Twips.h"

namespace quorvel {

StatusBar::StatusBar(const Twips& sizes) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
    sbPanel1.set_xalign(0);
    sbPanel1.set_ellipsize(Pango::ELLIPSIZE_END);
    sbPanel1.set_margin_start(4);
    sbPanel2.set_size_request(TwipsToPixels(sizes.panel2Width), -1);
    pBar.set_margin_start(TwipsToPixels(sizes.progressInset));
    pBar.set_valign(Gtk::ALIGN_CENTER);
    if (sizes.progressHeight > 0) pBar.set_size_request(-1, TwipsToPixels(sizes.progressHeight));
    pBar.set_no_show_all(true);
    sbPanel2.pack_start(pBar, Gtk::PACK_EXPAND_WIDGET);
    // A screen reader reads the panels' texts as labels of a status bar, and names the bar.
    SetAccessibleRole(*this, ATK_ROLE_STATUSBAR);
    SetAccessibleName(*this, _("Status bar"));
    SetAccessibleName(pBar, _("Page loading progress"));
    sbPanel3.set_size_request(TwipsToPixels(sizes.panel3Width), -1);
    set_size_request(-1, TwipsToPixels(sizes.height));
    pack_start(sbPanel1, Gtk::PACK_EXPAND_WIDGET);
    pack_start(downloads_, Gtk::PACK_SHRINK);
    downloads_.set_no_show_all(true);
    // The bar keeps its height: a button's usual padding would make it taller.
    compact_ = Gtk::CssProvider::create();
    compact_->load_from_data(
        "button { padding: 0; margin: 0; min-height: 0; min-width: 0; border-width: 0; }"
        "progressbar trough { min-width: 60px; }");
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    pack_start(sbPanel2, Gtk::PACK_SHRINK);
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    pack_start(sbPanel3, Gtk::PACK_SHRINK);
    UpdateClock();
    clock_ = Glib::signal_timeout().connect_seconds(sigc::track_obj(
                                                        [this] {
                                                            UpdateClock();
                                                            return true;
                                                        },
                                                        *this),
                                                    1);
}

// The timer's callback holds a bare this, so it must not outlive the bar. Disconnecting twice is
// harmless, so an earlier StopClock is fine.
StatusBar::~StatusBar() { StopClock(); }

void StatusBar::StopClock() { clock_.disconnect(); }

void StatusBar::SetStatusText(const std::string& text) {
    sbPanel1.set_text(text);
    // A long message (a failure's reason, a path) is cut at the panel's end: it is read whole on
    // hovering over it.
    sbPanel1.set_tooltip_text(text);
}

StatusBar::DownloadItem& StatusBar::AddDownloadItem(std::uint64_t id) {
    auto item = std::make_unique<DownloadItem>();
    item->id = id;
    // The name keeps room enough to be told from the other downloads' when the bar is short of it.
    item->label.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    item->label.set_width_chars(10);
    item->label.set_max_width_chars(28);
    item->progress.set_valign(Gtk::ALIGN_CENTER);
    item->progress.get_style_context()->add_provider(compact_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    item->progress.set_no_show_all(true);
    item->cmdCancel.set_image_from_icon_name("process-stop-symbolic", Gtk::ICON_SIZE_MENU);
    item->cmdCancel.set_relief(Gtk::RELIEF_NONE);
    item->cmdCancel.set_focus_on_click(false);
    item->cmdCancel.set_valign(Gtk::ALIGN_CENTER);
    item->cmdCancel.get_style_context()->add_provider(compact_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    item->cmdCancel.signal_clicked().connect([this, id] { cancelDownload_.emit(id); });
    item->box.pack_start(item->label, Gtk::PACK_SHRINK);
    item->box.pack_start(item->amount, Gtk::PACK_SHRINK);
    item->box.pack_start(item->progress, Gtk::PACK_SHRINK);
    item->box.pack_start(item->cmdCancel, Gtk::PACK_SHRINK);
    item->label.show();
    item->amount.show();
    item->cmdCancel.show_all();
    item->box.show();
    downloads_.pack_start(item->box, Gtk::PACK_SHRINK);
    downloadItems_.push_back(std::move(item));
    return *downloadItems_.back();
}

void StatusBar::ShowDownloads(const std::vector<ShownDownload>& downloads) {
    // Those that ended go; the others keep their widgets, so a pointer over a Cancel button
    // stays on it while the progress moves.
    std::erase_if(downloadItems_, [&](const std::unique_ptr<DownloadItem>& item) {
        const bool running =
            std::any_of(downloads.begin(), downloads.end(), [&](const ShownDownload& d) { return d.id == item->id; });
        if (!running) downloads_.remove(item->box);
        return !running;
    });
    for (const ShownDownload& shown : downloads) {
        auto it = std::find_if(downloadItems_.begin(), downloadItems_.end(),
                               [&](const auto& item) { return item->id == shown.id; });
        DownloadItem& item = it == downloadItems_.end() ? AddDownloadItem(shown.id) : **it;
        item.label.set_text(shown.name);
        item.amount.set_text(shown.amount);
        for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(&item.label), static_cast<Gtk::Widget*>(&item.amount),
                                  static_cast<Gtk::Widget*>(&item.progress)})
            part->set_tooltip_text(shown.text);
        // A screen reader reads the progress bar as the download it is.
        SetAccessibleName(item.progress, shown.text);
        const std::string cancel = Compose(_("Cancel the download of %1"), {shown.name});
        item.cmdCancel.set_tooltip_text(cancel);
        SetAccessibleName(item.cmdCancel, cancel);
        item.progress.set_visible(shown.percent >= 0);
        if (shown.percent >= 0) item.progress.set_fraction(std::min(shown.percent, 100.0) / 100.0);
    }
    downloads_.set_visible(!downloadItems_.empty());
}

void StatusBar::UpdateClock() {
    // Read afresh at each tick rather than counted up, so a late tick leaves no lasting error.
    g_autoptr(GDateTime) now = g_date_time_new_now_local();
    sbPanel3.set_text(ClockText(now));
}

}  // namespace quorvel
