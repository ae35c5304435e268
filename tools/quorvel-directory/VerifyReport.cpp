/*
 * Turns the outcomes of a check into a table, a JSON document, JSON lines or CSV, and reads JSON
 * lines back so that a later run can go on from them. AddSite writes the site object for both JSON
 * forms, and ReadJsonLines looks its members up by the same names, so a name changed in one must
 * change in the other. The table and the CSV pass directory and site text through Printable, while
 * the JSON forms hand it to json-glib as it is. No state is kept between calls.
 */
#include "VerifyReport.h"

#include <json-glib/json-glib.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "ToolText.h"
#include "common/Utf8.h"

namespace quorvel {
namespace {

// Wider names and titles are cut, so that every row keeps its columns.
constexpr std::size_t kMaxCategoryColumn = 28;
// Both limits count columns with the ellipsis included. Addresses are not cut, so they can be
// copied whole.
constexpr std::size_t kMaxTitleColumn = 40;

// What the last column says for a verdict: its heading and its text for a site.
const char* LastHeading(Verdict verdict) {
    // A null heading makes VerifyTable leave the fourth column out. There is no default, so that a
    // compiler can warn when a new verdict is missing here. LastText has to be kept in step, as it
    // picks the field that belongs under each heading.
    switch (verdict) {
        case Verdict::Ok: return nullptr;
        case Verdict::MovedPermanently: return "New address";
        case Verdict::MovedTemporarily: return "Goes to";
        case Verdict::RateLimited:
        case Verdict::ClientError:
        case Verdict::ServerError: return "Status";
        case Verdict::CertificateExpiring:
        case Verdict::TlsError:
        case Verdict::Unreachable:
        case Verdict::NotCheckable: return "Reason";
    }
    return nullptr;
}

std::string LastText(const SiteOutcome& outcome) {
    switch (outcome.verdict) {
        case Verdict::MovedPermanently: return outcome.newAddress;
        case Verdict::MovedTemporarily: return outcome.finalAddress;
        // Serves both "Status" and "Reason". For Ok the text is fetched too, but the table has no
        // column for it.
        default: return outcome.detail;
    }
}

// Pads by code points, not bytes: "é" is two bytes but one column. The test keeps the unsigned
// subtraction from wrapping when the text is wider than the column; such text is written whole.
// Two spaces part the columns.
void Pad(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    const std::size_t columns = Columns(text);
    out.append(columns < width ? width - columns : 0, ' ');
    out += "  ";
}

// Zero takes the plural: "0 sites", "1 site", "2 sites".
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Sites(std::size_t n) { return Count(n, "site", "sites"); }

std::size_t CountOf(const std::vector<SiteReport>& sites, Severity severity) {
    return std::count_if(sites.begin(), sites.end(),
                         [severity](const SiteReport& s) { return SeverityOf(s.outcome.verdict) == severity; });
}

std::string Iso8601(std::int64_t unixTime) {
    g_autoptr(GDateTime) time = g_date_time_new_from_unix_utc(unixTime);
    // GLib gives null for a time beyond the years it can hold; the field is then empty.
    if (!time) return "";
    g_autofree gchar* text = g_date_time_format_iso8601(time);
    return text;
}

// The builder pairs each value with the name set just before it, so the two calls belong together.
void Member(JsonBuilder* b, const char* name, const std::string& value) {
    json_builder_set_member_name(b, name);
    json_builder_add_string_value(b, value.c_str());
}

void Member(JsonBuilder* b, const char* name, gint64 value) {
    json_builder_set_member_name(b, name);
    json_builder_add_int_value(b, value);
}

// Members that are zero, empty or none are mostly left out. StringMember and IntMember give "" and
// 0 for a missing member, so such a field comes back as it was. The detail and the redirects are
// written even when empty.
void AddSite(JsonBuilder* b, const SiteReport& site) {
    const SiteOutcome& o = site.outcome;
    json_builder_begin_object(b);
    Member(b, "entry", static_cast<gint64>(site.entry));
    if (site.sourceLine) Member(b, "line", static_cast<gint64>(site.sourceLine));
    Member(b, "category", site.category);
    Member(b, "title", site.title);
    Member(b, "address", site.address);
    Member(b, "verdict", std::string(VerdictKey(o.verdict)));
    if (const Severity severity = SeverityOf(o.verdict); severity != Severity::None) {
        Member(b, "severity", std::string(SeverityKey(severity)));
    }
    // Kind::None writes no member, so ReadJsonLines asks KindFromKey for "" and keeps such a line
    // only if that gives a kind.
    if (o.kind != Kind::None) Member(b, "kind", std::string(KindKey(o.kind)));
    if (o.status) Member(b, "status", o.status);
    Member(b, "detail", o.detail);
    if (!o.newAddress.empty()) Member(b, "new_address", o.newAddress);
    if (!o.finalAddress.empty()) Member(b, "final_address", o.finalAddress);
    if (!o.remoteAddress.empty()) Member(b, "remote_address", o.remoteAddress);
    if (o.certificateExpires) Member(b, "certificate_expires", Iso8601(o.certificateExpires));
    if (o.retries) Member(b, "retries", o.retries);
    json_builder_set_member_name(b, "redirects");
    json_builder_begin_array(b);
    for (const Redirect& r : o.redirects) {
        json_builder_begin_object(b);
        Member(b, "status", r.status);
        Member(b, "from", r.from);
        Member(b, "to", r.to);
        json_builder_end_object(b);
    }
    json_builder_end_array(b);
    json_builder_end_object(b);
}

// Without pretty the text has no line breaks of its own, and JSON escapes those inside strings, so
// the added newline is the only one. ReadJsonLines depends on this when it splits at newlines.
std::string Generate(JsonBuilder* b, bool pretty) {
    g_autoptr(JsonNode) root = json_builder_get_root(b);
    g_autoptr(JsonGenerator) generator = json_generator_new();
    json_generator_set_pretty(generator, pretty);
    json_generator_set_root(generator, root);
    g_autofree gchar* text = json_generator_to_data(generator, nullptr);
    return std::string(text) + '\n';
}

std::string StringMember(JsonObject* object, const char* name) {
    JsonNode* node = json_object_get_member(object, name);
    // A member of another type counts as missing, so a number where text belongs reads as ""
    // instead of reaching json_node_get_string.
    if (!node || json_node_get_value_type(node) != G_TYPE_STRING) return "";
    return json_node_get_string(node);
}

gint64 IntMember(JsonObject* object, const char* name) {
    JsonNode* node = json_object_get_member(object, name);
    // json-glib keeps whole numbers as 64-bit integers; 200 passes, while 200.5 or "200" reads as
    // 0.
    if (!node || json_node_get_value_type(node) != G_TYPE_INT64) return 0;
    return json_node_get_int(node);
}

// A field for a spreadsheet: quoted when it holds a comma, a quote or a line break.
void CsvField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // A quote inside a quoted field is doubled: 5" disk becomes "5"" disk".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

// Cuts between code points, never inside one, and gives the last column to the ellipsis: "Quorvel"
// at width 5 keeps four letters and becomes "Quor…". Width 1 leaves the ellipsis alone. The first
// test also ensures that the loop has enough code points to step over.
std::string CutToColumns(const std::string& text, std::size_t width) {
    if (Columns(text) <= width) return text;
    if (width == 0) return "";
    std::size_t pos = 0;
    for (std::size_t kept = 0; kept + 1 < width; ++kept) utf8::NextCodePoint(text, pos);
    return text.substr(0, pos) + "\u2026";
}

// Builds one sentence: the total, the count for each verdict that occurs, then errors and warnings
// in brackets if there are any. Without sites it is "0 sites.". The total covers the sites passed
// in; those not checked or ignored follow in sentences of their own.
std::string VerifySummary(const std::vector<SiteReport>& sites, const Unreported& unreported) {
    std::string out = Sites(sites.size());
    // Stands before the first verdict; from then on it is a comma.
    const char* separator = ": ";
    for (Verdict verdict : kAllVerdicts) {
        const auto n = std::count_if(sites.begin(), sites.end(),
                                     [verdict](const SiteReport& s) { return s.outcome.verdict == verdict; });
        if (n == 0) continue;
        // "TLS error" keeps its capitals; the other captions are lower-cased in the sentence.
        std::string caption(VerdictCaption(verdict));
        if (verdict != Verdict::TlsError) caption[0] = static_cast<char>(std::tolower(caption[0]));
        out += separator + std::to_string(n) + " " + caption;
        separator = ", ";
    }
    const std::size_t errors = CountOf(sites, Severity::Error);
    const std::size_t warnings = CountOf(sites, Severity::Warning);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about " " + text in Release.
    std::vector<std::string> severities;
    if (errors) severities.push_back(Count(errors, "error", "errors"));
    if (warnings) severities.push_back(Count(warnings, "warning", "warnings"));
    for (std::size_t i = 0; i < severities.size(); ++i) {
        out += i == 0 ? " (" : ", ";
        out += severities[i];
    }
    if (!severities.empty()) out += ')';
    out += '.';
    if (unreported.notChecked) {
        out += ' ';
        out += Sites(unreported.notChecked);
        out += " not checked.";
    }
    if (unreported.ignored) {
        out += ' ';
        out += Sites(unreported.ignored);
        out += " left out by --ignore.";
    }
    return out;
}

// One block for each verdict that has sites, in the order of kAllVerdicts, each with column widths
// of its own. The closing summary counts the sites of hidden verdicts too, so it can name more
// than the table shows.
std::string VerifyTable(const std::vector<SiteReport>& sites, bool all, const Unreported& unreported) {
    std::string out;
    for (Verdict verdict : kAllVerdicts) {
        if (!all && !IsFinding(verdict)) continue;
        std::vector<const SiteReport*> group;
        for (const SiteReport& site : sites) {
            if (site.outcome.verdict == verdict) group.push_back(&site);
        }
        if (group.empty()) continue;
        const char* last = LastHeading(verdict);
        std::array<std::size_t, 3> width = {Columns("Category"), Columns("Title"), Columns("Address")};
        std::vector<std::array<std::string, 4>> rows;
        for (const SiteReport* site : group) {
            // Printable comes before the cut because it lengthens the text: one escape character
            // becomes the four columns \x1b. Cutting first could leave a cell wider than its
            // limit.
            rows.push_back({CutToColumns(Printable(site->category), kMaxCategoryColumn),
                            CutToColumns(Printable(site->title), kMaxTitleColumn), Printable(site->address),
                            Printable(LastText(site->outcome))});
            // Only the first three columns are measured; nothing follows the fourth, so it needs
            // no padding. Every row is built before the first line is written, as the widths are
            // final only then.
            for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], Columns(rows.back()[c]));
        }
        if (!out.empty()) out += '\n';
        out += std::string(VerdictCaption(verdict)) + ": " + Sites(group.size()) + "\n";
        auto line = [&](const std::array<std::string, 4>& cells) {
            std::string text = "  ";
            Pad(text, cells[0], width[0]);
            Pad(text, cells[1], width[1]);
            // Without a last column the address ends the line and is not padded either.
            if (last) {
                Pad(text, cells[2], width[2]);
                text += cells[3];
            } else {
                text += cells[2];
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out += text + "\n";
        };
        line({"Category", "Title", "Address", last ? last : ""});
        for (const auto& row : rows) line(row);
    }
    // With no block at all the output is just the summary, without a blank line before it.
    if (!out.empty()) out += '\n';
    return out + VerifySummary(sites, unreported) + "\n";
}

std::string VerifyJson(const std::vector<SiteReport>& sites, const Unreported& unreported) {
    g_autoptr(JsonBuilder) b = json_builder_new();
    json_builder_begin_object(b);
    json_builder_set_member_name(b, "sites");
    json_builder_begin_array(b);
    for (const SiteReport& site : sites) AddSite(b, site);
    json_builder_end_array(b);
    json_builder_set_member_name(b, "counts");
    json_builder_begin_object(b);
    // Every verdict gets a member, also with a count of 0, so a reader of the JSON need not test
    // for missing ones.
    for (Verdict verdict : kAllVerdicts) {
        Member(b, std::string(VerdictKey(verdict)).c_str(),
               std::count_if(sites.begin(), sites.end(),
                             [verdict](const SiteReport& s) { return s.outcome.verdict == verdict; }));
    }
    json_builder_end_object(b);
    // The sites listed above, and no others: of 10 sites with 2 ignored and 3 not checked, the
    // total is 5.
    Member(b, "total", static_cast<gint64>(sites.size()));
    Member(b, "errors", static_cast<gint64>(CountOf(sites, Severity::Error)));
    Member(b, "warnings", static_cast<gint64>(CountOf(sites, Severity::Warning)));
    Member(b, "not_checked", static_cast<gint64>(unreported.notChecked));
    Member(b, "ignored", static_cast<gint64>(unreported.ignored));
    json_builder_end_object(b);
    return Generate(b, true);
}

// The same object as an element of "sites" in VerifyJson, but on one line with its newline, ready
// to be appended to a file.
std::string VerifyJsonLine(const SiteReport& site) {
    g_autoptr(JsonBuilder) b = json_builder_new();
    AddSite(b, site);
    return Generate(b, false);
}

std::string VerifyCsv(const std::vector<SiteReport>& sites) {
    // The order must match that of fields below. The static_assert there compares the number of
    // columns, not their order, so two swapped names would still compile.
    static const char* const kHeader[] = {"entry",
                                          "line",
                                          "category",
                                          "title",
                                          "address",
                                          "verdict",
                                          "severity",
                                          "kind",
                                          "status",
                                          "detail",
                                          "new_address",
                                          "final_address",
                                          "certificate_expires"};
    std::string out;
    for (std::size_t i = 0; i < std::size(kHeader); ++i) {
        if (i) out += ',';
        out += kHeader[i];
    }
    out += "\r\n";
    for (const SiteReport& site : sites) {
        const SiteOutcome& o = site.outcome;
        // Numbers that are 0 because there is no value become empty cells here, as the JSON leaves
        // them out. Control characters are already spelled out by Printable, so line breaks do not
        // reach CsvField from the directory's text.
        const std::string fields[] = {std::to_string(site.entry),
                                      site.sourceLine ? std::to_string(site.sourceLine) : "",
                                      Printable(site.category),
                                      Printable(site.title),
                                      Printable(site.address),
                                      std::string(VerdictKey(o.verdict)),
                                      std::string(SeverityKey(SeverityOf(o.verdict))),
                                      std::string(KindKey(o.kind)),
                                      o.status ? std::to_string(o.status) : "",
                                      Printable(o.detail),
                                      Printable(o.newAddress),
                                      Printable(o.finalAddress),
                                      o.certificateExpires ? Iso8601(o.certificateExpires) : ""};
        static_assert(std::size(fields) == std::size(kHeader));
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i) out += ',';
            CsvField(out, fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

// Gives the results in the order of the file and keeps repeated addresses; RunVerifyCommand lets
// the last one win. A line that cannot be used is counted and passed over, so one bad line does
// not cost the others.
EarlierResults ReadJsonLines(std::string_view text) {
    EarlierResults results;
    // One parser serves all lines. Each load replaces its tree, so the node and object pointers
    // below are good for one turn of the loop; what is kept is copied into strings.
    g_autoptr(JsonParser) parser = json_parser_new();
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        // A last line without a newline is read as well; begin then lies past the end and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        // Copied because the length -1 below tells the parser to look for a terminating zero,
        // which a piece of a string_view does not have.
        const std::string line(text.substr(begin, end - begin));
        begin = end + 1;
        // Blank lines, also those with just a carriage return, are not counted as skipped.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        JsonNode* root =
            json_parser_load_from_data(parser, line.c_str(), -1, nullptr) ? json_parser_get_root(parser) : nullptr;
        JsonObject* object = root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
        const std::string address = object ? StringMember(object, "address") : "";
        const auto verdict = object ? VerdictFromKey(StringMember(object, "verdict")) : std::nullopt;
        const auto kind = object ? KindFromKey(StringMember(object, "kind")) : std::nullopt;
        if (address.empty() || !verdict || !kind) {
            ++results.skipped;
            continue;
        }
        // Entry, line, category and title are not read back: the caller takes them from the
        // directory as it is now and matches by address.
        SiteOutcome o;
        o.verdict = *verdict;
        o.kind = *kind;
        o.status = static_cast<int>(IntMember(object, "status"));
        o.detail = StringMember(object, "detail");
        o.newAddress = StringMember(object, "new_address");
        o.finalAddress = StringMember(object, "final_address");
        o.remoteAddress = StringMember(object, "remote_address");
        o.retries = static_cast<unsigned>(IntMember(object, "retries"));
        if (const std::string expires = StringMember(object, "certificate_expires"); !expires.empty()) {
            g_autoptr(GDateTime) time = g_date_time_new_from_iso8601(expires.c_str(), nullptr);
            // A time that cannot be parsed leaves the field as it was; the rest of the result is
            // still used.
            if (time) o.certificateExpires = g_date_time_to_unix(time);
        }
        if (JsonNode* node = json_object_get_member(object, "redirects"); node && JSON_NODE_HOLDS_ARRAY(node)) {
            JsonArray* redirects = json_node_get_array(node);
            for (guint i = 0; i < json_array_get_length(redirects); ++i) {
                JsonNode* step = json_array_get_element(redirects, i);
                // An element that is no object is left out, and the steps around it keep their
                // order.
                if (!JSON_NODE_HOLDS_OBJECT(step)) continue;
                JsonObject* r = json_node_get_object(step);
                o.redirects.push_back(
                    Redirect{static_cast<int>(IntMember(r, "status")), StringMember(r, "from"), StringMember(r, "to")});
            }
        }
        results.sites.emplace_back(address, std::move(o));
    }
    return results;
}

}  // namespace quorvel
