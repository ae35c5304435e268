// The shipped translations against the program's texts (quorvel.pot, made by the build): every
// text translated and reviewed (none missing, untranslated or fuzzy), each sentence keeping its
// numbered places (%1 to %9, and %% for a percent sign, as Compose reads them), each caption
// keeping its one access key, the plural forms and the desktop entry's lists as their language
// and format want them. The report names each text still to do, so that after the texts change
// (cmake --build BUILD --target update-po) a translator sees what is left. gettext's own reader
// (libgettextpo) reads the files, and checks them as msgfmt --check does besides.
#include <gettext-po.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ShippedLanguages.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

struct Message {
    std::string context, id, idPlural;
    std::vector<std::string> translations;  // msgstr, or msgstr[0..n-1]
    bool fuzzy = false;
    std::string where;  // the first source reference, for the report
};

struct Catalog {
    std::string header;
    std::vector<Message> messages;    // the header and obsolete entries left out
    std::vector<std::string> errors;  // what gettext's reader and checks found
};

// The reader calls this for what it finds wrong; a fatal error ends the test program, as the
// library requires.
std::vector<std::string>* gErrors = nullptr;
void OnError(int severity, po_message_t, const char* file, size_t line, size_t, int, const char* text) {
    std::string where = file ? std::string(file) + (line != size_t(-1) ? ":" + std::to_string(line) : "") + ": " : "";
    std::string problem = where + text;
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    if (gErrors) gErrors->push_back(problem);
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        ADD_FAILURE() << where << text;
        std::abort();
    }
}
void OnError2(int severity, po_message_t m1, const char* f1, size_t l1, size_t c1, int ml1, const char* t1,
              po_message_t, const char*, size_t, size_t, int, const char* t2) {
    OnError(severity, m1, f1, l1, c1, ml1, (std::string(t1) + " " + t2).c_str());
}
const po_xerror_handler kHandler{OnError, OnError2};

Catalog Read(const std::string& path) {
    Catalog catalog;
    gErrors = &catalog.errors;
    po_file_t file = po_file_read(path.c_str(), &kHandler);
    if (!file) {
        gErrors = nullptr;
        catalog.errors.push_back(path + ": cannot be read");
        return catalog;
    }
    po_file_check_all(file, &kHandler);
    if (const char* header = po_file_domain_header(file, nullptr)) catalog.header = header;
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    while (po_message_t m = po_next_message(it)) {
        if (po_message_is_obsolete(m) || *po_message_msgid(m) == '\0') continue;
        Message message;
        if (const char* context = po_message_msgctxt(m)) message.context = context;
        message.id = po_message_msgid(m);
        if (const char* plural = po_message_msgid_plural(m)) {
            message.idPlural = plural;
            for (int i = 0; const char* s = po_message_msgstr_plural(m, i); ++i) message.translations.push_back(s);
        } else {
            message.translations.push_back(po_message_msgstr(m));
        }
        message.fuzzy = po_message_is_fuzzy(m);
        if (po_filepos_t pos = po_message_filepos(m, 0)) message.where = po_filepos_file(pos);
        catalog.messages.push_back(std::move(message));
    }
    po_message_iterator_free(it);
    po_file_free(file);
    gErrors = nullptr;
    return catalog;
}

std::string HeaderField(const std::string& header, const char* field) {
    char* value = po_header_field(header.c_str(), field);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// The places Compose fills in, as the text has them: "%1".."%9" and "%%", each counted; a '%'
// before anything else is a slip that shows as it stands.
std::multiset<std::string> Places(const std::string& text) {
    std::multiset<std::string> places;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if ((next >= '1' && next <= '9') || next == '%') {
            places.insert(text.substr(i, 2));
            ++i;
        } else {
            places.insert("stray %");
        }
    }
    return places;
}

// The access key of a caption: '_' before a character as GTK marks it, or '&' before a letter
// or digit as the main window's captions mark it ("&&" is a plain '&'). Returns the marks found.
std::vector<std::string> AccessKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == '_' || text[i] == '&') && text[i + 1] == text[i]) {
            ++i;
        } else if (text[i] == '_' && !g_ascii_isspace(text[i + 1])) {
            keys.push_back("_");
        } else if (text[i] == '&' && (g_ascii_isalnum(text[i + 1]) || (text[i + 1] & 0x80))) {
            keys.push_back("&");
        }
    }
    return keys;
}

std::string Name(const Message& m) { return (m.context.empty() ? "" : m.context + "|") + "\"" + m.id + "\""; }

// What keeps the catalog at path from shipping for lang, one line each.
std::vector<std::string> Problems(const std::string& potPath, const std::string& path, const std::string& lang,
                                  const std::string& expectedPluralForms) {
    const Catalog pot = Read(potPath);
    Catalog po = Read(path);
    std::vector<std::string> problems = po.errors;
    if (HeaderField(po.header, "Language") != lang)
        problems.push_back("the header's Language is \"" + HeaderField(po.header, "Language") + "\", not " + lang);
    if (HeaderField(po.header, "Content-Type") != "text/plain; charset=UTF-8")
        problems.push_back("the header's Content-Type is not text/plain; charset=UTF-8");
    if (HeaderField(po.header, "Plural-Forms") != expectedPluralForms)
        problems.push_back("the header's Plural-Forms is \"" + HeaderField(po.header, "Plural-Forms") + "\", not \"" +
                           expectedPluralForms + "\"");

    std::map<std::pair<std::string, std::string>, const Message*> translated;
    for (const Message& m : po.messages) translated[{m.context, m.id}] = &m;
    for (const Message& wanted : pot.messages) {
        const std::string name = Name(wanted) + " (" + wanted.where + ")";
        auto found = translated.find({wanted.context, wanted.id});
        if (found == translated.end()) {
            problems.push_back("missing: " + name);
            continue;
        }
        const Message& m = *found->second;
        if (m.fuzzy) problems.push_back("fuzzy, to be reviewed: " + name);
        std::set<std::string> englishKeys;
        const std::string& english = wanted.idPlural.empty() ? wanted.id : wanted.idPlural;
        for (std::size_t i = 0; i < m.translations.size(); ++i) {
            const std::string& text = m.translations[i];
            const std::string form = m.translations.size() > 1 ? " form " + std::to_string(i) : "";
            if (text.empty()) {
                problems.push_back("untranslated" + form + ": " + name);
                continue;
            }
            // The first form is the singular's; a language of one form has the plural's.
            const std::string& source = i == 0 && m.translations.size() > 1 ? wanted.id : english;
            if (Places(text) != Places(source))
                problems.push_back("the places differ" + form + ": " + name + " as \"" + text + "\"");
            if (AccessKeys(text) != AccessKeys(wanted.id))
                problems.push_back("the access key is not kept once" + form + ": " + name + " as \"" + text + "\"");
            // A desktop entry's list (Keywords) ends with ';' and has no empty item.
            if (wanted.id.ends_with(';') && (!text.ends_with(';') || text.find(";;") != std::string::npos))
                problems.push_back("not a list ending in ';': " + name + " as \"" + text + "\"");
        }
    }
    return problems;
}

std::string Report(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += "\n  " + p;
    return text;
}

// The plural forms gettext knows for a language, as msginit writes them into a new catalog.
std::string PluralFormsOf(const std::string& lang) {
    test::TempDir dir;
    const std::string out = dir.path() + "new.po";
    gchar* argv[] = {const_cast<gchar*>("msginit"),
                     const_cast<gchar*>("--no-translator"),
                     g_strdup(("--locale=" + lang).c_str()),
                     g_strdup(("--input=" QUORVEL_POT)),
                     g_strdup(("--output-file=" + out).c_str()),
                     nullptr};
    gint status = 0;
    g_autoptr(GError) error = nullptr;
    const bool ran =
        g_spawn_sync(nullptr, argv, nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, nullptr, &status, &error);
    for (int i = 2; i < 5; ++i) g_free(argv[i]);
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) return "msginit failed";
    return HeaderField(Read(out).header, "Plural-Forms");
}

std::vector<std::string> ShippedLanguages() { return test::ShippedLanguages(QUORVEL_PO_DIR "/LINGUAS"); }

const char* const kFixturePot = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: a.cpp:1
msgid "Kept"
msgstr ""

#: a.cpp:2
msgid "Download of %1 failed: %2"
msgstr ""

#: a.cpp:3
msgid "%1 match"
msgid_plural "%1 matches"
msgstr[0] ""
msgstr[1] ""

#: a.cpp:4
msgid "E_xit"
msgstr ""

#: a.cpp:5
msgid "Hide &Expanded Description"
msgstr ""

#: a.cpp:6
msgid "Downloading %1: %2%%"
msgstr ""

#: a.cpp:7
msgid "web;browser;"
msgstr ""

#: a.cpp:8
msgid "Untranslated"
msgstr ""

#: a.cpp:9
msgid "Fuzzy"
msgstr ""

#: a.cpp:10
msgid "Missing"
msgstr ""

#: a.cpp:11
msgctxt "colour name"
msgid "RED"
msgstr ""
)";

const char* const kFixturePo = R"(msgid ""
msgstr ""
"Project-Id-Version: Quorvel 1.4.5\n"
"PO-Revision-Date: 2026-12-14 12:00+0100\n"
"Last-Translator: A Translator <a@example.org>\n"
"Language-Team: German <de@example.org>\n"
"Language: de\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

msgid "Kept"
msgstr "Behalten"

msgid "Download of %1 failed: %2"
msgstr "Herunterladen von %1 fehlgeschlagen"

msgid "%1 match"
msgid_plural "%1 matches"
msgstr[0] "%1 Treffer"
msgstr[1] ""

msgid "E_xit"
msgstr "_Be_enden"

msgid "Hide &Expanded Description"
msgstr "Ausführliche Beschreibung ausblenden"

msgid "Downloading %1: %2%%"
msgstr "%1 wird heruntergeladen: %2 %"

msgid "web;browser;"
msgstr "Web;Browser"

msgid "Untranslated"
msgstr ""

#, fuzzy
msgid "Fuzzy"
msgstr "Unscharf"

msgid "RED"
msgstr "ROT"
)";

TEST(Catalogs, TheCheckNamesEveryTextThatKeepsACatalogFromShipping) {
    test::TempDir dir;
    dir.Write("fixture.pot", kFixturePot);
    dir.Write("de.po", kFixturePo);
    const std::vector<std::string> problems =
        Problems(dir.path() + "fixture.pot", dir.path() + "de.po", "de", "nplurals=2; plural=(n != 1);");
    const std::string report = Report(problems);
    for (const char* expected : {
             "Plural-Forms is \"nplurals=2; plural=(n > 1);\"",
             "the places differ: \"Download of %1 failed: %2\"",
             "untranslated form 1: \"%1 match\"",
             "the access key is not kept once: \"E_xit\"",
             "the access key is not kept once: \"Hide &Expanded Description\"",
             "the places differ: \"Downloading %1: %2%%\"",
             "not a list ending in ';': \"web;browser;\"",
             "untranslated: \"Untranslated\" (a.cpp)",
             "fuzzy, to be reviewed: \"Fuzzy\"",
             "missing: \"Missing\" (a.cpp)",
             // The same text in a context of its own is another message.
             "missing: colour name|\"RED\"",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "not reported: " << expected << "\nreport:" << report;
    }
    EXPECT_EQ(report.find("\"Kept\""), std::string::npos) << report;
    EXPECT_EQ(problems.size(), 11u) << report;
}

TEST(Catalogs, LinguasListsEveryCatalogAndNothingElse) {
    const std::vector<std::string> languages = ShippedLanguages();
    EXPECT_FALSE(languages.empty());
    std::set<std::string> listed(languages.begin(), languages.end());
    for (const std::string& lang : languages)
        EXPECT_TRUE(g_file_test((QUORVEL_PO_DIR "/" + lang + ".po").c_str(), G_FILE_TEST_IS_REGULAR))
            << lang << " is listed in po/LINGUAS without its " << lang << ".po";
    g_autoptr(GDir) dir = g_dir_open(QUORVEL_PO_DIR, 0, nullptr);
    ASSERT_NE(dir, nullptr);
    while (const char* name = g_dir_read_name(dir)) {
        const std::string file = name;
        if (!file.ends_with(".po")) continue;
        EXPECT_TRUE(listed.count(file.substr(0, file.size() - 3))) << file << " is not listed in po/LINGUAS";
    }
}

class ShippedCatalog : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedCatalog, IsCompleteAndKeepsPlacesAccessKeysAndPluralForms) {
    const std::string lang = GetParam();
    const std::vector<std::string> problems =
        Problems(QUORVEL_POT, QUORVEL_PO_DIR "/" + lang + ".po", lang, PluralFormsOf(lang));
    EXPECT_TRUE(problems.empty()) << "po/" << lang
                                  << ".po, after cmake --build BUILD --target update-po:" << Report(problems);
}

// No language listed is a failure of the test above.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedCatalog);
INSTANTIATE_TEST_SUITE_P(Linguas, ShippedCatalog, ::testing::ValuesIn(ShippedLanguages()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quorvel
