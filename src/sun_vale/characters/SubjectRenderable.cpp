/*
 * Animates and draws one walking subject from the state of its walker. on_update copies the
 * walker's depth, moves the pulse and then records whether the walker stands. on_draw uses that
 * record for the icon's overlay but asks the walker directly when it chooses between vehicle and
 * figure. Both reach the subject through a plain pointer, so it must be alive whenever they run.
 */
#include "sun_vale/characters/SubjectRenderable.h"

#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "sun_vale/characters/SubjectSceneObject.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// The top-left corner that centres the picture at the point (halves rounded
// toward zero).
orvel::math::Point2<int> renderable_centred(const Kiln::Image& picture, const orvel::math::Point2<int>& at)
{
    // A 5 by 4 picture at (10, 10) gets the corner (8, 8).
    return orvel::math::Point2<int>(at.x - picture.GetWidth() / 2, at.y - picture.GetHeight() / 2);
}

} // namespace

// The subject must not be null. Without scene resources the icon stays null, and on_draw then
// skips both the icon and its overlay.
SubjectRenderable::SubjectRenderable(SubjectSceneObject* subject) : subject_(subject)
{
    if (const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*subject_))
        transport_icon_ = resources->image("subjects/" + subject_->subject_name() + "/transport_icon");
}

void SubjectRenderable::on_update(float seconds)
{
    gui::WayWalkController& walker = subject_->subject_walker();
    set_deep_level(walker.deep_level());
    if (stopped_) {
        // The pulse swings between 0 and 1, one second each way. The clamp keeps a long frame in
        // range: 0.9 plus 0.3 becomes 1.0 before the direction turns.
        pulse_ += seconds * pulse_speed_;
        if (pulse_ >= 1.0f) {
            pulse_ = 1.0f;
            pulse_speed_ = -pulse_speed_;
        } else if (pulse_ <= 0.0f) {
            pulse_ = 0.0f;
            pulse_speed_ = -pulse_speed_;
        }
    }
    if (walker.is_stopped() != stopped_) {
        // The direction is kept; if it was falling, the next standing update clamps at 0 and turns
        // it upward.
        pulse_ = 0.0f;
        stopped_ = walker.is_stopped();
    }
}

void SubjectRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const gui::WayWalkController& walker = subject_->subject_walker();
    const orvel::math::Point2<int> at = walker.position();
    if (transport_icon_) {
        const orvel::math::Point2<int> corner = renderable_centred(*transport_icon_, at);
        orvel::kiln::draw_image(transport_icon_, graphics, corner.x, corner.y);
        if (stopped_) {
            // At pulse 0.5 an icon 40 wide gets an overlay 44 wide with alpha 0.375.
            const float s = 1.0f + 0.2f * pulse_;
            const float half_width = static_cast<float>(transport_icon_->GetWidth()) * 0.5f * s;
            const float half_height = static_cast<float>(transport_icon_->GetHeight()) * 0.5f * s;
            const float x = static_cast<float>(at.x);
            const float y = static_cast<float>(at.y);
            orvel::kiln::draw_image_quad_alpha(
                transport_icon_.get(), graphics, {x - half_width, y - half_height},
                {x + half_width, y - half_height}, {x + half_width, y + half_height},
                {x - half_width, y + half_height}, 0.75f * pulse_, 1);
        }
    }
    const std::string& vehicle = subject_->current_vehicle();
    if (!walker.is_stopped() && vehicle != "foot") {
        auto found = vehicle_images_.find(vehicle);
        if (found == vehicle_images_.end()) {
            boost::shared_ptr<Kiln::Image> picture;
            if (const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*subject_))
                picture =
                    resources->image("subjects/" + subject_->subject_name() + "/" + vehicle + "_normal");
            // A null picture is stored too, so a failed lookup is not repeated on each draw.
            found = vehicle_images_.emplace(vehicle, picture).first;
        }
        if (found->second) {
            const orvel::math::Point2<int> corner = renderable_centred(*found->second, at);
            orvel::kiln::draw_image(found->second, graphics, corner.x, corner.y);
        }
        // Returns even without a picture, so the figure is not drawn during a ride.
        return;
    }
    if (image) {
        const orvel::math::Point2<int> corner = renderable_centred(*image, at);
        orvel::kiln::draw_image(image, graphics, corner.x, corner.y);
    }
}

} // namespace orvel::kiln_game::sun_vale
