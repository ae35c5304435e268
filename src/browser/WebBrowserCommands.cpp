// The browser's commands on its page: printing, the editing commands, its source, the inspector
// and the page's menu.
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "browser/FileNames.h"
#include "browser/PageSource.h"
#include "browser/WebBrowser.h"
#include "common/I18n.h"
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

namespace {

struct SourceRequest {
    WebBrowser::SourceRead done;
    std::string address;
    std::string charset;
};

// The character set the server named for the resource, or "".
std::string CharsetOf(WebKitWebResource* resource) {
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    if (!headers) return "";
    GHashTable* params = nullptr;
    if (!soup_message_headers_get_content_type(headers, &params)) return "";
    const char* charset = params ? static_cast<const char*>(g_hash_table_lookup(params, "charset")) : nullptr;
    std::string result = charset ? charset : "";
    if (params) g_hash_table_destroy(params);
    return result;
}

}  // namespace

void WebBrowser::ReadPageSource(SourceRead done) {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view_.get());
    const std::string address = LocationURL();
    if (!resource) {
        Glib::signal_idle().connect_once(sigc::track_obj([done, address] { done(address, std::nullopt); }, *this));
        return;
    }
    auto* request = new SourceRequest{std::move(done), address, CharsetOf(resource)};
    webkit_web_resource_get_data(
        resource, sourceReads_.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<SourceRequest> request(static_cast<SourceRequest*>(data));
            gsize length = 0;
            g_autoptr(GError) error = nullptr;
            g_autofree guchar* bytes =
                webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the browser has gone
            if (!bytes) {
                request->done(request->address, std::nullopt);
                return;
            }
            request->done(
                request->address,
                PageSourceText(std::string_view(reinterpret_cast<const char*>(bytes), length), request->charset));
        },
        request);
}

void WebBrowser::ShowInspector() { webkit_web_inspector_show(webkit_web_view_get_inspector(view_.get())); }

bool WebBrowser::InspectorShown() const {
    return webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(view_.get())) != nullptr;
}

gboolean WebBrowser::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit) {
    // "View Page Source" beside the engine's own items, as the window's command (and its key);
    // not over a link, an image or an editable field, whose menus are about those.
    const auto context = webkit_hit_test_result_get_context(hit);
    if (context & (WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK | WEBKIT_HIT_TEST_RESULT_CONTEXT_IMAGE |
                   WEBKIT_HIT_TEST_RESULT_CONTEXT_MEDIA | WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE |
                   WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION))
        return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_.get()));
    GAction* action = G_IS_ACTION_MAP(top) ? g_action_map_lookup_action(G_ACTION_MAP(top), "view-source") : nullptr;
    if (!action) return FALSE;
    // Before "Inspect Element", which the engine puts last.
    const guint count = webkit_context_menu_get_n_items(menu);
    guint at = count;
    for (guint i = 0; i < count; ++i) {
        WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, i);
        if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) at = i;
    }
    webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_gaction(action, _("View Page _Source"), nullptr),
                               static_cast<gint>(at));
    return FALSE;
}

}  // namespace quorvel
