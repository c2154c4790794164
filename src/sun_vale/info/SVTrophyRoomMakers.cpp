/*
 * Builds trophy rooms from a scene's loaders, trophies and hero picture, and fits a browsing room
 * to the view the home expects. The installed maker reads the trophies when it is called, builds
 * the room and wraps it in a frame that forwards the closing calls to it.
 */
#include "sun_vale/info/SVTrophyRoomMakers.h"

#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/info/SVTrophyRoomScreenControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>


namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<SVTrophyRoomScreenControl>
make_sv_trophy_room(logic::BaseScene& scene, const std::vector<Trophies::Trophy>& trophies)
{
    // Only a Scene has the hero read below, so another kind of scene gives an empty pointer, which
    // the callers must test.
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    boost::shared_ptr<Kiln::Image> hero_image;
    std::string hero_set;
    // Without a hero or its image both values stay empty, and the room is built without a
    // painting.
    if (HeroSceneObject* hero = town->hero.get())
        if (hero->image) {
            hero_image = hero->image->create_image();
            // The set the character image was bound with ("boy_set", ...).
            hero_set = hero->image_set;
        }
    return boost::make_shared<SVTrophyRoomScreenControl>(
        trophies, make_scene_resources_animation_loader(scene_resources(scene)), scene_image_loader(scene),
        game_font_loader(scene), hero_image, hero_set);
}

TrophyRoomHomeView::TrophyRoomHomeView(const boost::shared_ptr<SVTrophyRoomScreenControl>& room) : room_(room)
{
    set_dimensions(room_->dimensions());
    attach(room_.get());
}

TrophyRoomHomeView::~TrophyRoomHomeView()
{
    // The room is shared and may outlive this frame, so the link is undone while both still exist.
    room_->detach();
}

bool TrophyRoomHomeView::is_closed() const
{
    return room_->closed();
}

void TrophyRoomHomeView::set_close_callback(const boost::function<void()>& callback)
{
    room_->set_on_close(callback);
}

void install_trophy_room_makers()
{
    trophy_room_maker() = [](Scene& scene) -> boost::shared_ptr<TrophyRoomView> {
        const std::vector<Trophies::Trophy> none;
        const boost::shared_ptr<SVTrophyRoomScreenControl> room =
            make_sv_trophy_room(scene, scene.tasks ? scene.tasks->trophies() : none);
        if (!room)
            return {};
        return boost::make_shared<TrophyRoomHomeView>(room);
    };
}

} // namespace orvel::kiln_game::sun_vale
