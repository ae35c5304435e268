/*
 * Shows a credits image for a while, then darkens it to black and hides it. Show puts up a copy of
 * the image and starts a one-shot timer; its tick calls FadeOutPicture, which starts a repeating
 * timer that runs FadeStep until the grey levels are used up. on_draw paints the surface of the
 * moment: folksImage_ before the fade, fadeFrame_ during it.
 */
#include "mainwindow/CreditsPicture.h"

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/Twips.h"

namespace quorvel {

namespace {

// Headings and names alternate, 18 pixels after a heading and 26 after a name. At a height of 276
// the first baseline is 93.84 and the last 93.84 + 3 * 44 + 18 = 243.84, so another pair would run
// off the bottom.
Cairo::RefPtr<Cairo::ImageSurface> DrawCreditsImage(int width, int height) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    auto cr = Cairo::Context::create(surface);
    auto gradient = Cairo::LinearGradient::create(0, 0, 0, height);
    gradient->add_color_stop_rgb(0, 0.11, 0.33, 0.62);
    gradient->add_color_stop_rgb(1, 0.93, 0.55, 0.18);
    cr->set_source(gradient);
    cr->paint();
    auto text = [&](const char* line, double y, double size, bool bold) {
        cr->select_font_face("Sans", Cairo::FONT_SLANT_NORMAL,
                             bold ? Cairo::FONT_WEIGHT_BOLD : Cairo::FONT_WEIGHT_NORMAL);
        cr->set_font_size(size);
        Cairo::TextExtents extents;
        cr->get_text_extents(line, extents);
        // Centres the ink, not the pen's origin: width 205, ink width 105 and bearing 1 start the
        // pen at 49.
        cr->move_to((width - extents.width) / 2 - extents.x_bearing, y);
        cr->set_source_rgb(1, 1, 1);
        cr->show_text(line);
    };
    text(_("Quorvel"), height * 0.14, 26, true);
    text(_("made by the Quorvel team"), height * 0.22, 11, false);
    const char* lines[] = {N_("Created By:"),          N_("the founders"),          N_("Web Effects:"),
                           N_("the design crew"),      N_("Software Development:"), N_("the engineers"),
                           N_("Site Design/Testing:"), N_("the curators")};
    double y = height * 0.34;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        text(_(lines[i]), y, i % 2 == 0 ? 12 : 11, i % 2 == 0);
        y += i % 2 == 0 ? 18 : 26;
    }
    return surface;
}

// The copy has its own pixels but the source's format and size, hence the same stride; FadeStep
// passes one stride for two surfaces.
Cairo::RefPtr<Cairo::ImageSurface> CopyOf(const Cairo::RefPtr<Cairo::ImageSurface>& source) {
    auto copy = Cairo::ImageSurface::create(source->get_format(), source->get_width(), source->get_height());
    auto cr = Cairo::Context::create(copy);
    cr->set_source(source, 0, 0);
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->paint();
    return copy;
}

}  // namespace

CreditsPicture::CreditsPicture(CreditsTiming timing) : timing_(timing) {
    // Keeps a show_all on the parent from bringing the picture up before Show does.
    set_no_show_all(true);
    SetAccessibleRole(*this, ATK_ROLE_IMAGE);
    SetAccessibleName(*this, _("The people who made Quorvel"));
}

CreditsPicture::~CreditsPicture() {
    Timer1.disconnect();
    fadeTimer_.disconnect();
}

void CreditsPicture::Show() {
    const int width = TwipsToPixels(kCreditsWidthTwips);
    const int height = TwipsToPixels(kCreditsHeightTwips);
    if (!picSrc_) picSrc_ = DrawCreditsImage(width, height);
    folksImage_ = CopyOf(picSrc_);
    fadeFrame_.clear();
    background_ = 255;
    show();
    if (auto window = get_window()) window->raise();
    queue_draw();
    // A second Show before the fade begins restarts the delay: called at 1000 ms, it moves the
    // start from 1500 to 2500 ms.
    Timer1.disconnect();
    Timer1 = Glib::signal_timeout().connect(sigc::track_obj(
                                                [this] {
                                                    FadeOutPicture();
                                                    return false;  // the timer stops after its tick
                                                },
                                                *this),
                                            timing_.delayMs);
}

void CreditsPicture::FadeOutPicture() {
    // What picFolks shows is saved, its image removed; each step then clears it to a darker grey
    // and draws the saved image ANDed with that grey. A timer drives the steps so the window
    // stays responsive during the fade.
    if (!folksImage_) return;
    fadeSaved_ = CopyOf(folksImage_);
    // From here on_draw and Frame fall back to fadeFrame_; the copy above must be taken first.
    folksImage_.clear();
    fadeFrame_ =
        Cairo::ImageSurface::create(fadeSaved_->get_format(), fadeSaved_->get_width(), fadeSaved_->get_height());
    fadeLevels_ = FadeLevels();
    fadeIndex_ = 0;
    // Fills the blank new frame before it can be painted. With 86 levels at 45 ms, 85 ticks draw
    // the rest and the 86th hides the picture, 3870 ms into the fade.
    FadeStep();
    fadeTimer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &CreditsPicture::FadeStep), timing_.stepMs);
}

bool CreditsPicture::FadeStep() {
    if (fadeIndex_ >= fadeLevels_.size()) {
        fadeSaved_.clear();
        fadeFrame_.clear();
        hide();
        return false;
    }
    background_ = fadeLevels_[fadeIndex_++];
    // Cairo has to finish pending drawing before the bytes are accessed directly; mark_dirty then
    // tells it they changed.
    fadeSaved_->flush();
    fadeFrame_->flush();
    AndImageWithGrey(fadeSaved_->get_data(), fadeFrame_->get_data(), fadeSaved_->get_width(), fadeSaved_->get_height(),
                     fadeSaved_->get_stride(), background_);
    fadeFrame_->mark_dirty();
    queue_draw();
    return true;
}

bool CreditsPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double grey = background_ / 255.0;
    cr->set_source_rgb(grey, grey, grey);
    cr->paint();
    if (auto image = folksImage_ ? folksImage_ : fadeFrame_) {
        cr->set_source(image, 0, 0);
        cr->paint();
    }
    return true;
}

// Returns the live surface, not a copy; empty before the first Show and after the fade.
Cairo::RefPtr<Cairo::ImageSurface> CreditsPicture::Frame() const { return folksImage_ ? folksImage_ : fadeFrame_; }

}  // namespace quorvel
