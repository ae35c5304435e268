#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "browser/NotAnsweringBar.h"
#include "common/SignalHandlers.h"

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// Whether a page's web process answers, and the bar that offers to stop it when it does not. A
// page that waits for the user (its question whether to leave it, a script's alert, confirm or
// prompt, its print dialog) is answering, and so is every page that shares its process: a page
// opened from another may be shown by the opener's process.
class PageAnswering : public sigc::trackable {
public:
    // view: the page watched, which outlives this. sharing: the watch of the page whose process
    // view may share (its opener's), or nullptr for a process of its own.
    PageAnswering(WebKitWebView* view, PageAnswering* sharing);
    ~PageAnswering();
    PageAnswering(const PageAnswering&) = delete;
    PageAnswering& operator=(const PageAnswering&) = delete;

    // The view with the bar above it (see NotAnsweringBar::Area).
    Gtk::Widget& Area(Gtk::Widget& viewWidget) { return bar_.Area(viewWidget); }
    [[nodiscard]] bool Answering() const;
    [[nodiscard]] bool WaitingForUser() const;
    [[nodiscard]] bool BarShown() const { return bar_.Shown(); }

    // A wait for the user begins or ends here (the leave question, the print dialog; the
    // engine's own dialogs in the page are seen as they are shown). After it, a page still not
    // answering is offered to be stopped once it has had the engine's time to answer.
    void UserWaitBegins();
    void UserWaitEnded();

    // The page's process has ended: the bar goes.
    void ProcessEnded();
    // How many other pages of the process ended together with this one.
    [[nodiscard]] std::size_t OthersEndedWithIt() const;

private:
    struct Group {
        std::vector<PageAnswering*> members;
    };
    void OnResponsive(WebKitWebView* view, GParamSpec* property);
    void OnChildRemoved(GtkContainer* view, GtkWidget* child);
    void RecheckAnswering();
    bool CheckAnswer();
    void ShowBar(bool show);
    [[nodiscard]] bool Responsive() const;
    [[nodiscard]] bool ShowsScriptDialog() const;
    [[nodiscard]] std::size_t OthersNotAnswering() const;

    WebKitWebView* view_;
    std::shared_ptr<Group> group_;
    int userWaits_ = 0;
    sigc::connection answerCheck_;
    gint64 endedAt_ = 0;  // when its process ended
    NotAnsweringBar bar_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
