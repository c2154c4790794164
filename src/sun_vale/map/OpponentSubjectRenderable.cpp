/*
 * Shows a rival's trip as a head over a transport icon moving along a route. The constructor
 * composes and scales the head, copies the route's points into a path and starts the walker at the
 * speed of the hero's vehicle. Updates advance the walker until it has finished and then end the
 * object; drawing only reads the walker's position. The path must be filled before the walker
 * starts.
 */
#include "sun_vale/map/OpponentSubjectRenderable.h"

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/MathUtils.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

// Halves are whole numbers: an image 5 wide centred on x 100 starts at 98. A missing image is
// skipped.
void draw_centred(const boost::shared_ptr<Kiln::Image>& image, Kiln::Graphics* graphics,
                  const orvel::math::Point2<int>& centre)
{
    if (!image)
        return;
    orvel::kiln::draw_image(image, graphics, centre.x - image->GetWidth() / 2, centre.y - image->GetHeight() / 2);
}

} // namespace

OpponentSubjectRenderable::OpponentSubjectRenderable(Scene& scene, const boost::shared_ptr<gui::SubjectWay>& route,
                                                     const std::string& opponent)
    : walker_(path_)
{
    if (scene.scene_resources)
        transport_icon_ = scene.scene_resources->image("subjects/hero/transport_icon");
    scene.character_generator.load_part_lists(opponent).compose_image(head_, {"head"}, true);
    const float k = orvel::kiln::KilnPropertyHolder(scene_params_path(scene.name()), scene.name())
                        .float_value("hero_head_k", 1.0f);
    head_ = scaled_head(head_, k);

    if (route && route->start()) {
        // A route is a chain; the visited set only guards a damaged one.
        std::set<std::string> visited;
        boost::shared_ptr<gui::SubjectPoint> point = route->start();
        while (point && visited.insert(point->name()).second) {
            path_.add_position(point->position());
            point = route->next_point(point->name());
        }
    }

    const HeroView* hero = hero_view(&scene);
    if (hero && scene.vehicles) {
        const auto vehicle = scene.vehicles->find_item(hero->vehicle_group(), hero->vehicle_name());
        // Without a known vehicle there is no speed, and without points there is nowhere to go, so
        // the walker is not started.
        if (vehicle && !path_.empty()) {
            walker_.set_speed(vehicle->speed);
            walker_.start(false);
        }
    }
}

OpponentSubjectRenderable::~OpponentSubjectRenderable() = default;

boost::shared_ptr<Kiln::Image> OpponentSubjectRenderable::scaled_head(const boost::shared_ptr<Kiln::Image>& head,
                                                                      float k)
{
    // At scale 1 the original image is shared, not copied.
    if (!head || k == 1.0f)
        return head;
    // Adding 0.5 before the cast rounds positive sizes to the nearest pixel: 25 at 0.75 is 18.75
    // and becomes 19, not 18.
    const int width = static_cast<int>(static_cast<float>(head->GetWidth()) * k + 0.5f);
    const int height = static_cast<int>(static_cast<float>(head->GetHeight()) * k + 0.5f);
    auto scaled = boost::make_shared<Kiln::MemoryImage>();
    // A negative scale is held at size 0, and the stretch below is skipped when either side is 0.
    scaled->Create(std::max(width, 0), std::max(height, 0));
    scaled->ClearBits();
    if (width > 0 && height > 0) {
        Kiln::Graphics graphics(scaled.get());
        graphics.DrawImage_stretch(head.get(), 0, 0, width, height);
    }
    return scaled;
}

void OpponentSubjectRenderable::on_update(float seconds)
{
    // Tested before advancing, so a trip that reaches its end in this update dies in the next one.
    if (walker_.is_finished()) {
        die();
        return;
    }
    walker_.advance(seconds);
}

void OpponentSubjectRenderable::on_draw(Kiln::Graphics* graphics)
{
    float x = 0;
    float y = 0;
    walker_.position(x, y);
    const orvel::math::Point2<int> centre(orvel::math::round_to_int(x), orvel::math::round_to_int(y));
    // The icon goes first so that the head lies on top of it.
    draw_centred(transport_icon_, graphics, centre);
    draw_centred(head_, graphics, centre);
}

} // namespace orvel::kiln_game::sun_vale
