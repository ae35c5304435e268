#include "homepage/frmBgColor.h"

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/FormStyle.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <algorithm>
#include <optional>
#include <string>

namespace quorvel {

namespace {

// Design colours, shown while a model colour cannot be taken apart.
constexpr Rgb kDesignBackground{0xFF, 0xFF, 0xFF};
constexpr Rgb kDesignLink{0x00, 0x00, 0xFF};
constexpr Rgb kDesignVisited{0x80, 0x00, 0x80};

// Cairo takes channels from 0 to 1: 0x80 becomes 128 / 255, about 0.502.
void SetSource(const Cairo::RefPtr<Cairo::Context>& cr, Rgb rgb) {
    cr->set_source_rgb(rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
}

// Where the background option sits in the editor's client area, in twips.
constexpr int kBackgroundOptionLeft = 2400;
constexpr int kBackgroundOptionTop = 360;
constexpr int kBackgroundOptionHeight = 260;

}  // namespace

frmBgColor::frmBgColor(Gtk::Window& editor, HomePageModel& model, ColorTarget target, std::function<void()> closed,
                       Gtk::Widget* backgroundOption)
    : cmdCancel(_("Cancel")),
      Label1(_("Color Name:")),
      model_(model),
      target_(target),
      closed_(std::move(closed)) {
    ApplyFormStyle(*this, "frmBgColor");
    set_decorated(false);
    set_resizable(false);
    set_modal(true);
    set_transient_for(editor);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);

    // Just below the row of colour options, starting at the background option. The classic
    // offsets (60 and 350 twips from the editor's outer frame) stood for that frame's border and
    // caption; here the frame is the window manager's or GTK's, of any height at any scale, so
    // the place is taken from the option on the screen.
    if (auto under = backgroundOption ? ScreenPosition(*backgroundOption) : std::nullopt) {
        move(under->get_x(), under->get_y() + backgroundOption->get_allocated_height());
    } else if (auto client = ScreenPosition(editor)) {
        move(client->get_x() + TwipsToPixels(kBackgroundOptionLeft),
             client->get_y() + TwipsToPixels(kBackgroundOptionTop + kBackgroundOptionHeight));
    }
    set_default_size(TwipsToPixels(6375), TwipsToPixels(6495));

    const auto& table = ColorTable();
    for (int i = 0; i < kColorCount; ++i) {
        swatches_[i] = ParseColorValue(table[i].value).value_or(Rgb{});
        auto& swatch = picColor[i];
        swatch.add_events(Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
        connections_.push_back(swatch.signal_draw().connect(
            [this, i](const Cairo::RefPtr<Cairo::Context>& cr) { return DrawSwatch(cr, i); }));
        connections_.push_back(swatch.signal_motion_notify_event().connect([this, i](GdkEventMotion*) {
            Hover(i);
            return true;
        }));
        connections_.push_back(swatch.signal_enter_notify_event().connect([this, i](GdkEventCrossing*) {
            Hover(i);
            return true;
        }));
        connections_.push_back(swatch.signal_button_press_event().connect([this, i](GdkEventButton* event) {
            if (event->button == 1) Click(i);
            return true;
        }));
        Place(layout_, swatch, 400 * (i % 10), 400 * (i / 10), 400, 400);
        BindSwatchKeys(i);
    }

    Label1.set_justify(Gtk::JUSTIFY_CENTER);
    lblColorName.set_justify(Gtk::JUSTIFY_CENTER);
    Label2.set_markup("<span size=\"9750\" weight=\"bold\" underline=\"single\">" +
                      Glib::Markup::escape_text(_("Previews")) + "</span>");
    // The column beside the swatches, each control centred at its place in the form; what is
    // wider than the form has room for (a translation's name or caption) widens the column and
    // the window with it.
    auto px = [](int twips) { return TwipsToPixels(twips); };
    const std::pair<Gtk::Widget*, std::array<int, 3>> column[] = {
        // control, its top, width and height in the form
        {&cmdCancel, {30, 1200, 435}}, {&Label1, {800, 800, 225}},          {&lblColorName, {1200, 2205, 225}},
        {&Label2, {1920, 1000, 270}},  {&picPreview[1], {2500, 1600, 705}}, {&picPreview[2], {3800, 1600, 705}}};
    int bottom = 0;
    for (const auto& [widget, place] : column) {
        const auto [top, width, height] = place;
        widget->set_size_request(px(width), px(height));
        widget->set_halign(Gtk::ALIGN_CENTER);
        widget->set_margin_top(px(top) - px(bottom));
        column_.pack_start(*widget, Gtk::PACK_SHRINK);
        bottom = top + height;
    }
    column_.set_margin_start(px(4095) - px(4000));
    column_.set_margin_end(px(6375) - px(6300));
    layout_.set_valign(Gtk::ALIGN_START);
    window_.pack_start(layout_, Gtk::PACK_SHRINK);
    window_.pack_start(column_, Gtk::PACK_SHRINK);
    add(window_);
    FitTexts();
    connections_.push_back(lblColorName.signal_style_updated().connect(sigc::mem_fun(*this, &frmBgColor::FitTexts)));
    for (int which = 1; which <= 2; ++which)
        connections_.push_back(picPreview[which].signal_draw().connect(
            [this, which](const Cairo::RefPtr<Cairo::Context>& cr) { return DrawPreview(cr, which); }));
    connections_.push_back(cmdCancel.signal_clicked().connect(sigc::mem_fun(*this, &frmBgColor::Cancel)));
    connections_.push_back(signal_delete_event().connect([this](GdkEventAny*) {
        Cancel();
        return true;
    }));

    CancelOnEscape(*this, cmdCancel);
    // Without a caption, the window still has a name for a reader.
    SetAccessibleName(*this, _("Choose a Colour"));
    // The swatches as they are read, row by row from the top left, then Cancel: the first Tab
    // from Cancel, where the focus starts, goes round to the first swatch.
    std::vector<Gtk::Widget*> stops;
    for (auto& swatch : picColor) stops.push_back(&swatch);
    stops.push_back(&cmdCancel);
    SetTabOrder(layout_, stops);
    for (int which = 1; which <= 2; ++which) {
        SetAccessibleRole(picPreview[which], ATK_ROLE_IMAGE);
        SetAccessibleName(picPreview[which], PreviewCaption(which));
    }
    // The name and the preview follow the focus as they follow the mouse. The window's own focus
    // is what counts: it moves also while the window is not the active one.
    connections_.push_back(signal_set_focus().connect([this](Gtk::Widget* focus) {
        for (int i = 0; i < kColorCount; ++i)
            if (focus == &picColor[i]) Hover(i);
    }));
    preview_ = PreviewOf(model_);
    show_all_children();
    // The focus starts on Cancel: a swatch taking it would preview its colour before any choice.
    // Given once Cancel is in the window, so that it is the window's focus when it shows.
    cmdCancel.grab_focus();
}

// The handlers capture this and use the member widgets. They are cut off first, so a signal sent
// while the widgets are being torn down cannot reach half-destroyed members.
frmBgColor::~frmBgColor() {
    for (auto& connection : connections_) connection.disconnect();
}

void frmBgColor::BindSwatchKeys(int index) {
    auto& swatch = picColor[index];
    swatch.set_can_focus(true);
    swatch.add_events(Gdk::KEY_PRESS_MASK | Gdk::FOCUS_CHANGE_MASK);
    std::string name(ColorTable()[index].name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    SetAccessibleRole(swatch, ATK_ROLE_PUSH_BUTTON);
    SetAccessibleName(swatch, name);
    SetAccessibleAction(swatch, [this, index] { Click(index); });
    connections_.push_back(swatch.signal_focus_in_event().connect([this, index](GdkEventFocus*) {
        picColor[index].queue_draw();
        return false;
    }));
    connections_.push_back(swatch.signal_focus_out_event().connect([this, index](GdkEventFocus*) {
        picColor[index].queue_draw();
        return false;
    }));
    connections_.push_back(swatch.signal_key_press_event().connect([this, index](GdkEventKey* event) {
        if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
        std::optional<SwatchMove> move;
        switch (event->keyval) {
            case GDK_KEY_Left:
            case GDK_KEY_KP_Left: move = SwatchMove::Left; break;
            case GDK_KEY_Right:
            case GDK_KEY_KP_Right: move = SwatchMove::Right; break;
            case GDK_KEY_Up:
            case GDK_KEY_KP_Up: move = SwatchMove::Up; break;
            case GDK_KEY_Down:
            case GDK_KEY_KP_Down: move = SwatchMove::Down; break;
            case GDK_KEY_Home:
            case GDK_KEY_KP_Home: move = SwatchMove::RowStart; break;
            case GDK_KEY_End:
            case GDK_KEY_KP_End: move = SwatchMove::RowEnd; break;
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
            case GDK_KEY_space:
            case GDK_KEY_KP_Space: Click(index); return true;
            default: return false;
        }
        picColor[MoveSwatch(index, *move)].grab_focus();
        return true;
    }));
}

void frmBgColor::FitTexts() {
    // The name label as wide as the widest name, so that the window does not change its width
    // while the pointer moves over the swatches; each preview as wide and high as its caption
    // needs with the form's margins round it.
    int widest = 0;
    for (const auto& colour : ColorTable()) {
        auto layout =
            lblColorName.create_pango_layout(g_dpgettext2(GETTEXT_PACKAGE, "colour name", colour.name.data()));
        int width = 0, height = 0;
        layout->get_pixel_size(width, height);
        widest = std::max(widest, width);
    }
    lblColorName.set_size_request(std::max(TwipsToPixels(2205), widest), TwipsToPixels(225));
    for (int which = 1; which <= 2; ++which) {
        auto layout = picPreview[which].create_pango_layout(PreviewCaption(which));
        int width = 0, height = 0;
        layout->get_pixel_size(width, height);
        picPreview[which].set_size_request(std::max(TwipsToPixels(1600), width + 2 * TwipsToPixels(70)),
                                           std::max(TwipsToPixels(705), height + 2 * TwipsToPixels(210)));
    }
}

const char* frmBgColor::PreviewCaption(int which) {
    return which == 1 ? _("Regular Hyperlink") : _("Visited Hyperlink");
}

bool frmBgColor::DrawSwatch(const Cairo::RefPtr<Cairo::Context>& cr, int index) {
    SetSource(cr, swatches_[index]);
    cr->paint();
    if (picColor[index].has_focus()) {
        // A two-tone frame shows on every swatch colour, light or dark.
        const double width = picColor[index].get_allocated_width();
        const double height = picColor[index].get_allocated_height();
        // A stroke lies half on either side of its path: with width 2 the black frame covers
        // pixels 0 to 2 from the edge and the white one 2 to 4, so they touch without overlapping.
        cr->set_line_width(2);
        cr->set_source_rgb(0, 0, 0);
        cr->rectangle(1, 1, width - 2, height - 2);
        cr->stroke();
        cr->set_source_rgb(1, 1, 1);
        cr->rectangle(3, 3, width - 6, height - 6);
        cr->stroke();
    }
    return true;
}

bool frmBgColor::DrawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int which) {
    auto& area = picPreview[which];
    SetSource(cr, preview_.background.value_or(kDesignBackground));
    cr->paint();
    const Rgb text = which == 1 ? preview_.link.value_or(kDesignLink) : preview_.visitedLink.value_or(kDesignVisited);
    auto layout = area.create_pango_layout(PreviewCaption(which));
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    SetSource(cr, text);
    cr->move_to((area.get_allocated_width() - width) / 2.0, (area.get_allocated_height() - height) / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
}

void frmBgColor::Hover(int index) {
    // The method is public and the index goes straight into the table, so one out of range is
    // ignored.
    if (index < 0 || index >= kColorCount) return;
    // The C function reads up to a terminating zero, so names in the table must be
    // zero-terminated.
    lblColorName.set_text(g_dpgettext2(GETTEXT_PACKAGE, "colour name", ColorTable()[index].name.data()));
    // Motion events keep coming while the mouse stays on one swatch; comparing with the old
    // preview avoids redrawing for nothing.
    const ColorPreview before = preview_;
    PreviewHover(preview_, target_, index);
    if (preview_ != before) {
        picPreview[1].queue_draw();
        picPreview[2].queue_draw();
    }
}

// Unlike Hover this does not check the index, so callers must pass a valid one. The colour is
// stored before Close, since the callback may already be giving the chooser up.
void frmBgColor::Click(int index) {
    if (closing_) return;
    StoreColor(model_, target_, index);
    Close();
}

void frmBgColor::Cancel() {
    if (closing_) return;
    Close();
}

void frmBgColor::Close() {
    // Set before hiding, so a click or cancel that arrives during hide or the callback cannot run
    // closed_ again. It is never cleared.
    closing_ = true;
    hide();
    // Kept last: the callback may arrange for this window's destruction, as the editor's does, so
    // no member is touched after it.
    if (closed_) closed_();
}

}  // namespace quorvel
