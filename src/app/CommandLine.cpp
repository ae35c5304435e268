#include "app/CommandLine.h"

#include <gio/gio.h>

#include <string_view>
#include <vector>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

// The part of message that "%s" stands for in GLib's sentence format (as GLib translates it for
// the user's language, the language GOption wrote message in); empty when message is not one.
// Example: ("Unknown option -x", "Unknown option %s") gives "-x".
std::string ArgumentIn(std::string_view message, const char* format) {
    const std::string_view sentence = g_dgettext("glib20", format);
    const std::size_t at = sentence.find("%s");
    if (at == std::string_view::npos) return {};
    const std::string_view before = sentence.substr(0, at);
    const std::string_view after = sentence.substr(at + 2);
    if (message.size() <= before.size() + after.size() || !message.starts_with(before) || !message.ends_with(after))
        return {};
    return std::string(message.substr(before.size(), message.size() - before.size() - after.size()));
}

// What was wrong with a command line GOption refused, in the program's words where it has them;
// GOption's own sentence (in the user's language) for anything else.
std::string RefusalOf(const GError* error) {
    if (g_error_matches(error, G_OPTION_ERROR, G_OPTION_ERROR_UNKNOWN_OPTION)) {
        if (const std::string option = ArgumentIn(error->message, "Unknown option %s"); !option.empty())
            return Compose(_("unknown option '%1'"), {option});
    } else if (g_error_matches(error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE)) {
        const std::string option = ArgumentIn(error->message, "Missing argument for %s");
        if (option == "--screenshot") return _("option '--screenshot' needs a file name");
        if (option == "--gapplication-app-id") return _("option '--gapplication-app-id' needs an id");
    }
    return error->message;
}

// What GOption fills in; the desktop actions in the order given, for a clash to name them so.
struct Given {
    gboolean help = FALSE;
    gboolean version = FALSE;
    gboolean clear = FALSE;
    gchar* screenshot = nullptr;
    gchar* appId = nullptr;
    gchar** rest = nullptr;
    std::vector<std::string> windowOptions;
    ~Given() {
        g_free(screenshot);
        g_free(appId);
        g_strfreev(rest);
    }
};

gboolean WindowOption(const gchar* name, const gchar*, gpointer given, GError**) {
    static_cast<Given*>(given)->windowOptions.emplace_back(name);
    return TRUE;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const auto fail = [&line](std::string message) {
        line.action = CommandLine::Action::Error;
        line.error = std::move(message);
        return line;
    };
    Given given;
    // File names and the id as bytes: an address in another encoding than the locale's is still
    // a file name, and an id that is not ASCII is refused below rather than by a conversion.
    const GOptionEntry entries[] = {
        {"help", 'h', G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &given.help, nullptr, nullptr},
        {"version", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &given.version, nullptr, nullptr},
        {"screenshot", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_FILENAME, &given.screenshot, nullptr, nullptr},
        {"search", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, reinterpret_cast<gpointer>(&WindowOption), nullptr,
         nullptr},
        {"edit-home-page", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, reinterpret_cast<gpointer>(&WindowOption),
         nullptr, nullptr},
        {"clear-website-data", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &given.clear, nullptr, nullptr},
        // GApplication's own name for it, which GApplication would take only to warn of an id it
        // cannot use and run under its own: here the id is checked first.
        {"gapplication-app-id", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_FILENAME, &given.appId, nullptr, nullptr},
        {G_OPTION_REMAINING, 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_FILENAME_ARRAY, &given.rest, nullptr, nullptr},
        {nullptr, 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    g_autoptr(GOptionContext) context = g_option_context_new(nullptr);
    // GOption's help would be a list of its own making, printed before the program could say a word.
    g_option_context_set_help_enabled(context, FALSE);
    GOptionGroup* group = g_option_group_new(nullptr, nullptr, nullptr, &given, nullptr);
    g_option_group_add_entries(group, entries);
    g_option_context_set_main_group(context, group);
    std::vector<const gchar*> argv{"quorvel"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    g_auto(GStrv) strv = g_strdupv(const_cast<gchar**>(argv.data()));
    g_autoptr(GError) error = nullptr;
    if (!g_option_context_parse_strv(context, &strv, &error)) return fail(RefusalOf(error));

    if (given.appId) {
        line.appId = given.appId;
        if (!g_application_id_is_valid(given.appId))
            return fail(Compose(_("'%1' is not an application id (such as org.example.Name)"), {line.appId}));
    }
    if (given.screenshot) {
        line.screenshot = given.screenshot;
        if (line.screenshot.empty()) return fail(_("option '--screenshot' needs a file name"));
    }
    for (gchar** arg = given.rest; arg && *arg; ++arg) line.addresses.emplace_back(*arg);
    std::string actionOption;  // the option that set windowAction, as given
    for (const std::string& option : given.windowOptions) {
        if (!actionOption.empty() && option != actionOption)
            return fail(Compose(_("options '%1' and '%2' cannot be used together"), {actionOption, option}));
        actionOption = option;
    }
    if (!actionOption.empty()) line.windowAction = actionOption == "--search" ? kSearchAction : kEditHomePageAction;
    // The window opens in the running copy, which would be brought to the front for an address
    // afterwards and hide it: one or the other.
    if (!actionOption.empty() && !line.addresses.empty())
        return fail(Compose(_("option '%1' takes no address"), {actionOption}));
    if (given.help) {
        line.action = CommandLine::Action::Help;
    } else if (given.version) {
        line.action = CommandLine::Action::Version;
    } else if (given.clear) {
        // Clearing starts no browser: an address or a picture would be silently dropped.
        if (!line.addresses.empty() || !line.screenshot.empty())
            return fail(_("option '--clear-website-data' takes no address and no --screenshot"));
        if (!actionOption.empty())
            return fail(
                Compose(_("options '%1' and '%2' cannot be used together"), {"--clear-website-data", actionOption}));
        line.action = CommandLine::Action::ClearWebsiteData;
    }
    return line;
}

std::string UsageMessage(const std::string& error) {
    return Compose(_("quorvel: %1\nTry 'quorvel --help' for more information.\n"), {error});
}

std::string CommandLineHelp() {
    return _(
        "Usage: quorvel [OPTION...] [ADDRESS...]\n"
        "A web browser built around a curated directory of web sites.\n"
        "\n"
        "  -h, --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "      --screenshot FILE  start as usual, write a PNG picture of the main window to FILE\n"
        "                         once the start page has loaded, and close\n"
        "      --search           open the directory search in the running Quorvel (which\n"
        "                         starts first when it is not running)\n"
        "      --edit-home-page   open the home page editor in the running Quorvel (which\n"
        "                         starts first when it is not running)\n"
        "      --clear-website-data\n"
        "                         remove the cookies, cache and other website data Quorvel\n"
        "                         keeps, say what was removed, and exit (not while Quorvel runs)\n"
        "      --gapplication-app-id ID\n"
        "                         run under the application id ID instead of Quorvel's own,\n"
        "                         apart from a copy running under another id\n"
        "\n"
        "An ADDRESS is an http:, https: or file: address, or a local file, relative to the\n"
        "current folder; the first one opens in the main window once that has loaded.\n"
        "Only one copy runs at a time: when Quorvel is already running, the running window\n"
        "comes to the front and opens the address, and this start ends.\n");
}

}  // namespace quorvel
