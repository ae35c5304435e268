// Dependencies point one way: each folder of the sources includes only the folders below it.
// Two doors and the modal loop belong to one place each, and no window is kept in a static.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself. The directory tool uses both the directory and
// the search engine, so it sits above both. The history of visited pages sits below the browser,
// which records visits and asks for suggestions.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"common", {}},
    {"platform", {"common"}},
    {"directory", {"common", "platform"}},
    {"history", {"common", "platform"}},
    {"browser", {"common", "platform", "history"}},
    {"search", {"common", "platform", "directory", "history", "browser"}},
    {"homepage", {"common", "platform", "directory", "history", "browser"}},
    {"preferences", {"common", "platform", "directory", "history", "browser"}},
    {"about", {"common", "platform", "directory", "history", "browser"}},
    {"uninstall", {"common", "platform", "directory", "history", "browser"}},
    {"mainwindow",
     {"common", "platform", "directory", "history", "browser", "search", "homepage", "preferences", "about",
      "uninstall"}},
    {"app",
     {"common", "platform", "directory", "history", "browser", "search", "homepage", "preferences", "about",
      "uninstall", "mainwindow"}},
    {"tools", {"common", "platform", "directory", "search"}},
};

// The folder a source file belongs to: src/<folder>/..., or "tools" for everything under tools/.
std::string FolderOf(const fs::path& relative) {
    auto it = relative.begin();
    if (it == relative.end()) return "";
    const std::string top = it->string();
    if (top == "tools") return "tools";
    if (top != "src" || ++it == relative.end()) return "";
    return it->string();
}

// Calls each with every line of every source file under src/ and tools/ and the file's path
// relative to root.
void ForEachSourceLine(const fs::path& root, const std::function<void(const fs::path&, const std::string&)>& each) {
    for (const char* top : {"src", "tools"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const fs::path relative = fs::relative(entry.path(), root);
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) each(relative, line);
        }
    }
}

// Every include of a folder that the table does not allow, as "file -> folder/header".
std::vector<std::string> Violations(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([a-z]+)/([^"]+)")re");
    std::vector<std::string> found;
    ForEachSourceLine(root, [&found](const fs::path& relative, const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) return;
        const std::string folder = FolderOf(relative);
        const std::string target = m[1].str();
        if (target == folder || !kAllowed.count(target)) return;
        const auto allowed = kAllowed.find(folder);
        if (allowed == kAllowed.end() || !allowed->second.count(target)) {
            found.push_back(relative.string() + " -> " + target + "/" + m[2].str());
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Two doors that only one folder may open: WebKit (src/browser) and other programs
// (src/platform). Every use elsewhere, as "file: what".
std::vector<std::string> DoorsOpenedOutside(const fs::path& root) {
    struct Door {
        std::regex use;
        std::string owner;
    };
    static const std::vector<Door> kDoors = {
        {std::regex(R"re(^\s*#\s*include\s*[<"]webkit)re", std::regex::icase), "src/browser"},
        {std::regex(
             R"re(\b(g_spawn_\w+|Glib::spawn_\w+|g_app_info_launch\w*|g_subprocess_\w+|Gio::Subprocess|posix_spawn\w*|exec[lv]p?e?)\s*\()re"),
         "src/platform"},
    };
    std::vector<std::string> found;
    ForEachSourceLine(root, [&found](const fs::path& path, const std::string& line) {
        const std::string relative = path.generic_string();
        std::smatch m;
        for (const Door& door : kDoors) {
            if (relative.starts_with(door.owner + "/") || !std::regex_search(line, m, door.use)) continue;
            found.push_back(relative + ": " + m[0].str());
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(IncludeRules, OnlyTheBrowserUsesWebKitAndOnlyThePlatformStartsPrograms) {
    EXPECT_EQ(DoorsOpenedOutside(QUORVEL_SOURCE_DIR), std::vector<std::string>{});

    test::TempDir root;
    root.Write("src/browser/WebBrowser.cpp", "#include <webkit2/webkit2.h>\n");
    root.Write("src/platform/Launcher.cpp", "g_spawn_async(nullptr, args);\n");
    root.Write("src/homepage/Reader.cpp", "#include <webkit2/webkit2.h>\n#include \"browser/HiddenWebView.h\"\n");
    root.Write("src/mainwindow/Mail.cpp", "  if (!g_app_info_launch_default_for_uri(uri, nullptr, &e)) {}\n");
    root.Write("src/uninstall/Run.cpp", "Glib::spawn_async(\"\", argv);\nmy_spawn_count(1);\n");
    root.Write("tools/tool/main.cpp", "execvp (argv[0], argv);\n");
    EXPECT_EQ(DoorsOpenedOutside(root.path()),
              (std::vector<std::string>{"src/homepage/Reader.cpp: #include <webkit",
                                        "src/mainwindow/Mail.cpp: g_app_info_launch_default_for_uri(",
                                        "src/uninstall/Run.cpp: Glib::spawn_async(", "tools/tool/main.cpp: execvp ("}));
}

// The shipped program holds no test hook: no environment variable named for the tests changes
// what it does. Every such name in src/, as "file: name".
std::vector<std::string> TestHooksInTheProgram(const fs::path& root) {
    static const std::regex hook(R"re(\bQUORVEL_TEST\w*)re");
    std::vector<std::string> found;
    ForEachSourceLine(root, [&found](const fs::path& path, const std::string& line) {
        const std::string relative = path.generic_string();
        std::smatch m;
        if (relative.starts_with("src/") && std::regex_search(line, m, hook))
            found.push_back(relative + ": " + m[0].str());
    });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(IncludeRules, TheProgramReadsNoTestVariable) {
    EXPECT_EQ(TestHooksInTheProgram(QUORVEL_SOURCE_DIR), std::vector<std::string>{});

    test::TempDir root;
    root.Write("src/app/main.cpp", "if (const char* id = g_getenv(\"QUORVEL_TEST_APP_ID\")) options.appId = id;\n");
    root.Write("src/uninstall/UninstallMain.cpp", "  auto answer = Glib::getenv (\"QUORVEL_TESTING\");\n");
    root.Write("src/platform/AppFolder.cpp", "g_getenv(\"OTHER_QUORVEL_TEST\"); std::getenv(\"QUORVEL_TESTDIR\");\n");
    // The curators' tool is no part of the program; a name holding the words inside is no such name.
    root.Write("tools/tool/main.cpp", "g_getenv(\"QUORVEL_TEST_SERVER\");\n");
    root.Write("src/about/AboutBox.cpp", "g_getenv(\"XQUORVEL_TEST\");\n");
    EXPECT_EQ(TestHooksInTheProgram(root.path()),
              (std::vector<std::string>{"src/app/main.cpp: QUORVEL_TEST_APP_ID",
                                        "src/platform/AppFolder.cpp: QUORVEL_TESTDIR",
                                        "src/uninstall/UninstallMain.cpp: QUORVEL_TESTING"}));
}

// A modal loop that a session end cannot cancel keeps the program alive: every wait for a
// modal window goes through the lifetime rule's RunModal. Every loop run elsewhere, as "file: what".
std::vector<std::string> ModalLoopsOutside(const fs::path& root) {
    static const std::regex loop(R"re((\.|->)\s*run\s*\(\s*\)|\bg_main_loop_run\b|\bgtk_dialog_run\b)re");
    std::vector<std::string> found;
    ForEachSourceLine(root, [&found](const fs::path& path, const std::string& line) {
        const std::string relative = path.generic_string();
        std::smatch m;
        // A command-line tool under tools/ has no windows: its one loop is its main loop.
        if (!relative.starts_with("src/") || relative.starts_with("src/platform/WindowLifetime") ||
            !std::regex_search(line, m, loop)) {
            return;
        }
        found.push_back(relative + ": " + m[0].str());
    });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(IncludeRules, OnlyTheLifetimeRuleRunsAModalLoop) {
    EXPECT_EQ(ModalLoopsOutside(QUORVEL_SOURCE_DIR), std::vector<std::string>{});

    test::TempDir root;
    root.Write("src/platform/WindowLifetime.cpp", "g_main_loop_run(loop);\n");
    root.Write("src/platform/WindowLifetimeDialog.cpp", "response = dialog.run();\n");
    root.Write("src/about/frmAbout.cpp", "    box.run();\n");
    root.Write("src/preferences/frmPreferences.cpp", "loop->run ();\n");
    root.Write("src/browser/Print.cpp", "gtk_dialog_run(GTK_DIALOG(d));\n");
    root.Write("tools/tool/main.cpp", "g_main_loop_run(loop);\n");
    // The program's own main loop takes its command line; a name that merely ends in run is no loop.
    root.Write("src/app/main.cpp", "return app->run(argc, argv);\nRunModal(box);\nrerun();\n");
    EXPECT_EQ(ModalLoopsOutside(root.path()),
              (std::vector<std::string>{"src/about/frmAbout.cpp: .run()", "src/browser/Print.cpp: gtk_dialog_run",
                                        "src/preferences/frmPreferences.cpp: ->run ()"}));
}

// The windows belong to the objects that own them, which hand them on; a window kept in a static
// (or in a variable of a namespace) is one that any code can reach and none is sure to close.
// Every variable of static storage that holds a window or a list of windows, as "file: line".
std::vector<std::string> StaticWindowRegistries(const fs::path& root) {
    static const std::regex text(R"re("([^"\\]|\\.)*")re");
    static const std::regex window(
        R"re(\b(frm[A-Z]\w*|Gtk::(Window|Dialog|ApplicationWindow|MessageDialog|FileChooserDialog)|GtkWindow|GtkDialog)\b(?!\s*::))re");
    static const std::regex isStatic(R"re(\bstatic\b)re");
    static const std::regex notAVariable(R"re(^(class|struct|union|enum|namespace|using|typedef|template|friend)\b)re");
    std::vector<std::string> found;
    ForEachSourceLine(root, [&](const fs::path& path, const std::string& line) {
        const std::string relative = path.generic_string();
        if (!relative.starts_with("src/")) return;
        const std::string code = std::regex_replace(line.substr(0, line.find("//")), text, "\"\"");
        if (!std::regex_search(code, window)) return;
        // A declaration up to its first parenthesis that already has its end or its value is a
        // variable; one that goes on into parentheses is a function.
        const std::string head = code.substr(0, code.find('('));
        if (head.find_first_of("=;{") == std::string::npos) return;
        const bool atNamespaceLevel = !code.empty() && !std::isspace(static_cast<unsigned char>(code[0])) &&
                                      !std::regex_search(code, notAVariable);
        if (std::regex_search(code, isStatic) || atNamespaceLevel) {
            const std::size_t start = code.find_first_not_of(" \t");
            found.push_back(relative + ": " + code.substr(start));
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(IncludeRules, NoWindowIsKeptInAStatic) {
    EXPECT_EQ(StaticWindowRegistries(QUORVEL_SOURCE_DIR), std::vector<std::string>{});

    test::TempDir root;
    root.Write("src/search/frmSearch.cpp",
               "std::unique_ptr<frmSearch>& Slot() {\n    static std::unique_ptr<frmSearch> instance;\n"
               "    return instance;\n}\n");
    root.Write("src/browser/frmBrows.cpp",
               "    static auto* windows = new std::vector<std::unique_ptr<frmBrows>>;\n"
               "static frmBrows* Newest(); // a function\nstatic void Close(frmBrows& window) {\n"
               "    static int opened = Count(frmBrows::Live());\n");
    root.Write("src/app/Windows.cpp",
               "class frmMain;\nfrmMain* g_main = nullptr;\nstd::vector<Gtk::Window*> open;\n"
               "frmBrows& SecondaryWindows::OpenAddress(WebBrowser& related) {\n"
               "    frmBrows* window = nullptr;\n    static const char* kName = \"frmMain\";\n");
    root.Write("src/about/frmAbout.h",
               "class Owner {\n    std::vector<std::unique_ptr<frmAbout>> open_;\n"
               "    static inline frmAbout* shown_ = nullptr;\n    static GtkDialogs dialogs;\n};\n");
    root.Write("tools/tool/main.cpp", "static Gtk::Window* window;\n");
    EXPECT_EQ(StaticWindowRegistries(root.path()),
              (std::vector<std::string>{"src/about/frmAbout.h: static inline frmAbout* shown_ = nullptr;",
                                        "src/app/Windows.cpp: frmMain* g_main = nullptr;",
                                        "src/app/Windows.cpp: std::vector<Gtk::Window*> open;",
                                        "src/browser/frmBrows.cpp: static auto* windows = "
                                        "new std::vector<std::unique_ptr<frmBrows>>;",
                                        "src/search/frmSearch.cpp: static std::unique_ptr<frmSearch> instance;"}));
}

TEST(IncludeRules, TheSourcesIncludeOnlyFoldersBelowTheirOwn) {
    EXPECT_EQ(Violations(QUORVEL_SOURCE_DIR), std::vector<std::string>{});
}

TEST(IncludeRules, AnIncludeAgainstTheDirectionIsReported) {
    test::TempDir root;
    fs::create_directories(root.path() + "src/mainwindow");
    fs::create_directories(root.path() + "src/search");
    fs::create_directories(root.path() + "tools/quorvel-directory");
    root.Write("src/mainwindow/frmMain.cpp",
               "#include \"mainwindow/frmMain.h\"\n#include \"search/frmSearch.h\"\n  #  include \"app/HomeRule.h\"\n");
    root.Write("src/search/SearchEngine.h",
               "#include <string>\n#include \"QuorvelConfig.h\"\n#include \"homepage/X.h\"\n");
    root.Write("tools/quorvel-directory/main.cpp", "#include \"search/SearchEngine.h\"\n#include \"mainwindow/M.h\"\n");
    // The directory tool lives under tools/; a tool folder inside src/directory is the directory's.
    root.Write("src/directory/tool/main.cpp", "#include \"search/SearchEngine.h\"\n");
    fs::create_directories(root.path() + "src/history");
    root.Write("src/history/History.cpp", "#include \"platform/PrivateFiles.h\"\n#include \"browser/WebBrowser.h\"\n");
    EXPECT_EQ(Violations(root.path()),
              (std::vector<std::string>{
                  "src/directory/tool/main.cpp -> search/SearchEngine.h",
                  "src/history/History.cpp -> browser/WebBrowser.h", "src/mainwindow/frmMain.cpp -> app/HomeRule.h",
                  "src/search/SearchEngine.h -> homepage/X.h", "tools/quorvel-directory/main.cpp -> mainwindow/M.h"}));
}

}  // namespace
}  // namespace quorvel
