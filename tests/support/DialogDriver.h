#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <utility>

#include <glibmm.h>

namespace quorvel::test {

// Calls answer on each dialog of type found among the toplevels until it returns true.
class DialogDriver {
public:
    // The type by name: GTK registers a dialog's type when it first makes one.
    DialogDriver(const char* typeName, std::function<bool(GtkWindow*)> answer)
        : typeName_(typeName),
          answer_(std::move(answer)) {
        timer_ = Glib::signal_timeout().connect([this] { return Tick(); }, 50);
    }
    ~DialogDriver() { timer_.disconnect(); }

private:
    bool Tick() {
        const GType type = g_type_from_name(typeName_);
        if (!type) return true;
        GList* windows = gtk_window_list_toplevels();
        bool done = false;
        for (GList* w = windows; w && !done; w = w->next) {
            if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                if (waiting_ == std::chrono::steady_clock::time_point{}) waiting_ = std::chrono::steady_clock::now();
                done = answer_(GTK_WINDOW(w->data));
                // A modal dialog left unanswered would hold the test for good: cancel it.
                if (!done && std::chrono::steady_clock::now() - waiting_ > std::chrono::seconds(20)) {
                    ADD_FAILURE() << "the dialog was left unanswered";
                    gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
                    done = true;
                }
                if (done) waiting_ = {};
            }
        }
        g_list_free(windows);
        return true;
    }
    const char* typeName_;
    std::chrono::steady_clock::time_point waiting_{};
    std::function<bool(GtkWindow*)> answer_;
    sigc::connection timer_;
};

}  // namespace quorvel::test
