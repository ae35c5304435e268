// The browser's commands on its page: printing and the editing commands.
#include <webkit2/webkit2.h>

#include <functional>

#include "browser/FileNames.h"
#include "browser/WebBrowser.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

void WebBrowser::ExecWB(OLECMDID command, OLECMDEXECOPT option) {
    switch (command) {
        case OLECMDID::Print: {
            g_autoptr(WebKitPrintOperation) operation = webkit_print_operation_new(view_.get());
            if (option == OLECMDEXECOPT::PromptUser) {
                RunPrintDialog(operation);
            } else {
                webkit_print_operation_print(operation);
            }
            break;
        }
        case OLECMDID::Cut: webkit_web_view_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_CUT); break;
        case OLECMDID::Copy: webkit_web_view_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_COPY); break;
        case OLECMDID::Paste: webkit_web_view_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_PASTE); break;
        case OLECMDID::SelectAll:
            webkit_web_view_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_SELECT_ALL);
            break;
    }
}

void WebBrowser::RunPrintDialog(WebKitPrintOperation* operation) {
    // Print to File writes into the user's folder for documents (the home folder without one),
    // named after the page; GTK's own default is "output" in the program's current folder. GTK 3
    // takes the folder as a path (it makes the file's address from it and the name).
    g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, PrintFolder().c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, PrintFileBaseName(DocumentTitle()).c_str());
    webkit_print_operation_set_print_settings(operation, settings);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_.get()));
    // The page (window.print()) waits until the dialog is answered.
    answering_.UserWaitBegins();
    // WebKit runs the dialog in a nested loop of its own.
    RunModal(
        [operation, top](const std::function<void()>& end) {
            webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
            end();
        },
        [this] { ClosePrintDialog(); });
    answering_.UserWaitEnded();
}

void WebBrowser::ClosePrintDialog() {
    // WebKit keeps the dialog to itself: it is the print dialog over this browser's window.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_.get()));
    const GType printDialog = g_type_from_name("GtkPrintUnixDialog");
    if (!GTK_IS_WINDOW(top) || printDialog == 0) return;
    g_autoptr(GList) windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* window = GTK_WINDOW(w->data);
        if (G_TYPE_CHECK_INSTANCE_TYPE(window, printDialog) &&
            gtk_window_get_transient_for(window) == GTK_WINDOW(top)) {
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        }
    }
}

}  // namespace quorvel
