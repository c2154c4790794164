/*
 * Edits a set of colours through three sliders and offers preset sets to start from. color_sets_
 * holds the presets and colors_ the working copy: choosing a preset overwrites colors_, while
 * slider edits change colors_ alone. One index k ties colors_[k] to element_frames_[k], whose
 * swatch is drawn by the current set's button, so both must describe the same set. Opening the
 * editor hides the preset buttons and shows the sliders, and the hue slider's visibility serves as
 * the "editor open" flag. A separate layer on top draws the hover and selection frames.
 */
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ShopsLog.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

// A spot that fills its rectangle with one colour, changed in place by the
// customiser. Position and dimensions are the design's, in every state.
class ColorButtonSpot : public gui::ButtonWithSpots::BaseSpot
{
public:
    ColorButtonSpot(const Kiln::Color& color, const std::string& path, const std::string& manager_id)
        : color_(color), properties_(path, manager_id)
    {
        using orvel::kiln::TextPropertyUpdater;
        // The result of value() is not used: the updaters write the fields. They capture this, and
        // properties_ is declared last so that it is destroyed before the fields they write to.
        properties_.value("position", position_, TextPropertyUpdater::make([this](const std::string& text) {
                              orvel::kiln::from_property_text(text, position_);
                          }));
        properties_.value("dimensions", dimensions_, TextPropertyUpdater::make([this](const std::string& text) {
                              orvel::kiln::from_property_text(text, dimensions_);
                          }));
    }

    void update(float, State) override {}
    void draw(Kiln::Graphics* graphics, State) override
    {
        // The graphics object is shared with whatever draws next, so its colour is put back.
        const Kiln::Color before = graphics->GetColor();
        graphics->SetColor(color_);
        graphics->FillRect(position_.x, position_.y, dimensions_.width, dimensions_.height);
        graphics->SetColor(before);
    }
    orvel::math::Point2<int> position(State) override { return position_; }
    orvel::math::Dimensions2<int> dimensions(State) override { return dimensions_; }
    bool inside(const orvel::math::Point2<int>& point, State) override
    {
        // The right and bottom edges are excluded: x 10 with width 20 covers 10 to 29, so touching
        // swatches never both claim a point and an empty one claims none.
        return position_.x <= point.x && point.x < position_.x + dimensions_.width && position_.y <= point.y &&
               point.y < position_.y + dimensions_.height;
    }
    void set_rect(const orvel::math::Box2<int>&) override {}

    void set_color(const Kiln::Color& color) { color_ = color; }
    const Kiln::Color& color() const { return color_; }

private:
    Kiln::Color color_;
    orvel::math::Point2<int> position_{0, 0};
    orvel::math::Dimensions2<int> dimensions_{0, 0};
    orvel::kiln::KilnPropertyHolder properties_;
};

namespace {

// Both flags are true for what a swatch shows, whereas the palettes' base colour in
// on_hue_changed_ passes false for both.
Kiln::Color part_swatch_color(const PartColor& color)
{
    return color.to_color(true, true);
}

bool design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

// A new opaque-black-cleared image of the palette size; empty for a size
// with no pixels.
boost::shared_ptr<Kiln::MemoryImage> new_palette(const orvel::math::Dimensions2<int>& dim)
{
    if (dim.width <= 0 || dim.height <= 0)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(dim.width, dim.height);
    image->ClearBits();
    return image;
}

void draw_column(Kiln::Graphics& graphics, int x, int height, int red, int green, int blue)
{
    graphics.SetColor(Kiln::Color(red, green, blue, 255));
    graphics.DrawLine(x, 0, x, height);
}

// 255 - c rounded towards white by f, as the lighter palette's channel.
int lighter_channel(int c, float f)
{
    // At f 0 the result is 255 and at f 1 it is c. For c 55 and f 0.5, 200 * 0.5 + 0.5 is 100.5,
    // cut to 100, which gives 155.
    return 255 - static_cast<int>(static_cast<float>(255 - c) * f + 0.5f);
}

// The counterpart of lighter_channel: 0 at f 0 and c at f 1. Adding 0.5 before the cast rounds to
// the nearest whole value.
int darker_channel(int c, float f)
{
    return static_cast<int>(static_cast<float>(c) * f + 0.5f);
}

} // namespace

// One clipboard serves all customisers, so a set copied in one can be pasted in another. It is
// created empty on first use and outlives the controls.
ColorSet& color_set_clipboard()
{
    static ColorSet clipboard;
    return clipboard;
}

ColorCustomizerControl::ColorCustomizerControl(const boost::shared_ptr<GameResources>& resources,
                                               const std::string& design_path, std::string manager_id)
    : resources_(resources), properties_(design_path, manager_id), path_(design_path),
      manager_id_(std::move(manager_id)), back_button_(std::make_unique<gui::ButtonWithSpots>())
{
    hue_slider_ = boost::make_shared<SliderThumbButton>(resources_.get(), path_ + "/slider_palette", manager_id_);
    lighter_slider_ =
        boost::make_shared<SliderThumbButton>(resources_.get(), path_ + "/slider_lighter_palette", manager_id_);
    darker_slider_ =
        boost::make_shared<SliderThumbButton>(resources_.get(), path_ + "/slider_darker_palette", manager_id_);
    // Created before the first set_dimensions, so that on_dimensions_changed can pass the size on
    // to it. The size set next stands until a background image replaces it.
    frames_layer_ = boost::make_shared<FramesLayerControl>(this);
    set_dimensions({1024, 768});

    using orvel::kiln::TextPropertyUpdater;
    properties_.value("background", std::string(),
                      TextPropertyUpdater::make([this](const std::string& name) { set_background_(name); }));
    properties_.value("frame", std::string(),
                      TextPropertyUpdater::make([this](const std::string& name) { set_frame_(name); }));
    properties_.value("offset", offset_, TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::kiln::from_property_text(text, offset_);
                      }));
    properties_.value("palette_dim", palette_dim_, TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::kiln::from_property_text(text, palette_dim_);
                      }));
    // The updater keeps a reference to target after this lambda returns, so target must be a
    // member of the control and not a local.
    const auto point = [this](const char* key, orvel::math::Point2<int>& target) {
        properties_.value(key, target, TextPropertyUpdater::make([&target](const std::string& text) {
                              orvel::kiln::from_property_text(text, target);
                          }));
    };
    point("palette_pos", palette_pos_);
    point("lighter_palette_pos", lighter_palette_pos_);
    point("darker_palette_pos", darker_palette_pos_);

    const auto images = gui::make_game_resources_image_loader(resources_);
    const auto fonts = gui::make_game_resources_font_loader(resources_);

    const std::string back_path = path_ + "/back_button";
    auto back_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        back_button_.get(), back_path, back_button_->position(), back_button_->dimensions(), manager_id_);
    back_button_->set_keep_alive(back_holder);
    back_button_->add_spot(gui::make_image_button_spot(back_path + "/back", manager_id_, images), 0);
    // Measured before the text spot is added, so the image alone sets the size. A corner of (120,
    // 40) gives 120 by 40, while (0, 30) falls back to 50 by 50.
    if (design_mode()) {
        const orvel::math::Point2<int> corner = back_button_->spots_bottom_right();
        back_holder->set_dimensions(corner.x == 0 || corner.y == 0 ? orvel::math::Dimensions2<int>(50, 50)
                                                                   : orvel::math::Dimensions2<int>(corner.x, corner.y));
    }
    back_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/color_customizer/@back"),
                                                                   back_path + "/text", manager_id_, fonts, true),
                           0);
    back_button_->set_callback([this] { close_editor(); });
    // Hidden until open_editor, like the sliders below.
    back_button_->hide();
    attach(back_button_.get());

    // Pairs each slider with its handler so that the loop can set up all three alike.
    const std::pair<SliderThumbButton*, void (ColorCustomizerControl::*)(float)> sliders[] = {
        {hue_slider_.get(), &ColorCustomizerControl::on_hue_changed_},
        {lighter_slider_.get(), &ColorCustomizerControl::on_lighten_changed_},
        {darker_slider_.get(), &ColorCustomizerControl::on_darken_changed_}};
    for (const auto& [slider, handler] : sliders) {
        // handler is a structured binding, which C++17 does not let a lambda capture by its plain
        // name; hence the copy in the capture list.
        slider->on_change = [this, handler = handler](float value) { (this->*handler)(value); };
        slider->set_thumb_image(0, image_("color_customizer/slider_thumb"));
        slider->set_thumb_image(1, image_("color_customizer/slider_thumb_active"));
        slider->set_thumb_image(2, image_("color_customizer/slider_thumb_selected"));
        slider->set_thumb_image(3, image_("color_customizer/slider_thumb"));
        slider->hide();
        attach(slider);
    }
}

ColorCustomizerControl::~ColorCustomizerControl()
{
    // Reverse order of the members: the layer and sliders leave the tree
    // before the buttons they draw over.
    frames_layer_.reset();
    darker_slider_.reset();
    darker_palette_.reset();
    lighter_slider_.reset();
    lighter_palette_.reset();
    hue_slider_.reset();
    palette_.reset();
    back_button_.reset();
    element_frames_.clear();
    current_set_button_.reset();
    color_set_buttons_.clear();
}

// Returns null for an empty name or absent resources, so callers test the pointer before drawing.
boost::shared_ptr<Kiln::Image> ColorCustomizerControl::image_(const std::string& name) const
{
    boost::shared_ptr<Kiln::Image> image;
    if (resources_ && !name.empty())
        resources_->get_image(image, name);
    return image;
}

// A name that yields no image removes the background but leaves the control's size as it was.
void ColorCustomizerControl::set_background_(const std::string& name)
{
    background_ = image_(name);
    if (background_)
        set_dimensions({background_->GetWidth(), background_->GetHeight()});
}

void ColorCustomizerControl::set_frame_(const std::string& name)
{
    frame_ = image_(name);
}

// Builds a button with one colour swatch and one decoration per element. With frames set it also
// appends to element_frames_, so the caller must clear that list first; only the current set's
// button is built that way.
boost::shared_ptr<gui::ButtonWithSpots>
ColorCustomizerControl::make_swatch_button_(const ColorSet& elements, const std::string& rect_path,
                                            const std::string& skin, bool frames)
{
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(button.get(), rect_path, button->position(),
                                                                         button->dimensions(), manager_id_);
    button->set_keep_alive(holder);
    const auto images = gui::make_game_resources_image_loader(resources_);
    for (std::size_t k = 1; k <= elements.size(); ++k) {
        // Design nodes count from 1 and elements from 0, so elements[0] uses "color_elem_1".
        const std::string elem_path = skin + "/color_elem_" + std::to_string(k);
        auto swatch = boost::make_shared<ColorButtonSpot>(part_swatch_color(elements[k - 1].color), elem_path, manager_id_);
        button->add_spot(swatch, 0);
        if (frames) {
            orvel::kiln::KilnPropertyHolder elem(elem_path, manager_id_);
            ElementFrame frame;
            // The button and the frame share this swatch, so a set_color through element_frames_
            // changes what the button draws without rebuilding it.
            frame.swatch = swatch;
            frame.frame_image = image_(elem.value("frame_image", std::string()));
            frame.frame_offset = elem.value("frame_offset", orvel::math::Vector2<int>(0, 0));
            element_frames_.push_back(frame);
        }
        // Added after its swatch, with the same image for all four arguments, so the decoration
        // looks alike in each of them.
        const std::string decor_path = skin + "/decor_frame_" + std::to_string(k);
        orvel::kiln::KilnPropertyHolder decor(decor_path, manager_id_);
        const boost::shared_ptr<Kiln::Image> decor_image = image_(decor.value("image", std::string()));
        button->add_spot(gui::make_image_button_spot(decor_image, decor_image, decor_image, decor_image, decor_path,
                                                     manager_id_, images),
                         0);
    }
    if (design_mode()) {
        const orvel::math::Point2<int> corner = button->spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    return button;
}

// Adds a preset and its button, and on request makes it the current set. Empty sets are ignored.
// Each accepted set adds one entry to color_sets_ and one to color_set_buttons_, so the same index
// serves both.
void ColorCustomizerControl::add_color_set(const ColorSet& elements, bool make_current)
{
    if (elements.empty())
        return;
    // The skin depends on the number of elements: a set of three uses "button_3".
    const std::string n = std::to_string(elements.size());
    if (make_current) {
        colors_ = elements;
        // The set is not stored yet, so the present size is the index it will get: with two sets
        // already there, it becomes 2.
        current_set_ = static_cast<int>(color_sets_.size());
        current_set_button_.reset();
        // make_swatch_button_ appends, so frames left from the former set would shift every index
        // k.
        element_frames_.clear();
        current_set_button_ = make_swatch_button_(elements, path_ + "/buttons/selected_button",
                                                  path_ + "/selected_button_skin/button_" + n, true);
        attach(current_set_button_.get());
    }
    color_sets_.push_back(elements);
    // Has to wait for the push_back, since it reads the set back from color_sets_ by index.
    if (make_current)
        apply_color_set_();

    // Taken before this button is stored, so the callback selects the set just added. The design
    // node is i + 1, so the first button uses "button_1".
    const std::size_t i = color_set_buttons_.size();
    auto button = make_swatch_button_(elements, path_ + "/buttons/button_" + std::to_string(i + 1),
                                      path_ + "/buttons_skin/button_" + n, false);
    attach(button.get());
    button->set_callback([this, i] { select_color_set(static_cast<int>(i)); });
    button->set_inside_by_rectangle(true);
    color_set_buttons_.push_back(button);
    // Above every button attached so far.
    attach(frames_layer_.get());
}

Kiln::Color ColorCustomizerControl::swatch_color(std::size_t k) const
{
    return k < element_frames_.size() ? element_frames_[k].swatch->color() : Kiln::Color();
}

// The position is relative to the current set's button, not to the customiser.
orvel::math::Point2<int> ColorCustomizerControl::swatch_position(std::size_t k) const
{
    return k < element_frames_.size() ? element_frames_[k].swatch->position({}) : orvel::math::Point2<int>(0, 0);
}

void ColorCustomizerControl::select_color_set(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= color_sets_.size())
        return;
    // The swatches were built for a certain number of elements and are only recoloured here. A set
    // of three cannot fill two swatches, so it is refused and the current choice stands.
    if (color_sets_[std::size_t(index)].size() != element_frames_.size()) {
        shops_log_line("ColorCustomizerControl: colour set " + std::to_string(index) + " has " +
                       std::to_string(color_sets_[std::size_t(index)].size()) + " elements, the swatches " +
                       std::to_string(element_frames_.size()) + "; not selected");
        return;
    }
    current_set_ = index;
    // Replaces the working copy, which drops any slider edits made to it.
    colors_ = color_sets_[std::size_t(index)];
    apply_color_set_();
}

// Shows the preset's stored colours on the swatches. The index check covers the time after
// clear_color_sets, which empties color_sets_ but leaves current_set_ alone.
void ColorCustomizerControl::apply_color_set_()
{
    if (current_set_ < 0 || static_cast<std::size_t>(current_set_) >= color_sets_.size())
        return;
    const ColorSet& set = color_sets_[std::size_t(current_set_)];
    const std::size_t count = std::min(set.size(), element_frames_.size());
    for (std::size_t k = 0; k < count; ++k)
        element_frames_[k].swatch->set_color(part_swatch_color(set[k].color));
}

// Changes the working copy all at once or not at all: a differing count is ignored without a log
// line. The stored preset stays as it was, so selecting it again brings its own colours back.
void ColorCustomizerControl::set_current_colors(const ColorSet& elements)
{
    if (elements.size() != colors_.size() || elements.size() != element_frames_.size())
        return;
    colors_ = elements;
    for (std::size_t k = 0; k < elements.size(); ++k)
        element_frames_[k].swatch->set_color(part_swatch_color(elements[k].color));
}

// Removes the presets and closes the editor. current_set_, colors_ and the current set's button
// remain, so code that uses current_set_ must check it against color_sets_.
void ColorCustomizerControl::clear_color_sets()
{
    for (const auto& button : color_set_buttons_)
        button->detach();
    color_set_buttons_.clear();
    color_sets_.clear();
    show_editor_(false);
}

// The back button also obeys hide_back_button, so an owner can show the editor without a way to
// close it from here.
void ColorCustomizerControl::show_editor_(bool shown)
{
    back_button_->set_visible(shown && !hide_back_button);
    hue_slider_->set_visible(shown);
    lighter_slider_->set_visible(shown);
    darker_slider_->set_visible(shown);
}

void ColorCustomizerControl::open_editor()
{
    if (colors_.empty()) {
        shops_log_line("ColorCustomizerControl: no colours to edit");
        return;
    }
    if (!hide_back_button)
        back_button_->set_visible(true);
    // The first opening starts with the first element; later ones keep the last selection.
    if (selected_element_ == -1)
        selected_element_ = 0;
    // The editor takes the place of the presets, and set_buttons_shown_ reads this state to decide
    // which frame to draw.
    for (const auto& button : color_set_buttons_)
        button->hide();
    create_color_palette();
    // A selection from a longer set may lie past the end: index 3 with two colours becomes 1.
    if (selected_element_ < 0 || static_cast<std::size_t>(selected_element_) >= colors_.size())
        selected_element_ = static_cast<int>(colors_.size()) - 1;
    // Copied rather than referenced: if setting one slider runs its handler, that handler writes
    // to colors_, and the sliders set after it still need the original values.
    const PartColor e = colors_[std::size_t(selected_element_)].color;
    hue_slider_->set_value(e.hue);
    // The sliders run opposite to the stored amounts. A whiteness of 0.25 puts the slider at 0.75,
    // and on_lighten_changed_ turns 0.75 back into 0.25.
    lighter_slider_->set_value(1.0f - e.whiteness);
    darker_slider_->set_value(1.0f - e.blackness);
    hue_slider_->set_visible(true);
    lighter_slider_->set_visible(true);
    darker_slider_->set_visible(true);
}

// Brings the presets back and keeps both the edited colours and the selected element.
void ColorCustomizerControl::close_editor()
{
    show_editor_(false);
    for (const auto& button : color_set_buttons_)
        button->set_visible(true);
}

// The pointer leads into colors_, so it must not be kept across anything that assigns that vector.
// Null means that no valid element is selected.
PartColor* ColorCustomizerControl::selected_color_()
{
    if (selected_element_ < 0 || static_cast<std::size_t>(selected_element_) >= colors_.size())
        return nullptr;
    return &colors_[std::size_t(selected_element_)].color;
}

void ColorCustomizerControl::recolor_selected_swatch_()
{
    const PartColor* e = selected_color_();
    // The index is checked against the frames too, because selected_color_ has checked it only
    // against colors_.
    if (e && static_cast<std::size_t>(selected_element_) < element_frames_.size())
        element_frames_[std::size_t(selected_element_)].swatch->set_color(part_swatch_color(*e));
}

void ColorCustomizerControl::on_hue_changed_(float value)
{
    PartColor* e = selected_color_();
    if (!e)
        return;
    e->hue = std::clamp(value, 0.0f, 1.0f);
    recolor_selected_swatch_();
    // Takes the colour with both flags off, as the two palettes show the way from white and from
    // black to this base. Only the hue handler rebuilds them; the other two just recolour the
    // swatch.
    const Kiln::Color base = e->to_color(false, false);
    create_lighter_palette(base);
    create_darker_palette(base);
}

void ColorCustomizerControl::on_lighten_changed_(float value)
{
    if (PartColor* e = selected_color_()) {
        // The left end of the lighter palette is white, so slider value 0 means full whiteness.
        e->whiteness = std::clamp(1.0f - value, 0.0f, 1.0f);
        recolor_selected_swatch_();
    }
}

void ColorCustomizerControl::on_darken_changed_(float value)
{
    if (PartColor* e = selected_color_()) {
        // The left end of the darker palette is black, so slider value 0 means full blackness.
        e->blackness = std::clamp(1.0f - value, 0.0f, 1.0f);
        recolor_selected_swatch_();
    }
}

// Draws the hue strip once and keeps it, since it does not depend on the colour being edited.
void ColorCustomizerControl::create_color_palette()
{
    if (palette_)
        return;
    orvel::ProfileScope profile("ColorCustomizerControl::create_color_palette()");
    palette_ = new_palette(palette_dim_);
    if (!palette_)
        return;
    // The strip has six runs of s steps each; a width of 180 gives 30.
    const int s = palette_dim_.width / 6;
    if (s == 0) {
        // Every run would divide by zero; the palette stays black.
        shops_log_line("ColorCustomizerControl: palette width " + std::to_string(palette_dim_.width) +
                       " is below 6; hue palette left empty");
        return;
    }
    const float sf = static_cast<float>(s);
    Kiln::Graphics graphics(palette_.get());
    const int height = palette_dim_.height;
    int x = 0;
    for (int run = 0; run < 6; ++run) {
        // x carries on from run to run. j includes s, so each run reaches its end colour and the
        // next begins with the same one: run 0 ends and run 1 starts at (255, 255, 0).
        for (int j = 0; j <= s; ++j, ++x) {
            const float f = static_cast<float>(j) / sf;
            // Rounds to the nearest channel value: step 15 of 30 gives 127.5 + 0.5, so 128.
            const int t = static_cast<int>(static_cast<double>(f) * 255.0 + 0.5);
            // In each run one channel moves while the other two hold, going from red through
            // yellow, green, cyan, blue and magenta back to red.
            switch (run) {
            case 0: draw_column(graphics, x, height, 255, t, 0); break;
            case 1: draw_column(graphics, x, height, 255 - t, 255, 0); break;
            case 2: draw_column(graphics, x, height, 0, 255, t); break;
            case 3: draw_column(graphics, x, height, 0, 255 - t, 255); break;
            case 4: draw_column(graphics, x, height, t, 0, 255); break;
            default: draw_column(graphics, x, height, 255, 0, 255 - t); break;
            }
        }
    }
}

// Makes a new image on each call, running from white at the left towards the base colour.
// new_palette has already turned away a width of 0, so the division below is valid.
void ColorCustomizerControl::create_lighter_palette(const Kiln::Color& base)
{
    orvel::ProfileScope profile("ColorCustomizerControl::create_lighter_palette()");
    lighter_palette_ = new_palette(palette_dim_);
    if (!lighter_palette_)
        return;
    Kiln::Graphics graphics(lighter_palette_.get());
    const int width = palette_dim_.width;
    for (int x = 0; x < width; ++x) {
        // Never quite reaches 1: at width 200 the last column has 0.995, just short of the base
        // colour.
        const float f = static_cast<float>(x) / static_cast<float>(width);
        draw_column(graphics, x, palette_dim_.height, lighter_channel(base.GetRed(), f),
                    lighter_channel(base.GetGreen(), f), lighter_channel(base.GetBlue(), f));
    }
}

// The same as the lighter palette but starting from black; a base channel of 200 is 100 halfway
// across.
void ColorCustomizerControl::create_darker_palette(const Kiln::Color& base)
{
    orvel::ProfileScope profile("ColorCustomizerControl::create_darker_palette()");
    darker_palette_ = new_palette(palette_dim_);
    if (!darker_palette_)
        return;
    Kiln::Graphics graphics(darker_palette_.get());
    const int width = palette_dim_.width;
    for (int x = 0; x < width; ++x) {
        const float f = static_cast<float>(x) / static_cast<float>(width);
        draw_column(graphics, x, palette_dim_.height, darker_channel(base.GetRed(), f),
                    darker_channel(base.GetGreen(), f), darker_channel(base.GetBlue(), f));
    }
}

void ColorCustomizerControl::on_draw(Kiln::Graphics* graphics)
{
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    // The palettes belong to the editor, so they are drawn only while its sliders are visible.
    if (!hue_slider_->visible())
        return;
    // The palette positions give the vertical centre: y 300 with height 20 draws from 290.
    const int half = palette_dim_.height / 2;
    if (palette_)
        graphics->DrawImage(palette_.get(), palette_pos_.x, palette_pos_.y - half);
    if (lighter_palette_)
        graphics->DrawImage(lighter_palette_.get(), lighter_palette_pos_.x, lighter_palette_pos_.y - half);
    if (darker_palette_)
        graphics->DrawImage(darker_palette_.get(), darker_palette_pos_.x, darker_palette_pos_.y - half);
}

void ColorCustomizerControl::on_dimensions_changed()
{
    ColorCustomizerView::on_dimensions_changed();
    // The layer covers the whole control. It is null before the constructor creates it and after
    // the destructor resets it, so a size change at those times must pass it by.
    if (frames_layer_)
        frames_layer_->set_dimensions(dimensions());
}

bool ColorCustomizerControl::set_buttons_shown_() const
{
    // The first button speaks for all, because open_editor and close_editor switch them together.
    return !color_set_buttons_.empty() && color_set_buttons_.front()->visible();
}

orvel::kiln::AcceptResult ColorCustomizerControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr ||
                      dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) != nullptr);
}

// A move or press within the control is consumed even where it hits no swatch; key presses are
// looked at but always passed on.
orvel::kiln::HandleResult ColorCustomizerControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const orvel::math::Point2<int> position = move->position();
        if (!inside(position)) {
            // A hover mark kept after the cursor left would stand on a
            // preset no one points at, and read as the one chosen.
            hovered_set_ = -1;
            hovered_element_ = -1;
            return false;
        }
        hovered_set_ = color_set_button_at(position);
        hovered_element_ = color_element_at(position);
        return true;
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const orvel::math::Point2<int> position = press->position();
        if (!inside(position))
            return false;
        const int k = color_element_at(position);
        // A press on a swatch selects that element and opens the editor, or moves an open editor's
        // sliders to it.
        if (k != -1) {
            selected_element_ = k;
            open_editor();
        }
        return true;
    }
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        if (design_mode())
            handle_key_(key->key(), key->key_down(17));
    return false;
}

void ColorCustomizerControl::handle_key_(int key, bool control_down)
{
    if (!control_down || current_set_ < 0 || static_cast<std::size_t>(current_set_) >= color_sets_.size())
        return;
    // Key 67 copies the current preset as stored, without slider edits; key 86 puts the clipboard
    // in its place.
    if (key == 67) {
        color_set_clipboard() = color_sets_[std::size_t(current_set_)];
    } else if (key == 86) {
        // Both copies are needed: clear_color_sets empties color_sets_, and add_color_set changes
        // current_set_. With set 1 of three current, all three are added again in order and the
        // new set 1 is made current.
        std::vector<ColorSet> sets = color_sets_;
        const int current = current_set_;
        sets[std::size_t(current)] = color_set_clipboard();
        clear_color_sets();
        for (std::size_t i = 0; i < sets.size(); ++i)
            add_color_set(sets[i], static_cast<int>(i) == current);
    }
}

// Calls the base class test by name, so the button's rectangle counts and not its spots.
// Visibility is not considered here; the frames layer checks it before drawing.
int ColorCustomizerControl::color_set_button_at(const orvel::math::Point2<int>& point) const
{
    for (std::size_t i = 0; i < color_set_buttons_.size(); ++i)
        if (color_set_buttons_[i]->orvel::kiln::Control::inside(point))
            return static_cast<int>(i);
    return -1;
}

int ColorCustomizerControl::color_element_at(const orvel::math::Point2<int>& point) const
{
    if (!current_set_button_)
        return -1;
    // The swatches know only button coordinates: a point at (310, 220) with the button at (300,
    // 200) is tested as (10, 20).
    const orvel::math::Point2<int> origin = current_set_button_->absolute_position();
    const orvel::math::Point2<int> local(point.x - origin.x, point.y - origin.y);
    for (std::size_t k = 0; k < element_frames_.size(); ++k)
        if (element_frames_[k].swatch->inside(local, gui::ButtonWithSpots::State{}))
            return static_cast<int>(k);
    return -1;
}

ColorCustomizerControl::FramesLayerControl::~FramesLayerControl() = default;

// Draws at most one frame around a hovered preset and one around a swatch, using the owner's state
// directly. The layer has no state of its own beyond its owner.
void ColorCustomizerControl::FramesLayerControl::on_draw(Kiln::Graphics* graphics)
{
    const ColorCustomizerControl& c = *owner_;
    const bool set_buttons_shown = c.set_buttons_shown_();
    // Stands in for a missing frame image with a red rectangle and restores the colour afterwards.
    const auto outline = [graphics](int x, int y, int width, int height) {
        const Kiln::Color before = graphics->GetColor();
        graphics->SetColor(Kiln::Color(255, 0, 0, 255));
        graphics->DrawRect(x, y, width, height);
        graphics->SetColor(before);
    };
    if (c.hovered_set_ != -1 && set_buttons_shown && c.hovered_set_ >= 0 &&
        static_cast<std::size_t>(c.hovered_set_) < c.color_set_buttons_.size()) {
        const auto& button = c.color_set_buttons_[std::size_t(c.hovered_set_)];
        const orvel::math::Point2<int> p = button->position();
        if (c.frame_)
            graphics->DrawImage(c.frame_.get(), p.x + c.offset_.x, p.y + c.offset_.y);
        else
            outline(p.x, p.y, button->dimensions().width, button->dimensions().height);
    }
    if (c.element_frames_.empty() || !c.current_set_button_)
        return;
    int k = c.hovered_element_;
    // A hovered swatch comes first. Otherwise the selected one is framed only while the presets
    // are hidden, that is, during editing; with the presets on view no swatch is framed.
    if (k == -1)
        k = set_buttons_shown ? -1 : c.selected_element_;
    if (k < 0 || static_cast<std::size_t>(k) >= c.element_frames_.size())
        return;
    const ElementFrame& frame = c.element_frames_[std::size_t(k)];
    const gui::ButtonWithSpots::State state{};
    const orvel::math::Point2<int> base = c.current_set_button_->position();
    const orvel::math::Point2<int> at = frame.swatch->position(state);
    // Adds the swatch's place in the button to the button's place in the control: (300, 200) and
    // (10, 20) give (310, 220).
    const orvel::math::Point2<int> p(base.x + at.x, base.y + at.y);
    if (frame.frame_image)
        graphics->DrawImage(frame.frame_image.get(), p.x + frame.frame_offset.x, p.y + frame.frame_offset.y);
    else
        outline(p.x, p.y, frame.swatch->dimensions(state).width, frame.swatch->dimensions(state).height);
}

// The repair window's view of the customiser: colours as texts.
void ColorCustomizerControl::clear()
{
    clear_color_sets();
}

namespace {

// Keeps the order of the texts and leaves each element's name empty, since a text carries only the
// colour.
ColorSet from_texts(const std::vector<std::string>& colors)
{
    ColorSet set;
    for (const std::string& text : colors)
        set.push_back({std::string(), PartColor::from_text(text)});
    return set;
}

} // namespace

// Here first decides whether the row becomes the current set, whatever its place among the rows.
void ColorCustomizerControl::add_palette_row(const std::vector<std::string>& colors, bool first)
{
    add_color_set(from_texts(colors), first);
}

// A list whose length differs from the current set changes nothing, as set_current_colors refuses
// it.
void ColorCustomizerControl::set_slot_colors(const std::vector<std::string>& colors)
{
    set_current_colors(from_texts(colors));
}

// Reads the working copy, so slider edits are included, in the order set_slot_colors takes them.
std::vector<std::string> ColorCustomizerControl::slot_colors() const
{
    std::vector<std::string> texts;
    for (const ColorElement& element : colors_)
        texts.push_back(element.color.to_text());
    return texts;
}

void ColorCustomizerControl::open_color_editor()
{
    open_editor();
}

bool ColorCustomizerControl::editor_visible() const
{
    return hue_slider_->visible();
}

// Lets other code create the customiser through the ColorCustomizerView interface alone. It must
// run before the maker is first used, and running it again just sets the same function.
void install_color_customizer_maker()
{
    color_customizer_maker() = [](const std::string& path, const boost::shared_ptr<GameResources>& resources) {
        return boost::shared_ptr<ColorCustomizerView>(
            boost::make_shared<ColorCustomizerControl>(resources, path, "common_property_manager_id"));
    };
}

} // namespace orvel::kiln_game::sun_vale
