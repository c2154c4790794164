/*
 * Fills the generic game's hook tables with this layer's own classes. The lambdas stored here make
 * their object only when the game calls them later, so installing creates no scene, builder, score
 * table or intro through them. The plain calls that follow leave it to the layer's other modules
 * to install their own parts.
 */
#include "sun_vale/app/SunValeHooks.h"

#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "sun_vale/app/GameMenuScreenControl.h"
#include "sun_vale/app/HighScores.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/app/SVOptionsScreenControl.h"
#include "sun_vale/app/SunValeIntro.h"
#include "sun_vale/catalogues/CataloguePickerMaker.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImageHooksInstall.h"
#include "sun_vale/duel/DuelScreenControl2.h"
#include "sun_vale/duel/DuelSpells.h"
#include "sun_vale/duel/OpponentSpellIconRenderable.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsSlider.h"
#include "sun_vale/info/PrepareDuelScreenControl.h"
#include "sun_vale/info/SVLayerControlMakers.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/info/SVTrophyRoomMakers.h"
#include "sun_vale/info/SpellHintRenderable.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/info/StatScreenControl.h"
#include "sun_vale/info/TeleportToBuildingRenderable.h"
#include "sun_vale/info/UseSpellScreenControl.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/LoadingProgressRenderable.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

void install_game_layer_hooks()
{
    // Held by reference, so that the assignments below change the shared table and not a copy.
    GameLayerHooks& hooks = game_layer_hooks();
    // The stated return type makes the lambda hand back the base pointer. It captures nothing, so
    // it stays valid after this function returns.
    hooks.make_scene = [](const std::string& name) -> boost::shared_ptr<logic::BaseScene> {
        return boost::make_shared<Scene>(name);
    };
    hooks.make_scene_builder = []() -> boost::shared_ptr<SceneBuilderBase> {
        return boost::make_shared<SVSceneBuilder>();
    };
    // Inside the lambda the name means the free function, not the hook being assigned, so the call
    // does not come back to the hook.
    hooks.register_level_properties = [](const std::string& level) { register_level_properties(level); };
    hooks.unregister_level_properties = [](const std::string& level) { unregister_level_properties(level); };
    hooks.make_high_scores = []() -> boost::shared_ptr<HighScoreTable> { return boost::make_shared<HighScores>(); };
    // The constructor's default arguments are evaluated at each call, so whether the animations
    // load at once is asked when an intro is made, not at installation. The intro keeps a
    // reference to parent, which must outlive it.
    game_screen_makers().intro = [](kiln::Control& parent) -> boost::shared_ptr<gui::BaseIntro> {
        return boost::make_shared<SunValeIntro>(parent);
    };
    install_game_menu_maker();
    install_options_maker();
    install_high_scores_makers();
    install_subject_image_hooks();
    install_clothing_set_callback();
    install_catalogue_picker_maker();
    install_controls_slider_maker();
    install_loading_progress_renderable();
    install_duel_spell_maker();
    install_color_customizer_maker();
    install_prepare_duel_screen_maker();
    install_use_spell_screen();
    install_spells_book_maker();
    install_teleport_to_building_maker();
    install_task_window_makers();
    install_layer_control_makers();
    install_stat_screen_maker();
    install_trophy_room_makers();
    install_spell_hint_maker();
    install_duel_screen_maker();
    install_opponent_spell_icon_maker();
}

} // namespace orvel::kiln_game::sun_vale
