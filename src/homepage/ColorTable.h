#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "homepage/HomePageModel.h"

// The 140 named colours the page colours are chosen from, and the chooser's rules that need no
// widgets: which model colour a choice changes, and what the previews show.
namespace quorvel {

inline constexpr int kColorCount = 140;

struct NamedColor {
    std::string_view name;   // as shown while hovering; some end in a blank, kept on purpose
    std::string_view value;  // "&H" and six upper-case digits, red, green, blue in this order
};

// The table in index order. Names and values are the page's own palette, not a standard list:
// a few names and one value differ from the usual keywords and must stay as they are.
[[nodiscard]] const std::array<NamedColor, kColorCount>& ColorTable();

struct Rgb {
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Components of a table value ("&HRRGGBB"); nullopt when the text is not of that form.
[[nodiscard]] std::optional<Rgb> ParseColorValue(std::string_view value);
// Components of a page colour ("#rrggbb", either case); nullopt for anything else, such as a
// colour name or an empty text, which leaves a preview at its design colour.
[[nodiscard]] std::optional<Rgb> ParseHtmlColor(std::string_view text);
// What a click on swatch index stores: "#" and the value's six digits (index 0: "#F0F8FF").
[[nodiscard]] std::string ColorText(int index);

// Which of the page's three colours the chooser changes: the editor's selected colour option.
enum class ColorTarget { Background, Link, VisitedLink };

// Stores swatch index's colour in the model colour that target names.
void StoreColor(HomePageModel& model, ColorTarget target, int index);

// What the chooser's previews show. Unset parts keep their design colour.
struct ColorPreview {
    std::optional<Rgb> background;   // both preview boxes
    std::optional<Rgb> link;         // text of "Regular Hyperlink"
    std::optional<Rgb> visitedLink;  // text of "Visited Hyperlink"
    bool operator==(const ColorPreview&) const = default;
};

// The previews as the chooser opens: the model's current colours.
[[nodiscard]] ColorPreview PreviewOf(const HomePageModel& model);
// Hovering swatch index changes only the part that target names; nothing resets on leaving.
void PreviewHover(ColorPreview& preview, ColorTarget target, int index);

// The keyboard's walk over the swatches, laid out in rows of kSwatchColumns: the arrows move one
// swatch and stop at the grid's edges, Home and End go to the ends of the row.
inline constexpr int kSwatchColumns = 10;
enum class SwatchMove { Left, Right, Up, Down, RowStart, RowEnd };
// The swatch a move from index lands on; index itself when the move would leave the grid.
[[nodiscard]] int MoveSwatch(int index, SwatchMove move);

}  // namespace quorvel
