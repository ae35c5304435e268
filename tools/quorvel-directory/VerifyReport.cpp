/*
 * Turns the checked sites into the text that verify prints. VerifyTable and VerifySummary both
 * walk kAllVerdicts and skip verdicts without a site, and the table ends with the summary line.
 * VerifyJson keeps the sites in the order given and reports every verdict's count, zeros included.
 * Only the table passes text through Printable; in JSON the generator does the escaping.
 */
#include "VerifyReport.h"

#include <json-glib/json-glib.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "ToolText.h"

namespace quorvel {
namespace {

// Wider names and titles overflow their column rather than push every row to the right.
constexpr std::size_t kMaxCategoryColumn = 28;
constexpr std::size_t kMaxTitleColumn = 40;

// What the last column says for a verdict: its heading and its text for a site.
const char* LastHeading(Verdict verdict) {
    // A null heading tells VerifyTable to leave the last column out, since an Ok site has nothing
    // to explain.
    switch (verdict) {
        case Verdict::Ok: return nullptr;
        case Verdict::MovedPermanently: return "New address";
        case Verdict::MovedTemporarily: return "Goes to";
        case Verdict::ClientError:
        case Verdict::ServerError: return "Status";
        case Verdict::TlsError:
        case Verdict::Unreachable:
        case Verdict::NotCheckable: return "Reason";
    }
    return nullptr;
}

// For the two moved verdicts the bare address is shown, not the detail, which would repeat the
// status.
std::string LastText(const SiteOutcome& outcome) {
    switch (outcome.verdict) {
        case Verdict::MovedPermanently: return outcome.newAddress;
        case Verdict::MovedTemporarily: return outcome.finalAddress;
        default: return outcome.detail;
    }
}

// The comparison guards an unsigned subtraction, which would wrap to a huge count for a text wider
// than its column. The two spaces are added regardless, so an overflowing cell still stands apart
// from the next. A 5-column text in a width of 8 gets 3 + 2 spaces.
void Pad(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    const std::size_t columns = Columns(text);
    out.append(columns < width ? width - columns : 0, ' ');
    out += "  ";
}

std::string Sites(std::size_t n) { return std::to_string(n) + (n == 1 ? " site" : " sites"); }

}  // namespace

// With no sites no verdict is counted, and the result is "0 sites."
std::string VerifySummary(const std::vector<SiteReport>& sites) {
    std::string out = Sites(sites.size());
    // The colon goes before the first count only; after that the separator becomes a comma.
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
    return out + ".";
}

std::string VerifyTable(const std::vector<SiteReport>& sites) {
    std::string out;
    for (Verdict verdict : kAllVerdicts) {
        // The pointers refer into sites, which stays unchanged while the table is built.
        std::vector<const SiteReport*> group;
        for (const SiteReport& site : sites) {
            if (site.outcome.verdict == verdict) group.push_back(&site);
        }
        if (group.empty()) continue;
        const char* last = LastHeading(verdict);
        // Widths start from the headings, so these always fit, and are worked out afresh for each
        // group.
        std::array<std::size_t, 3> width = {Columns("Category"), Columns("Title"), Columns("Address")};
        std::vector<std::array<std::string, 4>> rows;
        for (const SiteReport* site : group) {
            // Escaping comes before measuring, because one control character turns into four
            // columns.
            rows.push_back({Printable(site->category), Printable(site->title), Printable(site->address),
                            Printable(LastText(site->outcome))});
            // The limit caps the column, not the text: a 35-column category widens it to 28 at
            // most, and only its own row shifts to the right.
            width[0] = std::max(width[0], std::min(Columns(rows.back()[0]), kMaxCategoryColumn));
            width[1] = std::max(width[1], std::min(Columns(rows.back()[1]), kMaxTitleColumn));
            // Addresses have no limit, so one long address widens the column for its whole group.
            width[2] = std::max(width[2], Columns(rows.back()[2]));
        }
        if (!out.empty()) out += '\n';
        out += std::string(VerdictCaption(verdict)) + ": " + Sites(group.size()) + "\n";
        // Headings and rows share this function so that they line up. The final cell is not
        // padded, and trailing spaces are trimmed where it is empty.
        auto line = [&](const std::array<std::string, 4>& cells) {
            std::string text = "  ";
            Pad(text, cells[0], width[0]);
            Pad(text, cells[1], width[1]);
            if (last) {
                Pad(text, cells[2], width[2]);
                text += cells[3];
            } else {
                text += cells[2];
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out += text + "\n";
        };
        // A null heading must become an empty string here, as a std::string cannot be made from a
        // null pointer.
        line({"Category", "Title", "Address", last ? last : ""});
        for (const auto& row : rows) line(row);
    }
    // The blank line sets the summary apart from the groups; without sites the summary stands
    // alone.
    if (!out.empty()) out += '\n';
    return out + VerifySummary(sites) + "\n";
}

// The builder keeps track of where it is: inside an object each value needs its member name set
// just before it, and each begin needs its matching end.
std::string VerifyJson(const std::vector<SiteReport>& sites) {
    g_autoptr(JsonBuilder) b = json_builder_new();
    json_builder_begin_object(b);
    json_builder_set_member_name(b, "sites");
    json_builder_begin_array(b);
    for (const SiteReport& site : sites) {
        const SiteOutcome& o = site.outcome;
        json_builder_begin_object(b);
        json_builder_set_member_name(b, "entry");
        json_builder_add_int_value(b, static_cast<gint64>(site.entry));
        // Members with nothing to say are left out rather than written as 0 or empty. A reader
        // must expect line, status, new_address, final_address and head_refused to be absent.
        if (site.sourceLine) {
            json_builder_set_member_name(b, "line");
            json_builder_add_int_value(b, static_cast<gint64>(site.sourceLine));
        }
        const std::pair<const char*, const std::string*> texts[] = {
            {"category", &site.category}, {"title", &site.title}, {"address", &site.address}};
        for (const auto& [name, value] : texts) {
            json_builder_set_member_name(b, name);
            json_builder_add_string_value(b, value->c_str());
        }
        json_builder_set_member_name(b, "verdict");
        // The key is a view, so a temporary string supplies the terminating null; it lives until
        // the call returns.
        json_builder_add_string_value(b, std::string(VerdictKey(o.verdict)).c_str());
        if (o.status) {
            json_builder_set_member_name(b, "status");
            json_builder_add_int_value(b, o.status);
        }
        json_builder_set_member_name(b, "detail");
        json_builder_add_string_value(b, o.detail.c_str());
        if (!o.newAddress.empty()) {
            json_builder_set_member_name(b, "new_address");
            json_builder_add_string_value(b, o.newAddress.c_str());
        }
        if (!o.finalAddress.empty()) {
            json_builder_set_member_name(b, "final_address");
            json_builder_add_string_value(b, o.finalAddress.c_str());
        }
        if (o.headRefused) {
            json_builder_set_member_name(b, "head_refused");
            json_builder_add_boolean_value(b, TRUE);
        }
        // The array is written even when there were no redirects, so scripts can loop over it
        // without a test.
        json_builder_set_member_name(b, "redirects");
        json_builder_begin_array(b);
        for (const Redirect& r : o.redirects) {
            json_builder_begin_object(b);
            json_builder_set_member_name(b, "status");
            json_builder_add_int_value(b, r.status);
            json_builder_set_member_name(b, "from");
            json_builder_add_string_value(b, r.from.c_str());
            json_builder_set_member_name(b, "to");
            json_builder_add_string_value(b, r.to.c_str());
            json_builder_end_object(b);
        }
        json_builder_end_array(b);
        json_builder_end_object(b);
    }
    json_builder_end_array(b);
    json_builder_set_member_name(b, "counts");
    json_builder_begin_object(b);
    // Unlike the summary, this lists verdicts that no site has, so each key is there to be read.
    for (Verdict verdict : kAllVerdicts) {
        json_builder_set_member_name(b, std::string(VerdictKey(verdict)).c_str());
        json_builder_add_int_value(b, std::count_if(sites.begin(), sites.end(), [verdict](const SiteReport& s) {
                                       return s.outcome.verdict == verdict;
                                   }));
    }
    json_builder_end_object(b);
    json_builder_set_member_name(b, "total");
    json_builder_add_int_value(b, static_cast<gint64>(sites.size()));
    json_builder_end_object(b);

    // The root is complete only now that the outermost object is closed.
    g_autoptr(JsonNode) root = json_builder_get_root(b);
    g_autoptr(JsonGenerator) generator = json_generator_new();
    json_generator_set_pretty(generator, TRUE);
    json_generator_set_root(generator, root);
    g_autofree gchar* text = json_generator_to_data(generator, nullptr);
    // The text is copied into the string before g_autofree releases it.
    return std::string(text) + '\n';
}

}  // namespace quorvel
