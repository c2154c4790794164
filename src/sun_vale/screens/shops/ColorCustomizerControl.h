#pragma once
// The colour customiser: preset colour sets of one part of a layered image
// (skin, hair, eyes, a garment, a pet, a piece of furniture, the house) as
// buttons, a current-set button of one swatch per element, and an editor of
// one element on three palettes (hue, towards white, towards black) with a
// slider each. Owners never get a callback: they read `colors()` when they
// need them and recolour their preview themselves. The sliders change the
// current colours only, so pressing a set button discards edits.
//
// Sets of one control are expected to have equal lengths; a set or colour
// list of another length than the current-set button's swatches is not
// applied (logged), so no swatch is read past its list. Main thread only.
#include "sun_vale/screens/ColorCustomizerView.h"
#include "sun_vale/screens/shops/ColorElement.h"

#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ColorButtonSpot;

class ColorCustomizerControl : public ColorCustomizerView
{
public:
    // A slider with a draggable thumb; `value` 0..1 maps the thumb across
    // the slider's width less the thumb's.
    class SliderThumbButton : public orvel::kiln::Control
    {
    public:
        // A vertical slider moves its thumb down its height.
        SliderThumbButton(GameResources* resources, const std::string& path, const std::string& manager_id,
                          bool horizontal = true);
        ~SliderThumbButton() override;

        orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
        orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
        void on_draw(Kiln::Graphics* graphics) override;

        // Clamped to 0..1; places the thumb, then calls on_change.
        void set_value(float value);
        // As set_value, without calling on_change: the knob shows a value
        // already in force.
        void seed_value(float value);
        float value() const { return value_; }
        // 0 normal, 1 active, 2 selected, 3 disabled. A thumb without a size
        // takes the image's.
        void set_thumb_image(int state, const boost::shared_ptr<Kiln::Image>& image);
        orvel::kiln::ImagePushButton& thumb() { return thumb_; }
        bool dragging() const { return dragging_; }

        boost::function<void(float)> on_change;

    private:
        int span_() const;

        std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
        boost::shared_ptr<Kiln::Image> background_;
        orvel::math::Vector2<int> background_offset_{0, 0};
        orvel::kiln::ImagePushButton thumb_;
        float value_ = 0.0f;
        bool dragging_ = false;
        bool horizontal_ = true;
        orvel::math::Point2<int> press_position_{0, 0};
        float value_at_press_ = 0.0f;
    };

    // Draws the hover and selection frames above every button.
    class FramesLayerControl : public orvel::kiln::Control
    {
    public:
        explicit FramesLayerControl(ColorCustomizerControl* owner) : owner_(owner) {}
        ~FramesLayerControl() override;
        void on_draw(Kiln::Graphics* graphics) override;

    private:
        ColorCustomizerControl* owner_;
    };

    struct ElementFrame
    {
        boost::shared_ptr<ColorButtonSpot> swatch;
        boost::shared_ptr<Kiln::Image> frame_image;
        orvel::math::Vector2<int> frame_offset{0, 0};
    };

    ColorCustomizerControl(const boost::shared_ptr<GameResources>& resources, const std::string& design_path,
                           std::string manager_id);
    ~ColorCustomizerControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_dimensions_changed() override;

    // Ignores an empty set; make_current also makes it the current colours.
    void add_color_set(const ColorSet& elements, bool make_current);
    void clear_color_sets();
    // Only a list as long as the current colours and the swatches is taken.
    void set_current_colors(const ColorSet& elements);
    void open_editor();
    void close_editor();
    void select_color_set(int index);

    const ColorSet& colors() const { return colors_; }
    int current_set() const { return current_set_; }
    int selected_element() const { return selected_element_; }
    const std::vector<ColorSet>& color_sets() const { return color_sets_; }
    const std::vector<boost::shared_ptr<gui::ButtonWithSpots>>& color_set_buttons() const
    {
        return color_set_buttons_;
    }
    const boost::shared_ptr<gui::ButtonWithSpots>& current_set_button() const { return current_set_button_; }
    const std::vector<ElementFrame>& element_frames() const { return element_frames_; }
    // Swatch k of the current-set button (black and (0, 0) past the list).
    Kiln::Color swatch_color(std::size_t k) const;
    orvel::math::Point2<int> swatch_position(std::size_t k) const;
    gui::ButtonWithSpots& back_button() { return *back_button_; }
    SliderThumbButton& hue_slider() { return *hue_slider_; }
    SliderThumbButton& lighter_slider() { return *lighter_slider_; }
    SliderThumbButton& darker_slider() { return *darker_slider_; }
    const boost::shared_ptr<Kiln::MemoryImage>& palette() const { return palette_; }
    const boost::shared_ptr<Kiln::MemoryImage>& lighter_palette() const { return lighter_palette_; }
    const boost::shared_ptr<Kiln::MemoryImage>& darker_palette() const { return darker_palette_; }
    int hovered_set() const { return hovered_set_; }
    int hovered_element() const { return hovered_element_; }
    void set_palette_dim(const orvel::math::Dimensions2<int>& dim) { palette_dim_ = dim; }

    // Set index of a set button / swatch index at a screen point, or -1.
    int color_set_button_at(const orvel::math::Point2<int>& point) const;
    int color_element_at(const orvel::math::Point2<int>& point) const;

    // The palettes, exposed for the owners' previews and the tests.
    void create_color_palette();
    void create_lighter_palette(const Kiln::Color& base);
    void create_darker_palette(const Kiln::Color& base);

    // Owners set it before opening the editor.
    bool hide_back_button = false;

    // ColorCustomizerView: colours as SubjectColor texts, rows as sets.
    void clear() override;
    void add_palette_row(const std::vector<std::string>& colors, bool first) override;
    void set_slot_colors(const std::vector<std::string>& colors) override;
    std::vector<std::string> slot_colors() const override;
    void open_color_editor() override;
    bool editor_visible() const override;
    int current_layer() const override { return current_set_; }

private:
    friend class FramesLayerControl;

    void apply_color_set_();
    void on_hue_changed_(float value);
    void on_lighten_changed_(float value);
    void on_darken_changed_(float value);
    void recolor_selected_swatch_();
    PartColor* selected_color_();
    void set_background_(const std::string& name);
    void set_frame_(const std::string& name);
    boost::shared_ptr<Kiln::Image> image_(const std::string& name) const;
    boost::shared_ptr<gui::ButtonWithSpots> make_swatch_button_(const ColorSet& elements, const std::string& rect_path,
                                                                const std::string& skin, bool frames);
    bool set_buttons_shown_() const;
    void show_editor_(bool shown);
    void handle_key_(int key, bool control_down);

    boost::shared_ptr<GameResources> resources_;
    orvel::kiln::KilnPropertyHolder properties_;
    std::string path_;
    std::string manager_id_;
    boost::shared_ptr<Kiln::Image> background_;
    boost::shared_ptr<Kiln::Image> frame_;
    orvel::math::Vector2<int> offset_{0, 0};
    std::vector<ColorSet> color_sets_;
    std::vector<boost::shared_ptr<gui::ButtonWithSpots>> color_set_buttons_;
    boost::shared_ptr<gui::ButtonWithSpots> current_set_button_;
    std::vector<ElementFrame> element_frames_;
    int current_set_ = -1;
    int selected_element_ = -1;
    int hovered_set_ = -1;
    int hovered_element_ = -1;
    ColorSet colors_;
    std::unique_ptr<gui::ButtonWithSpots> back_button_;
    orvel::math::Dimensions2<int> palette_dim_{255, 20};
    boost::shared_ptr<Kiln::MemoryImage> palette_;
    orvel::math::Point2<int> palette_pos_{0, 0};
    boost::shared_ptr<SliderThumbButton> hue_slider_;
    boost::shared_ptr<Kiln::MemoryImage> lighter_palette_;
    orvel::math::Point2<int> lighter_palette_pos_{0, 0};
    boost::shared_ptr<SliderThumbButton> lighter_slider_;
    boost::shared_ptr<Kiln::MemoryImage> darker_palette_;
    orvel::math::Point2<int> darker_palette_pos_{0, 0};
    boost::shared_ptr<SliderThumbButton> darker_slider_;
    boost::shared_ptr<FramesLayerControl> frames_layer_;
};

// The process-wide clipboard of the design-mode copy and paste keys.
ColorSet& color_set_clipboard();

// Makes the home screen's repair window build this customiser.
void install_color_customizer_maker();

} // namespace orvel::kiln_game::sun_vale
