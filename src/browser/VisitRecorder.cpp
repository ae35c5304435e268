#include "browser/VisitRecorder.h"

#include "browser/WebBrowser.h"
#include "history/History.h"
#include "history/HistoryRules.h"

namespace quorvel {

VisitRecorder::VisitRecorder(WebBrowser& browser, History* history) : browser_(browser), history_(history) {
    if (!history_) return;
    connections_.push_back(browser_.signal_page_committed().connect(sigc::mem_fun(*this, &VisitRecorder::OnCommitted)));
    connections_.push_back(browser_.signal_title_changed().connect(sigc::mem_fun(*this, &VisitRecorder::OnTitle)));
    // A page whose title is the last page's raises no change of title: its end tells it.
    connections_.push_back(browser_.signal_document_complete().connect([this](const std::string&) { OnTitle(); }));
}

VisitRecorder::~VisitRecorder() {
    for (auto& connection : connections_) connection.disconnect();
}

void VisitRecorder::OnCommitted(const std::string& address, bool ownPage) {
    recorded_.clear();
    title_.clear();
    if (!ShouldRecordVisit({address, true, true, ownPage ? LoadSource::OwnPage : LoadSource::Page})) return;
    // The title the view holds now may still be the last page's: the new one's comes after.
    history_->RecordVisit(address);
    recorded_ = address;
}

void VisitRecorder::OnTitle() {
    if (recorded_.empty()) return;
    // The title belongs to the document committed last, whatever address the window shows
    // meanwhile: a title often comes after the load, when the user may be on the way elsewhere.
    std::string title = browser_.DocumentTitle();
    if (title.empty() || title == title_) return;
    title_ = title;
    history_->SetTitle(recorded_, std::move(title));
}

}  // namespace quorvel
