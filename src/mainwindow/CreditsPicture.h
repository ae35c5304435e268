#pragma once

#include <gtkmm.h>

#include <cairomm/cairomm.h>

#include <cstdint>
#include <vector>

#include "mainwindow/CreditsFade.h"

namespace quorvel {

// The credits picture (picFolks) that Ctrl+Alt+C shows over the tree pane: drawn at once, then
// faded to grey step by step and hidden.
class CreditsPicture : public Gtk::DrawingArea {
public:
    explicit CreditsPicture(CreditsTiming timing = {});
    ~CreditsPicture() override;

    void Show();
    [[nodiscard]] bool Showing() const { return get_visible(); }
    [[nodiscard]] bool Fading() const { return fadeTimer_.connected(); }
    // The picture as currently drawn (for checks of the fade).
    [[nodiscard]] Cairo::RefPtr<Cairo::ImageSurface> Frame() const;

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    void FadeOutPicture();
    bool FadeStep();

    // picSrc_ is the image, folksImage_ what the picture shows before the fade.
    Cairo::RefPtr<Cairo::ImageSurface> picSrc_, folksImage_, fadeSaved_, fadeFrame_;
    std::vector<std::uint8_t> fadeLevels_;
    std::size_t fadeIndex_ = 0;
    std::uint8_t background_ = 255;
    CreditsTiming timing_;
    sigc::connection Timer1;  // from showing to the fade
    sigc::connection fadeTimer_;
};

}  // namespace quorvel
