#pragma once

#include <array>
#include <string>

#include "common/Contrast.h"
#include "common/I18n.h"
#include "common/Result.h"

// What the About box shows and how its link labels behave, without widgets.
namespace quorvel {

// The caption for a given year: "About Quorvel (c) " and the years from year-1 down to 1996 as two
// digits, each followed by ",", then "95 - Version 1.4.5". Example: 1998 gives
// "About Quorvel (c) 97,96,95 - Version 1.4.5"; 1996 and earlier give "About Quorvel (c) 95 - ...".
[[nodiscard]] std::string AboutCaption(int year);

// FileText: the whole file as raw bytes, with no line-end conversion. A missing file is error 53.
[[nodiscard]] Result<std::string> FileText(const std::string& path);

// What Text1 shows for the application folder's readme.txt: its Windows-1252 text in UTF-8 with
// CR LF (and a lone CR) as one line break and a NUL byte as U+FFFD, the replacement character,
// or, when it cannot be read, one line saying why.
[[nodiscard]] std::string ReadmeDisplayText(const std::string& appFolder);

// The readme's width in characters, which Text1 shows without breaking a line.
inline constexpr int kReadmeColumns = 78;

// Text2: the role headings in two columns, "Created By:" and "Web Effects:" on the first line,
// "Software Development:" and "Site Design/Testing:" on the fourth, each left one padded with
// blanks to the column where the right ones start. The column is kRoleColumn characters, or as
// far right as a longer left heading needs to keep kRoleGap blanks before the right one.
inline constexpr int kRoleColumn = 26;
inline constexpr int kRoleGap = 2;
struct RoleHeadingTexts {
    std::string created, effects, software, design;
};
[[nodiscard]] RoleHeadingTexts TranslatedRoleHeadings();
// The column in characters; leastColumn, when it is further right, is where the left credits
// need it (see frmAbout).
[[nodiscard]] int RoleColumn(const RoleHeadingTexts& texts, int leastColumn = kRoleColumn);
[[nodiscard]] std::string RoleHeadings(const RoleHeadingTexts& texts, int column);
// In the user's language, at its column.
[[nodiscard]] std::string RoleHeadings();

// The texts of Label4 and Label2. Label4's twelve spaces after "for a" make the text break before
// "Preferred" in the old layout; LabelBreakingBeforePreferred keeps that break as a line break.
inline constexpr const char* kLabel4 =
    N_("** Advertiser and Sponsor inquiries welcome. Ask how Your Site can potentially qualify for a            "
       "Preferred Position or Ranking.");
inline constexpr const char* kLabel2 =
    N_("*  Browser and associated Quorvel can be branded for your particular business.");
[[nodiscard]] std::string LabelBreakingBeforePreferred(const std::string& text);

inline constexpr const char* kPrintErrorTitle = N_("Error: Unable to Print");
inline constexpr const char* kPrintErrorText =
    N_("Unable to print the file.  Make sure your printer is connected and that all settings are correct.");

// One of the eight link labels: its control name, caption, mail target, whether it has a tooltip,
// and where it sits: under a role heading of Text2 (line, column) or in the list below the credits.
struct AboutLink {
    const char* control;
    std::string caption;
    std::string mailTarget;
    bool tooltip;
    int line;    // in Text2, or -1 for the lower-left list
    int column;  // in Text2, in characters: 0, or kRoleColumn for the right column (at RoleColumn)
};
[[nodiscard]] const std::array<AboutLink, 8>& AboutLinks();

// A link label's look, driven by the mouse: blue and plain at rest, underlined while the pointer
// is over it, red while the button is held on it.
class LinkLabelState {
public:
    void PointerOver();
    void Pressed();
    void Released();
    void PointerLeft();

    [[nodiscard]] bool underlined() const { return underlined_; }
    [[nodiscard]] bool red() const { return red_; }

private:
    bool underlined_ = false;
    bool red_ = false;
};

// The colours of a link label: blue at rest and under the pointer, red while pressed.
inline constexpr Colour kLinkBlue = Colour8(0, 0, 255);
inline constexpr Colour kLinkRed = Colour8(255, 0, 0);

// The colour a label in state is drawn in on background: the blue where it reads there, and else
// (a dark theme's panel) the theme's link colour, lightened or darkened toward the theme's text
// colour as far as it takes to read. The red is shown only while the button is held, and stays.
[[nodiscard]] Colour LinkLabelColour(const LinkLabelState& state, const Colour& background, const Colour& themeLink,
                                     const Colour& themeText);

}  // namespace quorvel
