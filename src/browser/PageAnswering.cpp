#include "browser/PageAnswering.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>

namespace quorvel {

namespace {
// How long after the user's answer a page that still does not answer is taken for one that has
// stopped: the engine's own time for its pages to answer.
constexpr unsigned kAnswerGraceMs = 3000;
// Pages whose processes ended within this time of each other ended together.
constexpr gint64 kEndedTogetherUs = 2 * G_USEC_PER_SEC;
// The engine's dialog inside the page for a script's alert, confirm or prompt.
constexpr const char* kEngineScriptDialog = "WebKitScriptDialogImpl";
}  // namespace

PageAnswering::PageAnswering(WebKitWebView* view, PageAnswering* sharing)
    : view_(view),
      group_(sharing ? sharing->group_ : std::make_shared<Group>()) {
    group_->members.push_back(this);
    handlers_.Connect<&PageAnswering::OnResponsive>(view, "notify::is-web-process-responsive", this);
    handlers_.Connect<&PageAnswering::OnChildRemoved>(view, "remove", this);
    bar_.signal_stop().connect([this] { webkit_web_view_terminate_web_process(view_); });
}

PageAnswering::~PageAnswering() { std::erase(group_->members, this); }

bool PageAnswering::Responsive() const { return webkit_web_view_get_is_web_process_responsive(view_); }

bool PageAnswering::ShowsScriptDialog() const {
    bool shown = false;
    gtk_container_forall(
        GTK_CONTAINER(view_),
        [](GtkWidget* child, gpointer found) {
            if (g_strcmp0(G_OBJECT_TYPE_NAME(child), kEngineScriptDialog) == 0) *static_cast<bool*>(found) = true;
        },
        &shown);
    return shown;
}

bool PageAnswering::WaitingForUser() const {
    // The process of a page that waits for the user waits with it, whichever of its pages asks.
    return std::any_of(group_->members.begin(), group_->members.end(), [](const PageAnswering* member) {
        return member->userWaits_ > 0 || member->ShowsScriptDialog();
    });
}

bool PageAnswering::Answering() const { return Responsive() || WaitingForUser(); }

void PageAnswering::UserWaitBegins() {
    ++userWaits_;
    for (PageAnswering* member : group_->members) member->ShowBar(false);
}

void PageAnswering::UserWaitEnded() {
    if (userWaits_ > 0) --userWaits_;
    RecheckAnswering();
}

void PageAnswering::RecheckAnswering() {
    // Requests made meanwhile (a navigation, a click) reach the page only now; it is given the
    // engine's time to answer them before it counts as stopped.
    for (PageAnswering* member : group_->members) {
        member->answerCheck_.disconnect();
        member->answerCheck_ =
            Glib::signal_timeout().connect(sigc::mem_fun(*member, &PageAnswering::CheckAnswer), kAnswerGraceMs);
    }
}

bool PageAnswering::CheckAnswer() {
    ShowBar(!Answering());
    return false;
}

void PageAnswering::ProcessEnded() {
    ShowBar(false);
    endedAt_ = g_get_monotonic_time();
}

std::size_t PageAnswering::OthersEndedWithIt() const {
    return static_cast<std::size_t>(
        std::count_if(group_->members.begin(), group_->members.end(), [this](const PageAnswering* member) {
            return member != this && member->endedAt_ != 0 && std::abs(member->endedAt_ - endedAt_) <= kEndedTogetherUs;
        }));
}

std::size_t PageAnswering::OthersNotAnswering() const {
    return static_cast<std::size_t>(
        std::count_if(group_->members.begin(), group_->members.end(),
                      [this](const PageAnswering* member) { return member != this && !member->Responsive(); }));
}

void PageAnswering::ShowBar(bool show) {
    if (show) {
        bar_.Show(OthersNotAnswering());
    } else {
        bar_.Hide();
    }
}

void PageAnswering::OnResponsive(WebKitWebView*, GParamSpec*) { ShowBar(!Answering()); }

void PageAnswering::OnChildRemoved(GtkContainer*, GtkWidget* child) {
    // The engine's dialog in the page has closed.
    if (g_strcmp0(G_OBJECT_TYPE_NAME(child), kEngineScriptDialog) == 0) RecheckAnswering();
}

}  // namespace quorvel
