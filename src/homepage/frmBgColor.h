#pragma once

#include <array>
#include <functional>
#include <vector>

#include <gtkmm.h>

#include "homepage/ColorTable.h"
#include "platform/Accessible.h"

namespace quorvel {

// The colour chooser: 140 swatches, the hovered colour's name and a preview of the effect. A
// click stores the colour in the model and closes; Cancel closes without a change. closed runs
// on either, after the chooser has hidden itself. The keyboard walks the swatches with the arrow
// keys, showing each one's name and preview as the mouse does, and Enter chooses.
class frmBgColor : public Gtk::Window {
public:
    // It opens just below backgroundOption, the editor's first colour option (at that option's
    // place in the editor's design when none is given), where the display lets a program place
    // its windows; on Wayland the compositor places it over the editor.
    frmBgColor(Gtk::Window& editor, HomePageModel& model, ColorTarget target, std::function<void()> closed,
               Gtk::Widget* backgroundOption = nullptr);
    ~frmBgColor() override;

    // What the mouse does over swatch index.
    void Hover(int index);
    void Click(int index);
    void Cancel();
    [[nodiscard]] const ColorPreview& Preview() const { return preview_; }

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        std::array<ActionableDrawingArea, kColorCount>& picColor;
        Gtk::Button& cmdCancel;
        Gtk::Label& Label1;
        Gtk::Label& lblColorName;
        Gtk::Label& Label2;
        std::array<Gtk::DrawingArea, 3>& picPreview;
    };
    Parts parts() { return {picColor, cmdCancel, Label1, lblColorName, Label2, picPreview}; }

private:
    std::array<ActionableDrawingArea, kColorCount> picColor;
    Gtk::Button cmdCancel;
    Gtk::Label Label1;
    Gtk::Label lblColorName;
    Gtk::Label Label2;
    // Index 0 is unused: the two previews are numbered 1 and 2. Each draws its own label text
    // ("Regular Hyperlink", "Visited Hyperlink") so that only that text takes the link colour.
    std::array<Gtk::DrawingArea, 3> picPreview;

    void BindSwatchKeys(int index);
    // Sizes the name label and the previews for the texts they show.
    void FitTexts();
    static const char* PreviewCaption(int which);
    bool DrawSwatch(const Cairo::RefPtr<Cairo::Context>& cr, int index);
    bool DrawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int which);
    void Close();

    HomePageModel& model_;
    ColorTarget target_;
    std::function<void()> closed_;
    ColorPreview preview_;
    std::array<Rgb, kColorCount> swatches_{};
    Gtk::Fixed layout_;  // the swatches
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL}, window_{Gtk::ORIENTATION_HORIZONTAL};
    bool closing_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
