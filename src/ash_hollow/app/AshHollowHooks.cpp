/*
 * Installs the second layer by filling the generic game's hook slots with this layer's makers. The
 * registrations and the first layer's hooks come first, then the scene and scene builder are
 * replaced, and then the makers for the tutorial, menus, windows and other controls are set.
 * Nearly all of this only stores functions to be called later, so it has to run before the game
 * asks for a scene or a window.
 */
#include "ash_hollow/app/AshHollowHooks.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hero/ActiveBonusControlMaker.h"
#include "ash_hollow/hud/TutorialScreenControl.h"
#include "ash_hollow/hud/panels/ActiveBonusControl.h"
#include "ash_hollow/hud/panels/InventoryItemControl.h"
#include "ash_hollow/menu/AHGameMenu.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/OperationImpossibleTextControl.h"
#include "ash_hollow/screens/cutscene/Animation3dControl.h"
#include "ash_hollow/screens/game/AHDuelScreenControl.h"
#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"
#include "ash_hollow/screens/jobs/HomeTabControl.h"
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"
#include "game/logic/GameLayerHooks.h"
#include "sun_vale/app/SunValeHooks.h"

namespace orvel::kiln_game::ash_hollow {

void install_game_layer_hooks()
{
    make_layer_registrations();
    sun_vale::install_game_layer_hooks();
    sun_vale::GameLayerHooks& hooks = sun_vale::game_layer_hooks();
    // Must stay below the first layer's installer: the later assignment wins, so in the other
    // order the first layer's scenes would take these two slots back.
    hooks.make_scene = &AHGame::create_scene;
    hooks.make_scene_builder = &AHGame::create_scene_builder;
    tutorial_view_maker() = &make_tutorial_screen_control;
    install_options_maker();
    install_game_menu_maker();
    install_hero_outfit_builder();
    active_bonus_control_maker() = &make_active_bonus_control;
    item_screen_maker() = &make_inventory_item_control;
    install_duel_screen_control();
    install_cut_scene_maker();
    install_spells_book_maker();
    inventory_screen_maker() = &make_inventory_screen;
    tasks_screen_maker() = &make_tasks_screen;
    install_home_screen_maker();
    install_operation_impossible_text_maker();
}

} // namespace orvel::kiln_game::ash_hollow
