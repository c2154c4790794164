/*
 * Renders a message and its plate into memory images once, then fades them in, holds them and
 * fades them out. The constructor reads the layout and the three plate pictures, show builds the
 * images and restarts the cycle, update moves the opacity and the state, and draw paints whatever
 * images exist. The text image doubles as the sign that there is something to show: without it
 * draw paints nothing, whatever the state. The file also builds the tiled plate and installs the
 * maker through which the scene creates this control.
 */
#include "ash_hollow/screens/OperationImpossibleTextControl.h"

#include "ash_hollow/screens/PopupKit.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

struct OperationImpossibleTextControl::Impl
{
    Impl(const logic::BaseScene* owner_scene, const std::string& path, const std::string& manager)
        : scene(owner_scene), design_path(path), property_manager_id(manager)
    {
        text_offset = orvel::kiln::KilnPropertyHolder(design_path, property_manager_id)
                          .value<orvel::math::Vector2<int>>("text_offset", {0, 0});
        plate_center = orvel::kiln::KilnPropertyHolder(design_path + "/text", property_manager_id)
                           .value<orvel::math::Point2<int>>("position", {0, 0});
        // A picture that can't be found leaves its pointer empty; make_text_plate then returns no
        // plate and draw shows the text alone.
        orvel::kiln::KilnPropertyHolder background(design_path + "/background", property_manager_id);
        left_image = plate_image_(background, "left_image");
        right_image = plate_image_(background, "right_image");
        center_image = plate_image_(background, "center_image");
    }

    boost::shared_ptr<Kiln::Image> plate_image_(orvel::kiln::KilnPropertyHolder& holder,
                                                const std::string& key) const
    {
        return scene_image(scene, holder.value(key, std::string()));
    }

    void show(const std::wstring& text)
    {
        // Going idle first lets the early return below leave a message that neither advances nor
        // draws. The old plate image may stay, since draw checks the text image before it.
        state = idle;
        if (text.empty() || !scene) {
            text_image.reset();
            return;
        }
        gui::SpotsPanelTextSpot spot(design_path + "/text", property_manager_id,
                                     sun_vale::game_font_loader(*scene));
        spot.set_text(text);
        spot.register_properties();
        orvel::math::Point2<int> at{0, 0};
        orvel::math::Dimensions2<int> size{0, 0};
        spot.position(at);
        spot.dimensions(size);
        text_position = at;
        // Dropped before the size check, so that a text measuring zero in either direction doesn't
        // leave the previous message on the screen.
        text_image.reset();
        if (size.width > 0 && size.height > 0) {
            text_image = boost::make_shared<Kiln::MemoryImage>();
            text_image->Create(size.width, size.height);
            text_image->ClearBits();
            Kiln::Graphics graphics(text_image.get());
            // The offset cancels the spot's own position, so the text starts at the image's
            // corner: a spot at (40, 12) is drawn with (-40, -12), and draw later adds
            // text_position to put it back.
            spot.draw(&graphics, {-at.x, -at.y});
        }
        alpha = 0.0f;
        // Read again for each text, because update counts this field down to zero.
        time_to_hide = spot.holder().float_value("time_to_hide", 10.0f);
        state = fading_in;
        plate_image = make_text_plate(left_image.get(), center_image.get(), right_image.get(), size.width);
    }

    void update(float seconds)
    {
        switch (state) {
        case fading_in:
            // Opacity rises by 2 per second: updates of 0.2 s give 0.4, 0.8, then 1.2, which is
            // cut to 1 before resting begins.
            if (alpha < 1.0f)
                alpha += 2.0f * seconds;
            if (alpha >= 1.0f) {
                alpha = 1.0f;
                state = resting;
            }
            break;
        case resting:
            // The update that uses up the time only switches the state; the opacity starts to fall
            // at the following one.
            time_to_hide -= seconds;
            if (time_to_hide <= 0.0f)
                state = fading_out;
            break;
        case fading_out:
            if (alpha > 0.0f)
                alpha -= seconds;
            if (alpha <= 0.0f) {
                alpha = 0.0f;
                state = idle;
                // Releasing the text image ends the drawing; the plate image remains until the
                // next non-empty text replaces it.
                text_image.reset();
            }
            break;
        default:
            break;
        }
    }

    void draw(Kiln::Graphics* graphics)
    {
        if (!graphics || !text_image)
            return;
        if (plate_image) {
            // The design gives the plate's centre, so half the size is taken off: a plate 300 wide
            // centred at x 400 starts at 250. It is drawn before the text so that the text lies on
            // top.
            const int x = plate_center.x - plate_image->GetWidth() / 2;
            const int y = plate_center.y - plate_image->GetHeight() / 2;
            orvel::kiln::draw_image_alpha(plate_image.get(), graphics, x, y, alpha, 0);
        }
        // text_offset moves the text only; the plate stays at its own centre.
        orvel::kiln::draw_image_alpha(text_image.get(), graphics, text_position.x + text_offset.x,
                                      text_position.y + text_offset.y, alpha, 0);
    }

    const logic::BaseScene* scene;
    std::string design_path;
    std::string property_manager_id;
    // Seconds left to rest, not the design's full time.
    float time_to_hide = 0.0f;
    // Before any text the states still advance: full opacity leads straight to resting, the zero
    // time to fading out, and then to idle. Nothing is drawn meanwhile, as there is no text image.
    int state = fading_in;
    orvel::math::Point2<int> text_position{0, 0};
    orvel::math::Point2<int> plate_center{0, 0};
    orvel::math::Vector2<int> text_offset{0, 0};
    float alpha = 1.0f;
    boost::shared_ptr<Kiln::MemoryImage> text_image;
    boost::shared_ptr<Kiln::Image> left_image;
    boost::shared_ptr<Kiln::Image> right_image;
    boost::shared_ptr<Kiln::Image> center_image;
    boost::shared_ptr<Kiln::MemoryImage> plate_image;
};

OperationImpossibleTextControl::OperationImpossibleTextControl(const logic::BaseScene* scene,
                                                               const std::string& design_path,
                                                               const std::string& property_manager_id)
    : impl_(new Impl(scene, design_path, property_manager_id))
{
}

OperationImpossibleTextControl::~OperationImpossibleTextControl()
{
    delete impl_;
}

void OperationImpossibleTextControl::show_text(const std::wstring& text)
{
    impl_->show(text);
}

void OperationImpossibleTextControl::on_update(float seconds)
{
    impl_->update(seconds);
}

void OperationImpossibleTextControl::on_draw(Kiln::Graphics* graphics)
{
    impl_->draw(graphics);
}

int OperationImpossibleTextControl::state() const
{
    return impl_->state;
}

float OperationImpossibleTextControl::alpha() const
{
    return impl_->alpha;
}

// Empty before the first text, after an empty or zero-sized one, and once the fade-out has
// finished.
const boost::shared_ptr<Kiln::MemoryImage>& OperationImpossibleTextControl::text_image() const
{
    return impl_->text_image;
}

const boost::shared_ptr<Kiln::MemoryImage>& OperationImpossibleTextControl::plate_image() const
{
    return impl_->plate_image;
}

// With left and right 20 wide, a centre of 16 and a width of 100, the plate is 140 wide. Six
// copies cover 96 pixels from x 20 to 116, a strip of 4 fills up to 120, and the right image
// starts there.
boost::shared_ptr<Kiln::MemoryImage> make_text_plate(Kiln::Image* left, Kiln::Image* center,
                                                     Kiln::Image* right, int width)
{
    // A centre without width would tile forever (and divides by zero).
    if (!left || !center || !right || center->GetWidth() <= 0 || left->GetHeight() <= 0 || width < 0)
        return {};
    const int plate_width = left->GetWidth() + width + right->GetWidth();
    if (plate_width <= 0)
        return {};
    auto plate = boost::make_shared<Kiln::MemoryImage>();
    // The left image alone sets the height; the other two are drawn from the top edge and don't
    // enlarge the plate.
    plate->Create(plate_width, left->GetHeight());
    plate->ClearBits();
    Kiln::Graphics graphics(plate.get());
    graphics.DrawImage(left, 0, 0);
    graphics.DrawImage(right, plate_width - right->GetWidth(), 0);
    const int tile = center->GetWidth();
    const int copies = width / tile;
    int x = left->GetWidth();
    for (int i = 0; i < copies; ++i, x += tile)
        graphics.DrawImage(center, x, 0);
    const int rest = width - copies * tile;
    if (rest > 0)
        graphics.DrawImage_src(center, x, 0, Kiln::Rect(0, 0, rest, center->GetHeight()));
    return plate;
}

void install_operation_impossible_text_maker()
{
    // The maker receives the manager id before the path, while the constructor takes the path
    // first, so the two change places here. Both are strings, so the compiler wouldn't notice a
    // mix-up.
    operation_impossible_text_maker() = [](sun_vale::Scene& scene, const std::string& manager_id,
                                           const std::string& path) -> boost::shared_ptr<OperationImpossibleTextView> {
        return boost::make_shared<OperationImpossibleTextControl>(&scene, path, manager_id);
    };
}

} // namespace orvel::kiln_game::ash_hollow
