#pragma once

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

namespace quorvel {

class History;
class WebBrowser;

// Records in the history each page a browser window commits to showing, and its title once the
// page tells it. Our own pages (errors, ended pages) are never recorded, nor is their title
// given to the address they stand in for. The history writes on a worker of its own: nothing
// here waits for the disk.
class VisitRecorder {
public:
    // history may be null: nothing is recorded. Neither is owned; both outlive the recorder.
    VisitRecorder(WebBrowser& browser, History* history);
    ~VisitRecorder();
    VisitRecorder(const VisitRecorder&) = delete;
    VisitRecorder& operator=(const VisitRecorder&) = delete;

private:
    void OnCommitted(const std::string& address, bool ownPage);
    void OnTitle();

    WebBrowser& browser_;
    History* history_;
    std::string recorded_;  // the address of the page on view, when its visit was recorded
    std::string title_;     // the title last given for it
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
