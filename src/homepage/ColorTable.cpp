#include "homepage/ColorTable.h"

#include "common/Hex.h"

#include <algorithm>

namespace quorvel {

const std::array<NamedColor, kColorCount>& ColorTable() {
    static constexpr std::array<NamedColor, kColorCount> kTable{{
        {"ALICEBLUE", "&HF0F8FF"},
        {"ANTIQUEWHITE", "&HFAEBD7"},
        {"AQUA", "&H00FFFF"},
        {"AQUAMARINE", "&H7FFFD4"},
        {"AZURE", "&HF0FFFF"},
        {"BEIGE", "&HF5F5DC"},
        {"BISQUE", "&HFFE4C4"},
        {"BLACK", "&H000000"},
        {"BLANCHEDALMOND", "&HFFEBCD"},
        {"BLUE", "&H0000FF"},
        {"BLUEVIOLET", "&H8A2BE2"},
        {"BROWN", "&HA52A2A"},
        {"BURLYWOOD", "&HDEB887"},
        {"CADETBLUE", "&H5F9EA0"},
        {"CHARTREUSE", "&H7FFF00"},
        {"CHOCOLATE", "&HD2691E"},
        {"CORAL", "&HFF7F50"},
        {"CORNFLOWER", "&H6495ED"},
        {"CORNSILK", "&HFFF8DC"},
        {"CRIMSON", "&HDC143C"},
        {"CYAN", "&H00FFFF"},
        {"DARKBLUE", "&H00008B"},
        {"DARKCYAN", "&H008B8B"},
        {"DARKGOLDENROD", "&HB8860B"},
        {"DARKGRAY", "&HA9A9A9"},
        {"DARKGREEN", "&H006400"},
        {"DARKKHAKI", "&HBDB76B"},
        {"DARKMAGENTA", "&H8B008B"},
        {"DARKOLIVEGREEN", "&H556B2F"},
        {"DARKORANGE", "&HFF8C00"},
        {"DARKORCHID", "&H9932CC"},
        {"DARKRED", "&H8B0000"},
        {"DARKSALMON", "&HE9967A"},
        {"DARKSEAGREEN", "&H8FBC8B"},
        {"DARKSLATEBLUE", "&H483D8B"},
        {"DARKSLATEGRAY", "&H2F4F4F"},
        {"DARKTURQUOISE", "&H00CED1"},
        {"DARKVIOLET", "&H9400D3"},
        {"DEEPPINK", "&HFF1493"},
        {"DEEPSKYBLUE ", "&H00BFFF"},
        {"DIMGRAY", "&H696969"},
        {"DODGERBLUE", "&H1E90FF"},
        {"FIREBRICK", "&HB22222"},
        {"FLORALWHITE", "&HFFFAF0"},
        {"FORESTGREEN", "&H228B22"},
        {"FUCHIA", "&HFF00FF"},
        {"GAINSBORO", "&HDCDCDC"},
        {"GHOSTWHITE", "&HF8F8FF"},
        {"GOLD", "&HFFD700"},
        {"GOLDENROD", "&HDAA520"},
        {"GRAY", "&H808080"},
        {"GREEN", "&H008000"},
        {"GREENYELLOW", "&HADFF2F"},
        {"HONEYDEW", "&HF0FFF0"},
        {"HOTPINK", "&HFF69B4"},
        {"INDIANRED", "&HCD5C5C"},
        {"INDIGO", "&H4B0082"},
        {"IVORY", "&HFFFFF0"},
        {"KHAKI", "&HF0E68C"},
        {"LAVENDER", "&HE6E6FA"},
        {"LAVENDERBLUSH", "&HFFF0F5"},
        {"LAWNGREEN", "&H7CFC00"},
        {"LEMONCHIFFON", "&HFFFACD"},
        {"LIGHTBLUE", "&HADD8E6"},
        {"LIGHTCORAL", "&HF08080"},
        {"LIGHTCYAN", "&HE0FFFF"},
        {"LIGHTGOLDENRODYELLOW", "&HFAFAD2"},
        {"LIGHTGREEN ", "&H90EE90"},
        {"LIGHTGREY", "&HD3D3D3"},
        {"LIGHTPINK", "&HFFB6C1"},
        {"LIGHTSALMON", "&HFFA07A"},
        {"LIGHTSEAGREEN ", "&H20B2AA"},
        {"LIGHTSKYBLUE", "&H87CEFA"},
        {"LIGHTSLATEGRAY", "&H778899"},
        {"LIGHTSTEELBLUE", "&HB0C4DE"},
        {"LIGHTYELLOW", "&HFFFFE0"},
        {"LIME", "&H00FF00"},
        {"LIMEGREEN", "&H32CD32"},
        {"LINEN", "&HFAF0E6"},
        {"MAGENTA", "&HFF00FF"},
        {"MAROON", "&H800000"},
        {"MEDIUMAQUAMARINE", "&H66CDAA"},
        {"MEDIUMBLUE", "&H0000CD"},
        {"MEDIUMORCHID", "&HBA55D3"},
        {"MEDIUMPURPLE", "&H9370DB"},
        {"MEDIUMSEAGREEN", "&H3CB371"},
        {"MEDIUMSLATEBLUE", "&H7B68EE"},
        {"MEDIUMSPRINGGREEN", "&H00FA9A"},
        {"MEDIUMTURQUOISE", "&H48D1CC"},
        {"MEDIUMVIOLETRED", "&HC71585"},
        {"MIDNIGHTBLUE", "&H191970"},
        {"MINTCREAM ", "&HF5FFFA"},
        {"MISTYROSE", "&HFFE4E1"},
        {"MOCCASIN", "&HFFE4B5"},
        {"NAVAJOWHITE", "&HFFDEAD"},
        {"NAVY", "&H000080"},
        {"OLDLACE", "&HFDF5E6"},
        {"OLIVE", "&H808000"},
        {"OLIVEDRAB", "&H6B8E23"},
        {"ORANGE ", "&HFFA500"},
        {"ORANGERED", "&HFF4500"},
        {"ORCHID", "&HDA70D6"},
        {"PALEGOLDENROD", "&HEEE8AA"},
        {"PALEGREEN", "&H98FB98"},
        {"PALETURQUOISE", "&HAFEEEE"},
        {"PALEVIOLETRED", "&HDB7093"},
        {"PAPAYAWHIP", "&HFFEFD5"},
        {"PEACHPUFF", "&HFFDAB9"},
        {"PERU", "&HCD853F"},
        {"PINK", "&HFFC0CB"},
        {"PLUM", "&HDDA0DD"},
        {"POWDERBLUE", "&HB0E0E6"},
        {"PURPLE", "&H800080"},
        {"RED", "&HFF0000"},
        {"ROSYBROWN", "&HBC8F8F"},
        {"ROYALBLUE ", "&H4169E1"},
        {"SADDLEBROWN", "&H8B4513"},
        {"SALMON", "&HFA8072"},
        {"SANDYBROWN", "&HF4A460"},
        {"SEAGREEN", "&H2E8B57"},
        {"SEASHELL", "&HFFF5EE"},
        {"SIENNA", "&HA0522D"},
        {"SILVER", "&HC0C0C0"},
        {"SKYBLUE", "&H87CEEB"},
        {"SLATEBLUE", "&H6A5ACD"},
        {"SLATEGRAY", "&H708090"},
        {"SNOW", "&HFFFAFA"},
        {"SPRINGGREEN", "&H00FF7F"},
        {"STEELBLUE", "&H4682B4"},
        {"TAN", "&HD2B48C"},
        {"TEAL", "&H008080"},
        {"THISTLE", "&HD8BFD8"},
        {"TOMATO", "&HFF6347"},
        {"TURQUOISE", "&H40E0D0"},
        {"VIOLET", "&HEE82EE"},
        {"WHEAT", "&HF5DEB3"},
        {"WHITE", "&HFFFFFF"},
        {"WHITESMOKE", "&HF5F5F5"},
        {"YELLOW", "&HFFFF00"},
        {"YELLOWGREEN", "&H9ACD32"},
    }};
    return kTable;
}

namespace {

// Six hexadecimal digits as red, green, blue.
std::optional<Rgb> ParseSixDigits(std::string_view digits) {
    if (digits.size() != 6) return std::nullopt;
    unsigned char parts[3];
    for (int i = 0; i < 3; ++i) {
        const auto byte = HexByte(digits.substr(2 * static_cast<std::size_t>(i), 2));
        if (!byte) return std::nullopt;
        parts[i] = *byte;
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

}  // namespace

std::optional<Rgb> ParseColorValue(std::string_view value) {
    if (value.size() != 8 || value.substr(0, 2) != "&H") return std::nullopt;
    return ParseSixDigits(value.substr(2));
}

std::optional<Rgb> ParseHtmlColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    return ParseSixDigits(text.substr(1));
}

std::string ColorText(int index) {
    if (index < 0 || index >= kColorCount) return {};
    const std::string_view value = ColorTable()[static_cast<std::size_t>(index)].value;
    return "#" + std::string(value.substr(value.size() - 6));
}

void StoreColor(HomePageModel& model, ColorTarget target, int index) {
    if (index < 0 || index >= kColorCount) return;
    std::string text = ColorText(index);
    switch (target) {
        case ColorTarget::Background: model.BackgroundColor = std::move(text); break;
        case ColorTarget::Link: model.LinkColor = std::move(text); break;
        case ColorTarget::VisitedLink: model.VisitedLinkColor = std::move(text); break;
    }
}

ColorPreview PreviewOf(const HomePageModel& model) {
    return ColorPreview{ParseHtmlColor(model.BackgroundColor), ParseHtmlColor(model.LinkColor),
                        ParseHtmlColor(model.VisitedLinkColor)};
}

void PreviewHover(ColorPreview& preview, ColorTarget target, int index) {
    if (index < 0 || index >= kColorCount) return;
    const auto rgb = ParseColorValue(ColorTable()[static_cast<std::size_t>(index)].value);
    if (!rgb) return;
    switch (target) {
        case ColorTarget::Background: preview.background = rgb; break;
        case ColorTarget::Link: preview.link = rgb; break;
        case ColorTarget::VisitedLink: preview.visitedLink = rgb; break;
    }
}

int MoveSwatch(int index, SwatchMove move) {
    if (index < 0 || index >= kColorCount) return 0;
    const int column = index % kSwatchColumns;
    const int rowStart = index - column;
    const int rowEnd = std::min(rowStart + kSwatchColumns, kColorCount) - 1;
    int to = index;
    switch (move) {
        case SwatchMove::Left: to = column > 0 ? index - 1 : index; break;
        case SwatchMove::Right: to = index < rowEnd ? index + 1 : index; break;
        case SwatchMove::Up: to = index - kSwatchColumns; break;
        case SwatchMove::Down: to = index + kSwatchColumns; break;
        case SwatchMove::RowStart: to = rowStart; break;
        case SwatchMove::RowEnd: to = rowEnd; break;
    }
    return to >= 0 && to < kColorCount ? to : index;
}

}  // namespace quorvel
