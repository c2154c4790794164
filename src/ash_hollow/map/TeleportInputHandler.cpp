/*
 * Lets the player pick a building for the teleport spell and then ends itself. Cursor moves keep
 * target_ and its outline up to date, and a mouse press acts on that target: it either completes
 * at once or starts the cut-scene, whose end on_update notices and then completes. The hint panel
 * doubles as the sign that a first update has run, without which presses are ignored. What
 * activate takes from the map input and the HUD, deactivate gives back, and complete reaches that
 * by removing the object from its scene, so it must be the last call in any method.
 */
#include "ash_hollow/map/TeleportInputHandler.h"

#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/AreaCentre.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanelColorSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"
#include "orvel/Profiler.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/info/TeleportToBuildingRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<TeleportInputHandler, 2> teleport_input_handler_registration(
    "class orvel::kiln_game::ash_hollow::TeleportInputHandler");

const logic::ActionId teleport_set_cursor_id("set_cursor");
const logic::ActionId teleport_spell_applied_id("spell_applied");
const char* const teleport_path = "root/common/teleport";
const char* const teleport_animation = "teleport/teleport.a3d";
const char* const teleport_task_set = "task13";

// A null "active" leaves that property out of the record altogether, which is not the same as
// passing "false".
void run_custom_action(sun_vale::Scene& scene, const std::string& name, const char* active)
{
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", "0.00");
    if (active)
        record->set_value("active", active);
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, &scene);
}

std::string current_task_set(const sun_vale::Scene& scene)
{
    return scene.tasks ? scene.tasks->current_task_set() : std::string();
}

} // namespace

TeleportInputHandler::TeleportInputHandler() = default;

// The dispatcher was given the cut-scene as a raw pointer, and deactivate does not touch it. If
// this object goes while the cut-scene still runs, it has to be detached here before its owning
// pointer is released.
TeleportInputHandler::~TeleportInputHandler()
{
    if (animation_)
        animation_->detach();
}

// Null when there is no scene or it is of another type, so callers test the result before use.
sun_vale::Scene* TeleportInputHandler::town() const
{
    return dynamic_cast<sun_vale::Scene*>(scene());
}

void TeleportInputHandler::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
}

void TeleportInputHandler::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
}

void TeleportInputHandler::set_cursor(const char* name)
{
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(SetCursorEvent(teleport_set_cursor_id, name));
}

void TeleportInputHandler::activate()
{
    BaseInputHandler::activate();
    sun_vale::Scene* scene = town();
    if (auto* map_input = scene ? dynamic_cast<sun_vale::InputHandler*>(scene->input_handler.get()) : nullptr) {
        map_input->lock();
        // Remembers that a lock was really taken, for deactivate to give back.
        locked_map_ = true;
    }
    if (scene && scene->interface)
        scene->interface->set_buttons_active(false);
}

void TeleportInputHandler::deactivate()
{
    BaseInputHandler::deactivate();
    sun_vale::Scene* scene = town();
    // Only the lock this mode took goes back: an activation that found no
    // map input must not take one of another mode's locks.
    if (locked_map_) {
        if (auto* map_input = scene ? dynamic_cast<sun_vale::InputHandler*>(scene->input_handler.get()) : nullptr)
            map_input->unlock();
        locked_map_ = false;
    }
    set_cursor("normal");
    if (scene && scene->interface)
        scene->interface->set_buttons_active(true);
    // The renderables were handed to the dispatcher as shared pointers, so dropping the pointers
    // here need not end them; die() is called first. With hint_panel_ empty, a later activation
    // builds a new panel and ignores presses until then.
    if (highlight_)
        highlight_->die();
    highlight_.reset();
    if (hint_panel_)
        hint_panel_->die();
    hint_panel_.reset();
}

void TeleportInputHandler::on_update(float)
{
    // Built once, at the first update after an activation; later updates skip this block.
    if (!hint_panel_) {
        const sun_vale::Scene* scene = town();
        hint_panel_ = boost::make_shared<sun_vale::SpotsPanelRenderable>();
        hint_panel_->panel.add_spot(
            gui::make_spots_panel_color_spot(std::string(teleport_path) + "/back", "lang_property_manager_id"));
        hint_panel_->panel.add_spot(gui::make_spots_panel_text_spot(std::string(teleport_path) + "/text",
                                                                    "common_property_manager_id",
                                                                    scene ? sun_vale::game_font_loader(*scene)
                                                                          : nullptr));
        // The band and its words move together, the band to the area's middle.
        orvel::math::Point2<int> low;
        orvel::math::Point2<int> high;
        hint_panel_->panel.spots_top_left(low);
        hint_panel_->panel.spots_bottom_right(high);
        // Bounds that come out reversed give no width to centre, so the panel then stays where it
        // is. With low.x 100 and high.x 700 the shift is worked out for a left edge of 100 and a
        // width of 600.
        if (low.x <= high.x)
            hint_panel_->panel.set_position({area_centring_shift(low.x, high.x - low.x), 0});
        hint_panel_->set_deep_level(1);
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
            dispatcher->dispatch(AddRenderableEvent(hint_panel_, 0, 3));
    }
    // The cut-scene is detached and released before complete(), since that call may destroy this
    // object and the destructor would otherwise detach it a second time.
    if (animation_ && animation_->finished()) {
        announce_animation(false);
        animation_->detach();
        animation_.reset();
        // Removes this handler from the scene: nothing may follow.
        complete();
    }
}

boost::shared_ptr<sun_vale::BuildingSceneObject>
TeleportInputHandler::find_building_at(const sun_vale::Scene& scene, const orvel::math::Point2<int>& point)
{
    for (const std::string& name : scene.building_names) {
        // A listed name may have no living building; the lock then gives an empty pointer and the
        // search goes on.
        const boost::shared_ptr<sun_vale::BuildingSceneObject> building = scene.find_building(name).lock();
        if (building && building->visible() && building->is_enabled() && building->inside(point))
            return building;
    }
    return {};
}

void TeleportInputHandler::on_cursor_moved(bool handled)
{
    orvel::ProfileScope profile("TeleportInputHandler::on_cursor_moved()");
    const sun_vale::Scene* scene = town();
    // Leaving here keeps the last target and its outline as they are.
    if (handled || !scene || !scene->resources_loaded() || !scene->current_building.empty())
        return;
    set_cursor("teleport");
    const boost::shared_ptr<sun_vale::BuildingSceneObject> found = find_building_at(*scene, position());
    // An outline costs a drawing of the building and a glow image, so it is made only when the
    // target changes. Two empty pointers compare equal too, so moving over open ground does no
    // work.
    if (found == target_.lock())
        return;
    // Leaving a building for open ground empties the target, and a press there then does nothing.
    target_ = found;
    if (highlight_)
        highlight_->die();
    highlight_.reset();
    if (found)
        outline(*found);
}

boost::shared_ptr<Kiln::MemoryImage>
TeleportInputHandler::outline_image(sun_vale::SceneObjectRenderableInterface& picture, orvel::math::Point2<int>& offset)
{
    const orvel::math::Dimensions2<int> size = picture.dimensions();
    if (size.width <= 0 || size.height <= 0)
        return {};
    const orvel::math::Point2<int> at = picture.position();
    auto drawn = boost::make_shared<Kiln::MemoryImage>();
    drawn->Create(size.width, size.height);
    drawn->ClearBits();
    // The memory image is only as large as the picture, so the picture is drawn at the origin and
    // then put back. A picture at (300, 200) would otherwise draw at that offset, perhaps wholly
    // outside the image.
    picture.set_position({0, 0});
    {
        // The inner block ends the Graphics before the image it draws into is read for the glow.
        Kiln::Graphics graphics(drawn.get());
        picture.draw(&graphics);
    }
    picture.set_position(at);
    offset = {0, 0};
    return make_glow_image(drawn.get(), Kiln::Color(150, 150, 255, 255), 1, 1, outline_width, false, &offset);
}

// Expects highlight_ to be cleared already, as it would replace an old one without calling die()
// on it. A building without a picture, or with one of no size, gets no outline but stays the
// target and can still be chosen.
void TeleportInputHandler::outline(const sun_vale::BuildingSceneObject& building)
{
    const boost::shared_ptr<sun_vale::SceneObjectRenderableInterface>& picture = building.renderable();
    if (!picture)
        return;
    orvel::math::Point2<int> offset{0, 0};
    const boost::shared_ptr<Kiln::MemoryImage> ring = outline_image(*picture, offset);
    if (!ring)
        return;
    const orvel::math::Point2<int> at = picture->position();
    highlight_ = boost::make_shared<ImageRenderable>(ring, 0);
    // The offset is relative to the picture: one of (-5, -5) for a picture at (300, 200) puts the
    // outline at (295, 195).
    highlight_->set_position({at.x + offset.x, at.y + offset.y});
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(highlight_, 0, 3));
}

bool TeleportInputHandler::animation_due() const
{
    const sun_vale::Scene* scene = town();
    return scene && current_task_set(*scene) == teleport_task_set && !scene->teleport_shown;
}

// Sent with true when the cut-scene starts and with false when on_update finds it finished.
void TeleportInputHandler::announce_animation(bool active)
{
    if (sun_vale::Scene* scene = town())
        run_custom_action(*scene, "animation3d_control_activated", active ? "true" : "false");
}

void TeleportInputHandler::on_mouse_down(bool handled)
{
    // The town takes a building only once it has asked for one. The mode
    // starts in the frame in which the spells book closes, and its prompt
    // comes with its first update: a press before that (a stroke begun for
    // the book, now over the town) is not the player's choice.
    if (handled || !hint_panel_ || !target_.lock())
        return;
    sun_vale::Scene* scene = town();
    if (scene && animation_due() && !animation_) {
        const CutSceneMaker& maker = cut_scene_maker();
        // An empty maker, or one that returns null, falls through to complete(), so the teleport
        // still happens. The shown flag is then left unset and the cut-scene stays due.
        animation_ = maker ? maker(teleport_animation, true, *scene) : nullptr;
        if (animation_) {
            animation_->set_position({0, 0});
            animation_->set_dimensions(gui::app_effective_size());
            if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
                dispatcher->dispatch(AttachControlEvent(animation_.get(), 2, 9));
            set_cursor("normal");
            scene->teleport_shown = true;
            announce_animation(true);
            return;
        }
    }
    // While the cut-scene runs further presses do nothing here; on_update completes the teleport
    // when it ends.
    if (!animation_)
        complete();
}

// If the chosen building is gone by now, only the hero's move is left out: the spell is still
// announced as applied and the mode still ends. Without a town nothing happens, not even the
// removal.
void TeleportInputHandler::complete()
{
    sun_vale::Scene* scene = town();
    const boost::shared_ptr<sun_vale::BuildingSceneObject> building = target_.lock();
    if (!scene)
        return;
    logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this);
    if (building && dispatcher)
        dispatcher->dispatch(AddRenderableEvent(
            boost::make_shared<sun_vale::TeleportToBuildingRenderable>(*scene, building->name()), 0, 1));
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NamePairAction(teleport_spell_applied_id, "global", "teleport"));
    if (current_task_set(*scene) == teleport_task_set)
        run_custom_action(*scene, "show_survey_screen", nullptr);
    // Removing deactivates and releases this object: nothing after.
    scene->remove_object(this);
}

} // namespace orvel::kiln_game::ash_hollow
