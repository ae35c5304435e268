// The splash window's texts against the picture behind them, as the window draws itself.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "app/frmSplash.h"
#include "common/Contrast.h"
#include "platform/ThemeColours.h"
#include "platform/WindowPicture.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"

namespace quorvel {
namespace {

// The lowest contrast of colour with any pixel of the picture in area.
double WorstContrast(const Cairo::RefPtr<Cairo::ImageSurface>& image, const Gdk::Rectangle& area,
                     const Colour& colour) {
    double worst = 21;
    for (int y = area.get_y(); y < area.get_y() + area.get_height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
        for (int x = area.get_x(); x < area.get_x() + area.get_width(); ++x)
            worst = std::min(
                worst, ContrastRatio(colour, Colour8((row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF)));
    }
    return worst;
}

// Every pixel under each text's place, with the texts themselves left out of the picture, has at
// least 4.5:1 with the text's colour; the colours are the specified ones. Before, the orange
// progress line had about 3:1 on the dark blue, and no dark picture could give it 4.5:1.
TEST(Splash, EachTextReadsOnThePictureBehindIt) {
    ASSERT_TRUE(test::StartGtk()) << "no display";
    frmSplash splash;
    splash.show();
    ASSERT_TRUE(test::RunUntil([&splash] { return splash.get_mapped(); }));
    struct Text {
        Gtk::Label& label;
        Colour colour;
    };
    const Text texts[] = {{splash.parts().lblVersion, Colour8(224, 224, 224)},
                          {splash.parts().lblInfo, Colour8(192, 64, 0)},
                          {splash.parts().Label1, Colour8(224, 224, 224)}};
    for (const char* info : {"Please be patient -- Loading Categories/Quorvel",
                             "**Now Loading Categories: A category with a very long name that runs past the edge"}) {
        splash.SetInfo(info);
        for (const Text& text : texts) text.label.set_opacity(0);
        ASSERT_TRUE(test::RunUntilLaidOut(splash));
        WindowPicture picture = DrawWindowPicture(splash);
        ASSERT_TRUE(picture.image) << picture.failure;
        for (const Text& text : texts) {
            EXPECT_EQ(ThemeTextColour(text.label), text.colour) << text.label.get_text();
            int x = 0, y = 0;
            ASSERT_TRUE(text.label.translate_coordinates(splash, 0, 0, x, y));
            const double worst =
                WorstContrast(picture.image,
                              {x, y, text.label.get_allocated_width(), text.label.get_allocated_height()}, text.colour);
            std::cout << text.label.get_text() << ": " << worst << ":1 at least\n";
            EXPECT_GE(worst, kLegibleContrast) << text.label.get_text();
        }
    }
}

}  // namespace
}  // namespace quorvel
