/*
 * Holds the fixed list of named colours and turns an index into that list into page colours.
 * Choosing a colour sends its index through ColorText into one of the model's three colour
 * strings, and PreviewOf parses those strings back into red, green and blue. Hovering goes from
 * the table straight into a preview and leaves the model alone. MoveSwatch works on the same
 * indexes, laid out as rows of swatches, so the order of the table is also the order on the grid.
 */
#include "homepage/ColorTable.h"

#include "common/Hex.h"
#include "common/I18n.h"

#include <algorithm>

namespace quorvel {

// The names are marked for translation; the chooser shows them translated in the context "colour name".
const std::array<NamedColor, kColorCount>& ColorTable() {
    // The digits after "&H" run red, green, blue, as in HTML: BLUE is 0000FF and RED is FF0000.
    // Each value needs exactly six digits there, because ColorText takes the last six characters
    // and ParseColorValue insists on eight in all. Values are not unique: AQUA and CYAN are both
    // 00FFFF, so a stored colour cannot always be traced back to one index. Adding or moving an
    // entry shifts the index of those behind it, and kColorCount has to match the number of
    // entries.
    static constexpr std::array<NamedColor, kColorCount> kTable{{
        {NC_("colour name", "ALICEBLUE"), "&HF0F8FF"},
        {NC_("colour name", "ANTIQUEWHITE"), "&HFAEBD7"},
        {NC_("colour name", "AQUA"), "&H00FFFF"},
        {NC_("colour name", "AQUAMARINE"), "&H7FFFD4"},
        {NC_("colour name", "AZURE"), "&HF0FFFF"},
        {NC_("colour name", "BEIGE"), "&HF5F5DC"},
        {NC_("colour name", "BISQUE"), "&HFFE4C4"},
        {NC_("colour name", "BLACK"), "&H000000"},
        {NC_("colour name", "BLANCHEDALMOND"), "&HFFEBCD"},
        {NC_("colour name", "BLUE"), "&H0000FF"},
        {NC_("colour name", "BLUEVIOLET"), "&H8A2BE2"},
        {NC_("colour name", "BROWN"), "&HA52A2A"},
        {NC_("colour name", "BURLYWOOD"), "&HDEB887"},
        {NC_("colour name", "CADETBLUE"), "&H5F9EA0"},
        {NC_("colour name", "CHARTREUSE"), "&H7FFF00"},
        {NC_("colour name", "CHOCOLATE"), "&HD2691E"},
        {NC_("colour name", "CORAL"), "&HFF7F50"},
        {NC_("colour name", "CORNFLOWER"), "&H6495ED"},
        {NC_("colour name", "CORNSILK"), "&HFFF8DC"},
        {NC_("colour name", "CRIMSON"), "&HDC143C"},
        {NC_("colour name", "CYAN"), "&H00FFFF"},
        {NC_("colour name", "DARKBLUE"), "&H00008B"},
        {NC_("colour name", "DARKCYAN"), "&H008B8B"},
        {NC_("colour name", "DARKGOLDENROD"), "&HB8860B"},
        {NC_("colour name", "DARKGRAY"), "&HA9A9A9"},
        {NC_("colour name", "DARKGREEN"), "&H006400"},
        {NC_("colour name", "DARKKHAKI"), "&HBDB76B"},
        {NC_("colour name", "DARKMAGENTA"), "&H8B008B"},
        {NC_("colour name", "DARKOLIVEGREEN"), "&H556B2F"},
        {NC_("colour name", "DARKORANGE"), "&HFF8C00"},
        {NC_("colour name", "DARKORCHID"), "&H9932CC"},
        {NC_("colour name", "DARKRED"), "&H8B0000"},
        {NC_("colour name", "DARKSALMON"), "&HE9967A"},
        {NC_("colour name", "DARKSEAGREEN"), "&H8FBC8B"},
        {NC_("colour name", "DARKSLATEBLUE"), "&H483D8B"},
        {NC_("colour name", "DARKSLATEGRAY"), "&H2F4F4F"},
        {NC_("colour name", "DARKTURQUOISE"), "&H00CED1"},
        {NC_("colour name", "DARKVIOLET"), "&H9400D3"},
        {NC_("colour name", "DEEPPINK"), "&HFF1493"},
        {NC_("colour name", "DEEPSKYBLUE "), "&H00BFFF"},
        {NC_("colour name", "DIMGRAY"), "&H696969"},
        {NC_("colour name", "DODGERBLUE"), "&H1E90FF"},
        {NC_("colour name", "FIREBRICK"), "&HB22222"},
        {NC_("colour name", "FLORALWHITE"), "&HFFFAF0"},
        {NC_("colour name", "FORESTGREEN"), "&H228B22"},
        {NC_("colour name", "FUCHIA"), "&HFF00FF"},
        {NC_("colour name", "GAINSBORO"), "&HDCDCDC"},
        {NC_("colour name", "GHOSTWHITE"), "&HF8F8FF"},
        {NC_("colour name", "GOLD"), "&HFFD700"},
        {NC_("colour name", "GOLDENROD"), "&HDAA520"},
        {NC_("colour name", "GRAY"), "&H808080"},
        {NC_("colour name", "GREEN"), "&H008000"},
        {NC_("colour name", "GREENYELLOW"), "&HADFF2F"},
        {NC_("colour name", "HONEYDEW"), "&HF0FFF0"},
        {NC_("colour name", "HOTPINK"), "&HFF69B4"},
        {NC_("colour name", "INDIANRED"), "&HCD5C5C"},
        {NC_("colour name", "INDIGO"), "&H4B0082"},
        {NC_("colour name", "IVORY"), "&HFFFFF0"},
        {NC_("colour name", "KHAKI"), "&HF0E68C"},
        {NC_("colour name", "LAVENDER"), "&HE6E6FA"},
        {NC_("colour name", "LAVENDERBLUSH"), "&HFFF0F5"},
        {NC_("colour name", "LAWNGREEN"), "&H7CFC00"},
        {NC_("colour name", "LEMONCHIFFON"), "&HFFFACD"},
        {NC_("colour name", "LIGHTBLUE"), "&HADD8E6"},
        {NC_("colour name", "LIGHTCORAL"), "&HF08080"},
        {NC_("colour name", "LIGHTCYAN"), "&HE0FFFF"},
        {NC_("colour name", "LIGHTGOLDENRODYELLOW"), "&HFAFAD2"},
        {NC_("colour name", "LIGHTGREEN "), "&H90EE90"},
        {NC_("colour name", "LIGHTGREY"), "&HD3D3D3"},
        {NC_("colour name", "LIGHTPINK"), "&HFFB6C1"},
        {NC_("colour name", "LIGHTSALMON"), "&HFFA07A"},
        {NC_("colour name", "LIGHTSEAGREEN "), "&H20B2AA"},
        {NC_("colour name", "LIGHTSKYBLUE"), "&H87CEFA"},
        {NC_("colour name", "LIGHTSLATEGRAY"), "&H778899"},
        {NC_("colour name", "LIGHTSTEELBLUE"), "&HB0C4DE"},
        {NC_("colour name", "LIGHTYELLOW"), "&HFFFFE0"},
        {NC_("colour name", "LIME"), "&H00FF00"},
        {NC_("colour name", "LIMEGREEN"), "&H32CD32"},
        {NC_("colour name", "LINEN"), "&HFAF0E6"},
        {NC_("colour name", "MAGENTA"), "&HFF00FF"},
        {NC_("colour name", "MAROON"), "&H800000"},
        {NC_("colour name", "MEDIUMAQUAMARINE"), "&H66CDAA"},
        {NC_("colour name", "MEDIUMBLUE"), "&H0000CD"},
        {NC_("colour name", "MEDIUMORCHID"), "&HBA55D3"},
        {NC_("colour name", "MEDIUMPURPLE"), "&H9370DB"},
        {NC_("colour name", "MEDIUMSEAGREEN"), "&H3CB371"},
        {NC_("colour name", "MEDIUMSLATEBLUE"), "&H7B68EE"},
        {NC_("colour name", "MEDIUMSPRINGGREEN"), "&H00FA9A"},
        {NC_("colour name", "MEDIUMTURQUOISE"), "&H48D1CC"},
        {NC_("colour name", "MEDIUMVIOLETRED"), "&HC71585"},
        {NC_("colour name", "MIDNIGHTBLUE"), "&H191970"},
        {NC_("colour name", "MINTCREAM "), "&HF5FFFA"},
        {NC_("colour name", "MISTYROSE"), "&HFFE4E1"},
        {NC_("colour name", "MOCCASIN"), "&HFFE4B5"},
        {NC_("colour name", "NAVAJOWHITE"), "&HFFDEAD"},
        {NC_("colour name", "NAVY"), "&H000080"},
        {NC_("colour name", "OLDLACE"), "&HFDF5E6"},
        {NC_("colour name", "OLIVE"), "&H808000"},
        {NC_("colour name", "OLIVEDRAB"), "&H6B8E23"},
        {NC_("colour name", "ORANGE "), "&HFFA500"},
        {NC_("colour name", "ORANGERED"), "&HFF4500"},
        {NC_("colour name", "ORCHID"), "&HDA70D6"},
        {NC_("colour name", "PALEGOLDENROD"), "&HEEE8AA"},
        {NC_("colour name", "PALEGREEN"), "&H98FB98"},
        {NC_("colour name", "PALETURQUOISE"), "&HAFEEEE"},
        {NC_("colour name", "PALEVIOLETRED"), "&HDB7093"},
        {NC_("colour name", "PAPAYAWHIP"), "&HFFEFD5"},
        {NC_("colour name", "PEACHPUFF"), "&HFFDAB9"},
        {NC_("colour name", "PERU"), "&HCD853F"},
        {NC_("colour name", "PINK"), "&HFFC0CB"},
        {NC_("colour name", "PLUM"), "&HDDA0DD"},
        {NC_("colour name", "POWDERBLUE"), "&HB0E0E6"},
        {NC_("colour name", "PURPLE"), "&H800080"},
        {NC_("colour name", "RED"), "&HFF0000"},
        {NC_("colour name", "ROSYBROWN"), "&HBC8F8F"},
        {NC_("colour name", "ROYALBLUE "), "&H4169E1"},
        {NC_("colour name", "SADDLEBROWN"), "&H8B4513"},
        {NC_("colour name", "SALMON"), "&HFA8072"},
        {NC_("colour name", "SANDYBROWN"), "&HF4A460"},
        {NC_("colour name", "SEAGREEN"), "&H2E8B57"},
        {NC_("colour name", "SEASHELL"), "&HFFF5EE"},
        {NC_("colour name", "SIENNA"), "&HA0522D"},
        {NC_("colour name", "SILVER"), "&HC0C0C0"},
        {NC_("colour name", "SKYBLUE"), "&H87CEEB"},
        {NC_("colour name", "SLATEBLUE"), "&H6A5ACD"},
        {NC_("colour name", "SLATEGRAY"), "&H708090"},
        {NC_("colour name", "SNOW"), "&HFFFAFA"},
        {NC_("colour name", "SPRINGGREEN"), "&H00FF7F"},
        {NC_("colour name", "STEELBLUE"), "&H4682B4"},
        {NC_("colour name", "TAN"), "&HD2B48C"},
        {NC_("colour name", "TEAL"), "&H008080"},
        {NC_("colour name", "THISTLE"), "&HD8BFD8"},
        {NC_("colour name", "TOMATO"), "&HFF6347"},
        {NC_("colour name", "TURQUOISE"), "&H40E0D0"},
        {NC_("colour name", "VIOLET"), "&HEE82EE"},
        {NC_("colour name", "WHEAT"), "&HF5DEB3"},
        {NC_("colour name", "WHITE"), "&HFFFFFF"},
        {NC_("colour name", "WHITESMOKE"), "&HF5F5F5"},
        {NC_("colour name", "YELLOW"), "&HFFFF00"},
        {NC_("colour name", "YELLOWGREEN"), "&H9ACD32"},
    }};
    // The table has static storage, so references and views into it stay valid for the whole run.
    return kTable;
}

namespace {

// Six hexadecimal digits as red, green, blue.
std::optional<Rgb> ParseSixDigits(std::string_view digits) {
    // Both callers have already stripped their prefix. The length test keeps the three substr
    // calls below within the text.
    if (digits.size() != 6) return std::nullopt;
    unsigned char parts[3];
    for (int i = 0; i < 3; ++i) {
        // Pair i starts at digit 2 * i: "F0F8FF" gives F0, F8 and FF, which is 240, 248 and 255.
        // One bad pair rejects the whole colour, so no half-read value gets out.
        const auto byte = HexByte(digits.substr(2 * static_cast<std::size_t>(i), 2));
        if (!byte) return std::nullopt;
        parts[i] = *byte;
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

}  // namespace

// Accepts just the table's own notation, "&H" in capitals and six digits; "#F0F8FF" gives nullopt
// here.
std::optional<Rgb> ParseColorValue(std::string_view value) {
    if (value.size() != 8 || value.substr(0, 2) != "&H") return std::nullopt;
    return ParseSixDigits(value.substr(2));
}

// The counterpart for the model's strings, in the form that ColorText writes. Short forms such as
// "#FFF" and plain names such as "red" give nullopt.
std::optional<Rgb> ParseHtmlColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    return ParseSixDigits(text.substr(1));
}

std::string ColorText(int index) {
    // An index outside the table gives an empty string, which ParseHtmlColor in turn reads as no
    // colour.
    if (index < 0 || index >= kColorCount) return {};
    const std::string_view value = ColorTable()[static_cast<std::size_t>(index)].value;
    // Swaps the two-character prefix for "#": index 9, BLUE, holds "&H0000FF", and the last six
    // characters give "#0000FF".
    return "#" + std::string(value.substr(value.size() - 6));
}

void StoreColor(HomePageModel& model, ColorTarget target, int index) {
    // Without this test, ColorText would return an empty string for a bad index and the switch
    // would wipe the colour the model already has.
    if (index < 0 || index >= kColorCount) return;
    std::string text = ColorText(index);
    switch (target) {
        // Only one case runs, so text is moved from at most once.
        case ColorTarget::Background: model.BackgroundColor = std::move(text); break;
        case ColorTarget::Link: model.LinkColor = std::move(text); break;
        case ColorTarget::VisitedLink: model.VisitedLinkColor = std::move(text); break;
    }
}

// The three colours are parsed independently, so one that is empty or not in "#RRGGBB" form is
// left without a value while the others still show.
ColorPreview PreviewOf(const HomePageModel& model) {
    return ColorPreview{ParseHtmlColor(model.BackgroundColor), ParseHtmlColor(model.LinkColor),
                        ParseHtmlColor(model.VisitedLinkColor)};
}

// Changes just the preview it is given, and in it only the target's colour. Since the model is
// untouched, calling PreviewOf again brings back the stored colours when a hover ends without a
// choice.
void PreviewHover(ColorPreview& preview, ColorTarget target, int index) {
    if (index < 0 || index >= kColorCount) return;
    const auto rgb = ParseColorValue(ColorTable()[static_cast<std::size_t>(index)].value);
    // Keeps the colour shown so far rather than blanking it when a table value does not parse.
    if (!rgb) return;
    switch (target) {
        case ColorTarget::Background: preview.background = rgb; break;
        case ColorTarget::Link: preview.link = rgb; break;
        case ColorTarget::VisitedLink: preview.visitedLink = rgb; break;
    }
}

// Returns the index to select after one key-like move. A move that has nowhere to go returns the
// index it was given, so the selection neither wraps round nor leaves the table.
int MoveSwatch(int index, SwatchMove move) {
    // With no valid swatch to start from, any move lands on the first one.
    if (index < 0 || index >= kColorCount) return 0;
    const int column = index % kSwatchColumns;
    const int rowStart = index - column;
    // The last row may be short, so its end is capped at the last colour. If rows were 10 wide,
    // index 23 would have column 3, row start 20 and row end 29; with only 26 colours in the
    // table, the row end would be 25.
    const int rowEnd = std::min(rowStart + kSwatchColumns, kColorCount) - 1;
    int to = index;
    switch (move) {
        // Left and Right stay within the row: the first swatch of a row does not step back to the
        // end of the row above.
        case SwatchMove::Left: to = column > 0 ? index - 1 : index; break;
        case SwatchMove::Right: to = index < rowEnd ? index + 1 : index; break;
        // Up and Down may leave the table here; the check at the end catches that. With rows of
        // 10, Up from 3 gives -7, and the result is 3 again.
        case SwatchMove::Up: to = index - kSwatchColumns; break;
        case SwatchMove::Down: to = index + kSwatchColumns; break;
        case SwatchMove::RowStart: to = rowStart; break;
        case SwatchMove::RowEnd: to = rowEnd; break;
    }
    // Down from the last full row also stays put when the short row beneath has no swatch in that
    // column; it does not jump to that row's last colour.
    return to >= 0 && to < kColorCount ? to : index;
}

}  // namespace quorvel
