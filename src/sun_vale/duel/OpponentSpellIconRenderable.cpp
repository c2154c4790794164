/*
 * Draws a spell's picture with a fading alpha and offers it to the duel screen through the
 * screen's own icon interface. The renderable holds the picture, position and fade; a small
 * adapter owns one and forwards each interface call to it. The screen gets its icons from a maker
 * function, which install_opponent_spell_icon_maker replaces, so that must run before the screen
 * asks for an icon.
 */
#include "sun_vale/duel/OpponentSpellIconRenderable.h"

#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "sun_vale/map/OpponentSpellIconView.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

OpponentSpellIconRenderable::OpponentSpellIconRenderable(const std::string& spell, Scene& scene, float scale_)
    : scale(scale_)
{
    // Without scene resources the image stays null, which inside() answers with false.
    if (scene.scene_resources)
        image = scene.scene_resources->image(spell_image_path("duel", spell));
}

OpponentSpellIconRenderable::~OpponentSpellIconRenderable() = default;

bool OpponentSpellIconRenderable::inside(const orvel::math::Point2<int>& point) const
{
    if (!image)
        return false;
    // Adding 0.5 before truncation rounds to the nearest pixel: a picture 45 wide at scale 0.5
    // gives 22.5 + 0.5 = 23, so with x = 100 it is hit from 100 to 122.
    const auto width = static_cast<std::int32_t>(static_cast<float>(image->GetWidth()) * scale + 0.5f);
    const auto height = static_cast<std::int32_t>(static_cast<float>(image->GetHeight()) * scale + 0.5f);
    return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
}

void OpponentSpellIconRenderable::on_update(float seconds)
{
    // Each direction starts from the current alpha, so an icon hidden at 0.4 is gone after 0.4
    // seconds. The clamps catch a long update that would overshoot 0 or 1.
    if (shown) {
        if (alpha < 1.0f) {
            alpha += seconds;
            if (alpha > 1.0f)
                alpha = 1.0f;
        }
    } else if (alpha > 0.0f) {
        alpha -= seconds;
        if (alpha < 0.0f)
            alpha = 0.0f;
    }
}

void OpponentSpellIconRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::kiln::draw_image_scaled_alpha(image.get(), graphics, x, y, alpha, scale, 0);
}

namespace {

// The duel screen's view of the icon: its visible flag is `shown`.
class OpponentSpellIconOnScreen : public OpponentSpellIcon
{
public:
    OpponentSpellIconOnScreen(const std::string& spell, Scene& scene, float scale) : icon_(spell, scene, scale) {}
    void update(float seconds) override { icon_.update(seconds); }
    void draw(Kiln::Graphics* graphics) override { icon_.draw(graphics); }
    void set_position(const orvel::math::Point2<int>& position) override
    {
        icon_.x = position.x;
        icon_.y = position.y;
    }
    bool visible() const override { return icon_.shown; }
    // visible() turns false at once while alpha() is still falling, so an owner that wants the
    // fade seen must keep the icon until alpha reaches 0.
    void fade_out() override { icon_.shown = false; }
    float alpha() const override { return icon_.alpha; }
    bool contains(const orvel::math::Point2<int>& point) const override { return icon_.inside(point); }

private:
    OpponentSpellIconRenderable icon_;
};

} // namespace

void install_opponent_spell_icon_maker()
{
    opponent_spell_icon_maker() = [](const std::string& spell, Scene* scene,
                                     float scale) -> boost::shared_ptr<OpponentSpellIcon> {
        // The icon takes the scene by reference, so a null scene has to be turned away here.
        if (!scene)
            return {};
        return boost::make_shared<OpponentSpellIconOnScreen>(spell, *scene, scale);
    };
}

} // namespace orvel::kiln_game::sun_vale
