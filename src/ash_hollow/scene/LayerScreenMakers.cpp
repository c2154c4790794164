/*
 * Each function returns a reference to its own static maker, built on the first call, so a maker
 * can be installed by assignment even during start-up, whatever the order in which source files
 * are initialised.
 */
#include "ash_hollow/scene/LayerScreenMakers.h"

namespace orvel::kiln_game::ash_hollow {

SpellsBookScreenMaker& spells_book_screen_maker()
{
    static SpellsBookScreenMaker maker;
    return maker;
}

TasksScreenMaker& tasks_screen_maker()
{
    static TasksScreenMaker maker;
    return maker;
}

InventoryScreenMaker& inventory_screen_maker()
{
    static InventoryScreenMaker maker;
    return maker;
}

sun_vale::DuelScreenMaker& layer_duel_screen_maker()
{
    static sun_vale::DuelScreenMaker maker;
    return maker;
}

CutSceneMaker& cut_scene_maker()
{
    static CutSceneMaker maker;
    return maker;
}

ItemScreenMaker& item_screen_maker()
{
    static ItemScreenMaker maker;
    return maker;
}

OperationImpossibleTextMaker& operation_impossible_text_maker()
{
    static OperationImpossibleTextMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::ash_hollow
