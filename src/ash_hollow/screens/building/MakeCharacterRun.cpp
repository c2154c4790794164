#include "ash_hollow/screens/building/MakeCharacterRun.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/User.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <cstdlib>
#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char on_complete_path[] = "root/scenes/main/make_character/on_complete";

// The character is made at the home's first visit, often after the player
// has bought furniture: the defaults fill the home, but a piece the player
// placed keeps its place (the defaults alone would put the plain pieces
// back, and the saved game would forget what was bought).
void complete_default_furnitures(sun_vale::FurnituresSceneObject& furnitures, const std::string& manager_id)
{
    const std::map<std::string, std::string> placed = furnitures.placed_items;
    sun_vale::set_default_furnitures(furnitures, manager_id);
    for (const auto& [sub_group, name] : placed)
        if (!name.empty())
            furnitures.placed_items[sub_group] = name;
}

// The character is made at the home's first visit, often after the atelier:
// the made picture comes in its set's plain clothes, and the defaults
// recorded from it would take off what the player bought and wears. The
// picture puts the worn pieces back on, in the colours they were bought in
// (pieces are named "<part>_<set from 1>"; one the picture cannot show is
// left out).
void wear_worn_clothes(const sun_vale::ClothingsSceneObject& clothings, sun_vale::SubjectImage& image)
{
    for (const auto& [group, worn] : clothings.worn_items())
        for (const std::string& name : worn) {
            const std::size_t cut = name.rfind('_');
            if (cut == std::string::npos || cut == 0)
                continue;
            const std::string part = name.substr(0, cut);
            const int number = std::atoi(name.c_str() + cut + 1);
            // A hat the new look leaves off is still worn.
            if (number < 1 || (image.part_set(part) == -1 && !sun_vale::part_may_stay_empty(part)) ||
                number > image.part_set_count(part))
                continue;
            image.set_part_set(part, number - 1);
            const int index = clothings.item_index(group, name);
            if (index != -1 && !clothings.owned_colors_at(group, unsigned(index)).empty())
                image.set_part_colors(part, clothings.owned_colors_at(group, unsigned(index)));
        }
}

} // namespace

MakeCharacterRun::MakeCharacterRun(sun_vale::Scene& scene) : scene_(&scene) {}

bool MakeCharacterRun::made(const sun_vale::Scene& scene)
{
    return scene.has_mark(made_mark);
}

void MakeCharacterRun::offer_at_home(sun_vale::Scene& scene)
{
    if (made(scene))
        return;
    const auto tutorial = AHTutorialSceneObject::find(&scene);
    const bool tutorial_runs = tutorial && layer_config::tutorial_enabled.get() && tutorial->enabled();
    // The note shows now, or at a later visit when another note is on
    // display, and brings the window when it closes.
    if (tutorial_runs && !tutorial->is_action_complete(home_note))
        return;
    scene.action_dispatcher().dispatch(sun_vale::CustomAction(NamedProperties("show_make_character_screen")));
}

MakeCharacterRun::~MakeCharacterRun()
{
    if (control_)
        control_->detach();
}

std::string MakeCharacterRun::character_set() const
{
    const logic::BaseGame* game = scene_->owner();
    return player_character_set(game ? game->owner() : nullptr);
}

void MakeCharacterRun::show(const orvel::math::Dimensions2<int>& dimensions)
{
    if (set_scroll_enabled)
        set_scroll_enabled(false);
    const std::wstring name = AHMakeCharacterScreenControl::recommended_name();
    if (control_)
        control_->detach();
    control_ = boost::make_shared<AHMakeCharacterScreenControl>(name, character_set(), scene_,
                                                                sun_vale::game_resources(*scene_));
    control_->set_dimensions(dimensions);
    scene_->action_dispatcher().dispatch(AttachControlEvent(control_.get(), 2, 0));
}

bool MakeCharacterRun::update()
{
    if (!control_ || !control_->closing() || control_->fade() != 0.0f)
        return false;
    if (set_scroll_enabled)
        set_scroll_enabled(true);
    // The player's tutorial choice in the confirm box is the user's
    // "tutorial" switch, which this layer's tutorial reads; the game's flag
    // is read only by the first layer's tutorial, which this layer's town
    // does not have. Storing the flag therefore keeps the player's choice.
    if (auto* game = dynamic_cast<sun_vale::Game*>(scene_->owner())) {
        game->set_game_mode(control_->game_counter());
        game->set_tutorial_enabled(control_->game_flag());
    }
    const boost::shared_ptr<sun_vale::SubjectImage> image = control_->character()->current_image();
    const std::string set = control_->character()->character_set();
    if (scene_->clothings && image)
        wear_worn_clothes(*scene_->clothings, *image);
    if (scene_->hero) {
        scene_->hero->set_image(image, set);
        scene_->hero->name = control_->name();
        scene_->character_generator.keep_name_for_hero(scene_->hero->name);
    }
    control_->detach();
    control_.reset();
    scene_->marks.insert(made_mark);
    if (scene_->clothings)
        sun_vale::set_default_clothings(scene_->clothings, image);
    if (scene_->furnitures)
        complete_default_furnitures(*scene_->furnitures, scene_->name());
    orvel::kiln::KilnPropertyHolder holder(on_complete_path, scene_->name());
    const std::string actions = holder.value("actions", "");
    if (!actions.empty()) {
        sun_vale::ActionVector list;
        sun_vale::read_action_list(actions, on_complete_path, scene_->name(), list);
        sun_vale::dispatch_custom_actions(list, scene_);
    }
    return true;
}

} // namespace orvel::kiln_game::ash_hollow
