#include "homepage/frmTemp.h"

// The editor's controls built and placed, with their names for screen readers, where the hint
// stands and the colours of the labels.
#include <algorithm>
#include <string>

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/FormStyle.h"
#include "platform/Twips.h"

namespace quorvel {

void frmTemp::NameControls() {
    // Boxes take the names of the labels beside them; the four columns are numbered.
    SetAccessibleName(txtTitle, Label1.get_text());
    SetAccessibleName(txtName, Label4.get_text());
    SetAccessibleName(txtURL, Label5.get_text());
    for (int j = 0; j < kHomeCategories; ++j) {
        SetAccessibleName(txtHead[j], Glib::ustring::compose(_("Column heading %1"), j + 1));
        SetAccessibleName(optList[j], Glib::ustring::compose(_("Category %1"), j + 1));
        SetAccessibleName(lstURL[j], Glib::ustring::compose(_("Sites of category %1"), j + 1));
        NameScrollPane(scrollers_[j], Glib::ustring::compose(_("Sites of category %1"), j + 1));
        NameSiteButtons(j);
        // Named after their column's heading as it is typed.
        connections_.push_back(txtHead[j].signal_changed().connect([this, j] { NameSiteButtons(j); }));
        // A radio button without a caption draws no focus of its own.
        ShowFocus(optList[j]);
    }
    ShowFocus(Picture1);
    // Where the focus waits while the colour chooser is open.
    SetAccessibleName(Picture1, _("Page colours"));
}

void frmTemp::NameSiteButtons(int column) {
    const Glib::ustring typed = txtHead[column].get_text();
    const Glib::ustring heading = typed.empty() ? Glib::ustring::compose(_("Category %1"), column + 1) : typed;
    SetAccessibleName(cmdAdd[column], Glib::ustring::compose(_("Add Site to %1"), heading));
    SetAccessibleName(cmdDelete[column], Glib::ustring::compose(_("Delete Site from %1"), heading));
}

void frmTemp::BuildLayout() {
    Label1.set_markup("<b>" + Glib::Markup::escape_text(_("Title of Page:")) + "</b>");
    Label1.set_xalign(0.0F);
    cmdDone.set_label(_("Done"));
    ColourLabels();
    // The theme may change while the program runs (a dark variant chosen in the desktop).
    connections_.push_back(Label3.signal_style_updated().connect([this] {
        ColourLabels();
        PlaceHint();
    }));
    Label3.set_xalign(0.0F);
    static constexpr std::array<const char*, 3> kColorCaptions{N_("Background"), N_("Regular Hyperlink"),
                                                               N_("Visited Hyperlink")};
    for (int k = 0; k < 3; ++k) {
        optColor[k].set_label(_(kColorCaptions[k]));
        optColor[k].set_mode(false);  // push-button look
        optColor[k].join_group(optColorNone_);
        optColor[k].set_focus_on_click(false);
    }
    optColorNone_.set_active(true);

    Frame1.set_label_widget(*Gtk::make_managed<Gtk::Label>());
    static_cast<Gtk::Label*>(Frame1.get_label_widget())
        ->set_markup("<b>" + Glib::Markup::escape_text(_("Column Headers")) + "</b>");
    Label2.set_text(_("Name:"));
    auto* frame2Caption = Gtk::make_managed<Gtk::Label>();
    frame2Caption->set_markup("<b>" + Glib::Markup::escape_text(_("Categories/Sites")) + "</b>");
    // Narrow labels that break into two lines, as their fixed size intends.
    for (auto* label : {&Label6, &Label4}) {
        label->set_line_wrap(true);
        label->set_max_width_chars(6);
        label->set_xalign(0.0F);
        label->set_yalign(0.0F);
    }
    Label6.set_text(_("Site Name:"));
    Label4.set_text(_("Modify Name:"));
    Label5.set_text(_("URL:"));
    Label5.set_xalign(0.0F);
    Picture1.set_can_focus(true);
    // A line break pasted into a box would split its line of home.htm.
    for (Gtk::Entry* box : {&txtTitle, &txtName, &txtURL}) KeepOnOneLine(*box);
    for (auto& box : txtHead) KeepOnOneLine(box);

    // The form's design, in twips, is the least each control gets: where a translation's texts
    // need more, the rows and columns grow and the window with them, rather than one control
    // running over the next.
    auto px = [](int twips) { return TwipsToPixels(twips); };
    auto least = [&px](Gtk::Widget& widget, int width, int height) { widget.set_size_request(px(width), px(height)); };

    // The title row and the colour row, and Done beside both.
    least(Label1, 1290, 255);
    Label1.set_margin_start(px(240));
    least(txtTitle, 5325, 285);
    txtTitle.set_margin_start(px(30));
    txtTitle.set_valign(Gtk::ALIGN_CENTER);
    titleRow_.pack_start(Label1, Gtk::PACK_SHRINK);
    titleRow_.pack_start(txtTitle, Gtk::PACK_SHRINK);
    least(Label3, 2130, 225);
    Label3.set_margin_start(px(190));
    colourRow_.pack_start(Label3, Gtk::PACK_SHRINK);
    for (int k = 0; k < 3; ++k) {
        least(optColor[k], 1500, 260);
        colourRow_.pack_start(optColor[k], Gtk::PACK_SHRINK);
    }
    optColor[0].set_margin_start(px(80));
    topRows_.set_margin_top(px(70));
    topRows_.pack_start(titleRow_, Gtk::PACK_SHRINK);
    topRows_.pack_start(colourRow_, Gtk::PACK_SHRINK);
    least(cmdDone, 1000, 315);
    cmdDone.set_margin_start(px(700));
    cmdDone.set_margin_top(px(175));
    cmdDone.set_valign(Gtk::ALIGN_START);
    top_.pack_start(topRows_, Gtk::PACK_SHRINK);
    top_.pack_start(cmdDone, Gtk::PACK_SHRINK);

    // The two frames share their columns: the label column on the left, then one column per
    // category, as wide as the widest of its heading box, its list and its two buttons.
    for (Gtk::Grid* grid : {&frame1Grid_, &frame2Grid_}) {
        grid->set_column_spacing(px(45));
        grid->set_margin_start(px(100));
        grid->set_margin_end(px(100));
    }
    labelColumn_ = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
    for (Gtk::Label* label : {&Label2, &Label6, &Label4, &Label5}) {
        least(*label, 630, -1);
        labelColumn_->add_widget(*label);
    }
    frames_ = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
    frames_->add_widget(Frame1);
    frames_->add_widget(Frame2);

    least(Frame1, 9100, 750);
    Frame1.set_margin_start(px(90));
    Frame1.set_margin_top(px(130));
    Frame1.set_halign(Gtk::ALIGN_START);
    Frame1.add(frame1Grid_);
    frame1Grid_.set_margin_top(px(75));
    Label2.set_valign(Gtk::ALIGN_CENTER);
    frame1Grid_.attach(Label2, 0, 0);

    // The hint sits on Frame2's top line, after its caption.
    frame2Caption_.pack_start(*frame2Caption, Gtk::PACK_SHRINK);
    frame2Caption_.pack_start(Text1, Gtk::PACK_SHRINK);
    Text1.set_valign(Gtk::ALIGN_CENTER);
    Frame2.set_label_widget(frame2Caption_);
    least(Frame2, 9100, 4665);
    Frame2.set_margin_start(px(90));
    Frame2.set_margin_top(px(100));
    Frame2.set_halign(Gtk::ALIGN_START);
    Frame2.set_valign(Gtk::ALIGN_START);
    Frame2.add(frame2Grid_);
    frame2Grid_.set_row_spacing(1);

    for (int j = 0; j < kHomeCategories; ++j) {
        columnGroups_[j] = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
        least(txtHead[j], 2000, 285);
        txtHead[j].set_valign(Gtk::ALIGN_CENTER);
        frame1Grid_.attach(txtHead[j], j + 1, 0);

        optList[j].join_group(optListNone_);
        optList[j].set_focus_on_click(false);
        least(optList[j], 200, 195);
        optList[j].set_halign(Gtk::ALIGN_CENTER);
        frame2Grid_.attach(optList[j], j + 1, 0);

        stores_[j] = Gtk::ListStore::create(columns_);
        lstURL[j].set_model(stores_[j]);
        lstURL[j].append_column("", columns_.name);
        lstURL[j].set_headers_visible(false);
        lstURL[j].get_selection()->set_mode(Gtk::SELECTION_SINGLE);
        // A list that takes the focus with no row under its cursor (Tab, or the press that is
        // about to choose a row) selects its first row by itself, and Delete Site would then
        // take that row unasked: focus alone chooses nothing. The cursor still lands on the
        // row, so an arrow key or Space chooses it.
        lstURL[j].get_selection()->set_select_function([this](const Glib::RefPtr<Gtk::TreeModel>&,
                                                              const Gtk::TreeModel::Path&,
                                                              bool selected) { return selected || !focusing_; });
        scrollers_[j].set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
        scrollers_[j].set_shadow_type(Gtk::SHADOW_IN);
        scrollers_[j].add(lstURL[j]);
        least(scrollers_[j], 2000, 2985);
        scrollers_[j].set_margin_top(px(45));
        frame2Grid_.attach(scrollers_[j], j + 1, 1);

        cmdAdd[j].set_label(_("Add Site"));
        cmdAdd[j].set_focus_on_click(false);
        least(cmdAdd[j], 1000, 300);
        cmdDelete[j].set_label(_("Delete Site"));
        cmdDelete[j].set_focus_on_click(false);
        least(cmdDelete[j], 1000, 300);
        siteButtons_[j].set_spacing(px(20));
        siteButtons_[j].pack_start(cmdAdd[j], Gtk::PACK_SHRINK);
        siteButtons_[j].pack_start(cmdDelete[j], Gtk::PACK_SHRINK);
        frame2Grid_.attach(siteButtons_[j], j + 1, 2);

        for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&txtHead[j], &scrollers_[j], &siteButtons_[j]})
            columnGroups_[j]->add_widget(*w);
    }
    optListNone_.set_active(true);
    // Under "Site Name:", where the focus waits while the colour chooser is open.
    least(Picture1, 330, 285);
    Picture1.set_halign(Gtk::ALIGN_START);
    Picture1.set_margin_start(px(30));
    Picture1.set_margin_top(px(240));
    siteNameColumn_.set_margin_top(px(60));
    siteNameColumn_.pack_start(Label6, Gtk::PACK_SHRINK);
    siteNameColumn_.pack_start(Picture1, Gtk::PACK_SHRINK);
    frame2Grid_.attach(siteNameColumn_, 0, 1);
    Label4.set_valign(Gtk::ALIGN_CENTER);
    Label4.set_margin_top(px(15));
    frame2Grid_.attach(Label4, 0, 3);
    least(txtName, 8130, 285);
    txtName.set_valign(Gtk::ALIGN_CENTER);
    frame2Grid_.attach(txtName, 1, 3, kHomeCategories, 1);
    Label5.set_valign(Gtk::ALIGN_CENTER);
    frame2Grid_.attach(Label5, 0, 4);
    least(txtURL, 8130, 285);
    txtURL.set_valign(Gtk::ALIGN_CENTER);
    frame2Grid_.attach(txtURL, 1, 4, kHomeCategories, 1);
    NameControls();

    // An entry asks for room for a default number of characters, more than the narrow heading
    // boxes have; one character lets the sizes above decide.
    for (Gtk::Entry* box : {&txtTitle, &txtName, &txtURL}) box->set_width_chars(1);
    for (auto& box : txtHead) box.set_width_chars(1);

    layout_.pack_start(top_, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame1, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame2, Gtk::PACK_SHRINK);
    layout_.set_size_request(px(9270), px(6375));
    add(layout_);
    PlaceHint();
    show_all_children();
}

void frmTemp::PlaceHint() {
    // Where the form has it, unless a longer caption than the English reaches that far.
    auto* caption = frame2Caption_.get_children().front();
    int minimum = 0, natural = 0;
    caption->get_preferred_width(minimum, natural);
    Text1.set_margin_start(std::max(TwipsToPixels(240), TwipsToPixels(3460 - 90) - natural));
}

void frmTemp::ColourLabels() {
    // Dark grey and dark orange on the light background the form was drawn for. A dark theme
    // draws light text on a dark background, where those would hardly show: lighter shades of
    // them take their place.
    const Gdk::RGBA text = Label3.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    const double lightness = 0.2126 * text.get_red() + 0.7152 * text.get_green() + 0.0722 * text.get_blue();
    const bool dark = lightness > 0.5;
    auto colour = [](Gtk::Label& label, const char* foreground, const char* text) {
        const std::string markup =
            std::string("<span foreground=\"") + foreground + "\">" + Glib::Markup::escape_text(text) + "</span>";
        if (label.get_label() != markup) label.set_markup(markup);
    };
    colour(Label3, dark ? "#BFBFBF" : "#404040", _("Modify Home Page Colors -->"));
    colour(Text1, dark ? "#FFA060" : "#C04000", _("Click a Radio Button for Desired Category"));
}

}  // namespace quorvel
