#include "about/AboutBox.h"

#include <glib.h>

#include <algorithm>

#include "QuorvelConfig.h"
#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "common/RegularFile.h"

namespace quorvel {
namespace {
// A read-me is a page or two; anything near this is not one.
constexpr std::size_t kReadmeLimit = std::size_t{16} << 20;
}  // namespace

std::string AboutCaption(int year) {
    std::string years;
    for (int y = year - 1; y >= 1996; --y) {
        const int twoDigits = y % 100;
        years += static_cast<char>('0' + twoDigits / 10);
        years += static_cast<char>('0' + twoDigits % 10);
        years += ',';
    }
    years += "95";
    const std::string version = std::to_string(config::kVersionMajor) + "." + std::to_string(config::kVersionMinor) +
                                "." + std::to_string(config::kVersionRevision);
    // Translators: %1 is the years, such as "97,96,95", %2 the version number.
    return Compose(_("About Quorvel (c) %1 - Version %2"), {years, version});
}

Result<std::string> FileText(const std::string& path) {
    // Only a regular file, opened without blocking and read up to a bound: a FIFO would block
    // the window's load and a device such as /dev/zero would never end.
    return ReadRegularFile(path, kReadmeLimit);
}

std::string ReadmeDisplayText(const std::string& appFolder) {
    auto bytes = FileText(appFolder + "readme.txt");
    if (!bytes) return Compose(_("readme.txt could not be read (%1)."), {bytes.error().text()});
    const std::string text = cp1252::ToUtf8(bytes.value());
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\0') {
            // A text box holds no NUL: it would refuse the whole text.
            lines += "\uFFFD";
        } else {
            lines += text[i];
        }
    }
    return lines;
}

RoleHeadingTexts TranslatedRoleHeadings() {
    return {_("Created By:"), _("Web Effects:"), _("Software Development:"), _("Site Design/Testing:")};
}

int RoleColumn(const RoleHeadingTexts& texts, int leastColumn) {
    // Characters, not bytes: a heading with an accented letter takes one column for it.
    const auto length = [](const std::string& text) {
        return static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
    };
    return std::max({kRoleColumn, leastColumn, length(texts.created) + kRoleGap, length(texts.software) + kRoleGap});
}

std::string RoleHeadings(const RoleHeadingTexts& texts, int column) {
    const auto pair = [column](const std::string& left, const std::string& right) {
        const auto length = static_cast<int>(g_utf8_strlen(left.c_str(), static_cast<gssize>(left.size())));
        return left + std::string(static_cast<std::size_t>(std::max(column - length, 1)), ' ') + right;
    };
    return pair(texts.created, texts.effects) + "\n\n\n" + pair(texts.software, texts.design) + "\n\n";
}

std::string RoleHeadings() {
    const RoleHeadingTexts texts = TranslatedRoleHeadings();
    return RoleHeadings(texts, RoleColumn(texts));
}

std::string LabelBreakingBeforePreferred(const std::string& text) {
    const std::string gap(12, ' ');
    const auto at = text.find(gap + "Preferred");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + "\n" + text.substr(at + gap.size());
}

const std::array<AboutLink, 8>& AboutLinks() {
    static const std::array<AboutLink, 8> kLinks = [] {
        const std::string at = std::string("@") + config::kAboutMailDomain;
        const auto mail = [&at](const char* box) { return "mailto:" + std::string(box) + at; };
        // The credits name the project's own teams, not persons.
        return std::array<AboutLink, 8>{{
            {"lblCredit1", _("The Quorvel Team"), mail("team"), true, 1, 0},
            {"lblCredit2", _("Quorvel Web Effects"), mail("effects"), true, 1, kRoleColumn},
            {"lblCredit3", _("Quorvel Developers"), mail("developers"), true, 4, 0},
            {"lblCredit4", _("Quorvel Site Design"), mail("design"), false, 4, kRoleColumn},
            {"lblCredit5", _("Quorvel Testing"), mail("testing"), false, 5, kRoleColumn},
            {"lblSuggestions", _("General Suggestions"), mail("suggestions"), true, -1, 0},
            {"lblHelp", _("Have a question?"), mail("help"), true, -1, 0},
            {"lblSite", _("Suggest a Site"), mail("sites"), true, -1, 0},
        }};
    }();
    return kLinks;
}

void LinkLabelState::PointerOver() {
    // A pressed (red) label keeps its colour and stays without underline.
    if (!underlined_ && !red_) underlined_ = true;
}

void LinkLabelState::Pressed() { red_ = true; }

void LinkLabelState::Released() { red_ = false; }

void LinkLabelState::PointerLeft() {
    red_ = false;
    underlined_ = false;
}

Colour LinkLabelColour(const LinkLabelState& state, const Colour& background, const Colour& themeLink,
                       const Colour& themeText) {
    if (state.red()) return kLinkRed;
    if (ContrastRatio(kLinkBlue, background) >= kLegibleContrast) return kLinkBlue;
    return LegibleShade(themeLink, themeText, background);
}

}  // namespace quorvel
