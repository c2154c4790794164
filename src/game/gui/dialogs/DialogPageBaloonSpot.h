#pragma once
// orvel::kiln_game::gui::DialogPageBaloonSpot: the dialog page spot of kind
// "baloon", a localised text in a speech balloon whose frame comes from a
// tooltip design ("tooltip_base"; empty shows nothing) and whose pointer tip
// sits on the centre of a target rectangle (the spot's "position" and
// "dimensions"). The balloon can be mirrored either way and, through
// place_at, chooses its mirroring to stay on screen. Its content is rendered
// once into a private image that every change of look discards; the image's
// pixel alpha answers the hit test. Kinds that add content under the text
// (the question spot) override add_content. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/BasicSpot.h"
#include "kiln/graphics/Color.h"

namespace Kiln {
class Font;
class MemoryImage;
} // namespace Kiln

namespace orvel {
class TextParams;
}

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
class PropertySpotHolder;
class StaticTextMarkup;
class TextSpotProp;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageBaloonSpot : public DialogPageSpot
{
public:
    DialogPageBaloonSpot(DialogResources* resources, orvel::kiln::Control* dialog_control, const std::string& path,
                         const std::string& manager_id, bool editable);
    ~DialogPageBaloonSpot() override;

    int die_on_page() override { return die_on_page_; }
    bool inside(const orvel::math::Point2<int>& point) override;

    // Centres the target rectangle on the point and mirrors the balloon so
    // that it stays on the application's screen.
    void place_at(const orvel::math::Point2<int>& point);
    void set_flip_horizontal(bool flip);
    void set_flip_vertical(bool flip);
    // Used from the next rendering on; keeps the current one.
    void set_text_params(const boost::shared_ptr<orvel::TextParams>& params) { text_params_ = params; }
    const boost::shared_ptr<orvel::TextParams>& text_params() const { return text_params_; }
    void set_text_key(const std::string& key);
    const std::string& text_key() const { return text_key_; }

    void drop_image() { image_.reset(); }
    // The rendered balloon, rendering it when none is cached; empty without
    // a tooltip base.
    boost::shared_ptr<Kiln::MemoryImage> image();

    bool flip_horizontal() const { return flip_horizontal_; }
    bool flip_vertical() const { return flip_vertical_; }
    const orvel::math::Dimensions2<int>& balloon_size() const { return balloon_size_; }
    const orvel::math::Point2<int>& content_position() const { return content_position_; }
    const Kiln::Rect& target_rectangle() const { return target_.rectangle(); }
    orvel::kiln::TextSpotProp* fake_text() const { return fake_text_.get(); }
    DialogResources* resources() const { return resources_; }
    bool common_resource() const { return common_resource_; }

protected:
    void on_draw(Kiln::Graphics* graphics) override;
    // Room for more content: called with the sized text box before it goes
    // into the frame.
    virtual void add_content(orvel::kiln::StaticTextMarkup& text_box);

private:
    void set_font_(const std::string& name);
    void set_color_(const Kiln::Color& color);
    void update_placement_();
    void build_image_();

    DialogResources* resources_;
    orvel::kiln::BasicSpot target_;
    int min_width_ = 200;
    int max_width_ = 200;
    int line_offset_ = 0;
    orvel::math::Vector2<int> pointer_offset_{0, 0};
    bool flip_horizontal_ = false;
    bool flip_vertical_ = false;
    boost::shared_ptr<Kiln::Font> font_;
    Kiln::Color color_{0, 0, 0, 255};
    std::string text_key_;
    boost::shared_ptr<orvel::TextParams> text_params_;
    orvel::math::Dimensions2<int> balloon_size_{0, 0};
    orvel::math::Point2<int> content_position_{0, 0};
    std::string tooltip_base_;
    int die_on_page_ = 1;
    bool common_resource_ = true;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> text_holder_;
    std::unique_ptr<orvel::kiln::TextSpotProp> fake_text_;
    boost::shared_ptr<Kiln::MemoryImage> image_;
};

} // namespace orvel::kiln_game::gui
