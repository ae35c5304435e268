/*
 * Checks how a shortcut to the program is written, by reading it back the ways a desktop would.
 * The tests write entries with MakeShortcut into a temporary folder of their own, then load them
 * through GKeyFile, split the Exec line as a shell would, run desktop-file-validate where it is
 * installed and start one through GIO. Two layers of escaping meet in an Exec line, the key file's
 * string escapes around the Exec argument quoting, and the expected values depend on which of them
 * a helper has undone. Value undoes the first alone, ProgramOf both.
 */
#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/wait.h>

#include "QuorvelConfig.h"
#include "platform/AppFolder.h"
#include "platform/DesktopEntry.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// Holds only while the test binary is called platform_tests. g_path_get_dirname gives no closing
// slash here, so the expected folder adds the one that ApplicationFolder promises and that callers
// rely on when they append names.
TEST(AppFolder, IsTheFolderOfTheRunningProgramEndingWithASlash) {
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    g_autofree gchar* name = g_path_get_basename(exe.c_str());
    EXPECT_STREQ(name, "platform_tests");
    g_autofree gchar* folder = g_path_get_dirname(exe.c_str());
    EXPECT_EQ(ApplicationFolder(), std::string(folder) + "/");
}

// A space, a dollar sign or an apostrophe brings in the double quotes, while a percent sign is
// doubled and by itself needs none. ExecLine quotes the same way, but puts env in front once the
// path holds a percent sign: "/x/100% sure/q" becomes env "/x/100%% sure/q", so the first word is
// a program name free of field codes.
TEST(DesktopEntry, QuotesExecArgumentsByTheDesktopEntryRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/quorvel/quorvel", "/opt/quorvel/quorvel"},
        {"/home/a b/quorvel", "\"/home/a b/quorvel\""},
        {"/x/$HOME/q", "\"/x/\\$HOME/q\""},  // \$ inside quotes
        {"/x/100%/q", "/x/100%%/q"},
        {"/x/it's/q", "\"/x/it's/q\""},
    };
    for (const auto& [argument, expected] : cases) EXPECT_EQ(QuoteExecArgument(argument), expected) << argument;
    EXPECT_EQ(ExecLine("/opt/q dir/quorvel"), "\"/opt/q dir/quorvel\"");
    EXPECT_EQ(ExecLine("/x/100% sure/q"), "env \"/x/100%% sure/q\"");
}

TEST(DesktopEntry, MakesAnEntryInTheGivenFolder) {
    test::TempDir dir;
    // The folder "desk" does not exist yet and is passed without a closing slash, so the call has
    // to create it and still put the file inside it.
    ASSERT_TRUE(MakeShortcut("/opt/q dir/quorvel", dir.path() + "desk", "Quorvel").ok());
    const std::string text = dir.Read("desk/Quorvel.desktop");
    // The group header is 16 characters with its newline, and must be the very start of the file.
    EXPECT_EQ(text.substr(0, 16), "[Desktop Entry]\n");
    EXPECT_NE(text.find("Name=Quorvel\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/q dir/quorvel\"\n"), std::string::npos);
    EXPECT_EQ(ResolveShortcutFolder("/tmp/x"), "/tmp/x/");
}

// An installation's own entry, as msgfmt --desktop writes it: translations, an action, a comment.
constexpr const char* kInstalledEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name[de]=Quorvel\n"
    "Name=Quorvel\n"
    "Comment[fr]=Naviguer sur le web\n"
    "Comment=Browse the web\n"
    "Exec=\"/opt/q/bin/quorvel\" %U\n"
    "Icon=org.quorvel.Quorvel\n"
    "Actions=search;\n"
    "\n"
    "# the menu's search\n"
    "[Desktop Action search]\n"
    "Name[de]=Verzeichnis durchsuchen\n"
    "Name=Search the Directory\n"
    "Exec=env \"/opt/100%%/bin/quorvel\" --search\n";

std::string Value(const std::string& path, const char* group, const char* key, const char* locale = nullptr) {
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) return "<unreadable>";
    g_autofree gchar* value = locale ? g_key_file_get_locale_string(entry, group, key, locale, nullptr)
                                     : g_key_file_get_string(entry, group, key, nullptr);
    return value ? value : "<none>";
}

TEST(DesktopEntry, TheShortcutIsTheInstalledEntryStartingTheProgramItsFolderHolds) {
    test::TempDir dir;
    const std::string model = dir.Write("installed.desktop", kInstalledEntry);
    const std::string target = "/opt/q dir/lib/quorvel/quorvel";
    ASSERT_TRUE(MakeShortcut(target, dir.path() + "desk", "Quorvel", model).ok());
    const std::string shortcut = dir.path() + "desk/Quorvel.desktop";
    // Its names, comment and icon are the installation's, in every language it has them in.
    EXPECT_EQ(Value(shortcut, "Desktop Entry", "Name", "de"), "Quorvel");
    EXPECT_EQ(Value(shortcut, "Desktop Entry", "Comment", "fr"), "Naviguer sur le web");
    EXPECT_EQ(Value(shortcut, "Desktop Entry", "Comment"), "Browse the web");
    EXPECT_EQ(Value(shortcut, "Desktop Entry", "Icon"), "org.quorvel.Quorvel");
    EXPECT_EQ(Value(shortcut, "Desktop Action search", "Name", "de"), "Verzeichnis durchsuchen");
    // Each Exec starts the program of this installation, with the arguments it had.
    EXPECT_EQ(Value(shortcut, "Desktop Entry", "Exec"), "\"/opt/q dir/lib/quorvel/quorvel\" %U");
    // The installed line began with env because its path held a percent sign. The new target has
    // none, so env goes together with the old path and only --search is kept.
    EXPECT_EQ(Value(shortcut, "Desktop Action search", "Exec"), "\"/opt/q dir/lib/quorvel/quorvel\" --search");
    // Which is how the uninstaller knows the shortcut for its own.
    EXPECT_EQ(ShortcutProgram(shortcut), target);
    // The validator is an optional tool: where it is not in PATH this check is skipped and the
    // rest of the test still counts.
    g_autofree gchar* validator = g_find_program_in_path("desktop-file-validate");
    if (validator) {
        gchar* argv[] = {validator, const_cast<gchar*>(shortcut.c_str()), nullptr};
        gint status = -1;
        ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, nullptr,
                                 &status, nullptr));
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << dir.Read("desk/Quorvel.desktop");
    }

    // Without an entry to copy, the shortcut is one of its own.
    ASSERT_TRUE(MakeShortcut(target, dir.path() + "bare", "Quorvel", dir.path() + "missing.desktop").ok());
    EXPECT_EQ(Value(dir.path() + "bare/Quorvel.desktop", "Desktop Entry", "Name"), "Quorvel");
    EXPECT_EQ(ShortcutProgram(dir.path() + "bare/Quorvel.desktop"), target);
}

TEST(DesktopEntry, TheInstalledEntryIsTheBuildsOrThePrefixs) {
    // The build's, beside its program.
    const std::string built = std::string(QUORVEL_APP_DIR) + "/applications/" + config::kAppId + ".desktop";
    EXPECT_EQ(InstalledDesktopEntry(std::string(QUORVEL_APP_DIR) + "/"), built);
    EXPECT_EQ(Value(built, "Desktop Entry", "Icon"), config::kAppId);
    // Value falls back to the untranslated comment, so the two would be equal if the build had not
    // merged the German translation.
    EXPECT_NE(Value(built, "Desktop Entry", "Comment", "de"), Value(built, "Desktop Entry", "Comment"));

    // An installation's, under the prefix, however its application folder is named.
    test::TempDir prefix;
    const std::string appFolder = prefix.path() + config::kInstallAppDir + "/";
    g_mkdir_with_parents(appFolder.c_str(), 0755);
    // Must come before the entry is written below: a folder with no entry to find gives an empty
    // string, not a path to a missing file.
    EXPECT_EQ(InstalledDesktopEntry(appFolder), "");
    prefix.Write(std::string("share/applications/") + config::kAppId + ".desktop", kInstalledEntry);
    // Resolves any ".." in the relative step by text alone. The last expectation then shows that
    // kInstallAppDir and kApplicationsFromAppFolder agree, since going down by one and on by the
    // other has to end in share/applications under the prefix.
    g_autofree gchar* installed = g_canonicalize_filename(
        (appFolder + config::kApplicationsFromAppFolder + "/" + config::kAppId + ".desktop").c_str(), nullptr);
    EXPECT_EQ(InstalledDesktopEntry(appFolder), installed);
    EXPECT_EQ(std::string(installed), prefix.path() + "share/applications/" + config::kAppId + ".desktop");
}

// The Exec line as a desktop reads it back: key file string first, then the Exec quoting.
std::string ProgramOf(const std::string& entryPath) {
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!g_key_file_load_from_file(entry, entryPath.c_str(), G_KEY_FILE_NONE, nullptr)) return "";
    g_autofree gchar* exec =
        g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    g_auto(GStrv) argv = nullptr;
    // The split undoes the second layer: four backslashes in the file are two after the key file
    // read and one here. Anything but exactly one word gives an empty string, so a badly quoted
    // space shows up as a mismatch. An env prefix would also make two words and "%%" is not
    // undone, so targets with a percent sign cannot be checked this way.
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr) && g_strv_length(argv) == 1) return argv[0];
    return "";
}

TEST(DesktopEntry, OddFolderNamesStayOneValidExecLine) {
    const std::string targets[] = {
        "/opt/line\nbreak/quorvel",
        "/opt/back\\slash \"quoted\"/quorvel",
        "/opt/$HOME `tick`/quorvel",
        "/opt/tab\there/quorvel",
    };
    g_autofree gchar* validator = g_find_program_in_path("desktop-file-validate");
    for (const std::string& target : targets) {
        // A new folder for each target, as the shortcut has the same file name each time.
        test::TempDir dir;
        ASSERT_TRUE(MakeShortcut(target, dir.path(), "Quorvel").ok());
        const std::string path = dir.path() + "Quorvel.desktop";
        EXPECT_EQ(ProgramOf(path), target);
        const std::string text = dir.Read("Quorvel.desktop");
        const std::size_t exec = text.find("\nExec=");
        ASSERT_NE(exec, std::string::npos);
        // Searching from exec + 1 skips the newline just matched and finds the one that ends the
        // Exec line. Terminal must follow directly; a raw line break from the folder's name would
        // end the line early and put the rest of the path there instead.
        EXPECT_EQ(text.compare(text.find('\n', exec + 1), 10, "\nTerminal="), 0) << text;
        if (validator) {
            gchar* argv[] = {validator, const_cast<gchar*>(path.c_str()), nullptr};
            g_autofree gchar* out = nullptr;
            gint status = -1;
            ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out,
                                     nullptr, &status, nullptr));
            EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << target << "\n" << out << text;
        }
    }
}

TEST(DesktopEntry, TheDesktopStartsTheProgramWhateverItsFolderIsCalled) {
    // GIO checks the program named in Exec before it expands the field codes, so a '%' in the
    // folder's name once made an entry that validated but that GIO would not start.
    for (const std::string folder : {"plain", "100% sure", "a%b", "it's \"$HOME\""}) {
        SCOPED_TRACE(folder);
        test::TempDir dir;
        // The script writes beside the path it was started by, so the ".ran" file proves that this
        // very program ran from this very folder.
        const std::string program = dir.Write(folder + "/quorvel", "#!/bin/sh\necho started > \"$0.ran\"\n");
        // Needed before the entry is loaded, because GIO gives no info for an entry whose program
        // it cannot find as an executable.
        ASSERT_EQ(g_chmod(program.c_str(), 0755), 0);
        ASSERT_TRUE(MakeShortcut(program, dir.path() + "desk", "Quorvel").ok());
        const std::string entry = dir.path() + "desk/Quorvel.desktop";
        g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr) << dir.Read("desk/Quorvel.desktop");
        GPid pid = 0;
        g_autoptr(GError) error = nullptr;
        // DO_NOT_REAP_CHILD leaves the child to this test; without it the waitpid below would have
        // no child to wait for. The callback hands out the process id through the data pointer.
        const bool launched = g_desktop_app_info_launch_uris_as_manager(
            info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
            [](GDesktopAppInfo*, GPid started, gpointer data) { *static_cast<GPid*>(data) = started; }, &pid, &error);
        ASSERT_TRUE(launched) << (error ? error->message : "");
        // The id is still 0 if the callback never ran, and waitpid would take 0 to mean any child
        // of the process group.
        ASSERT_GT(pid, 0);
        int status = -1;
        // Waiting for the exit also ensures that the script has finished writing before its file
        // is read.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(dir.Read(folder + "/quorvel.ran"), "started\n");
    }
}

}  // namespace
}  // namespace quorvel
