/*
 * Keeps the visible, dead and level state of a renderable and calls the derived hooks when it
 * changes.
 */
#include "game/gui/renderables/BaseRenderable.h"

#include "game/gui/renderables/RenderableLayers.h"

namespace orvel::kiln_game {

void BaseRenderable::draw(Kiln::Graphics* graphics)
{
    if (visible_)
        on_draw(graphics);
}

void BaseRenderable::die()
{
    if (dead_)
        return;
    // Set before on_die, so that a die() call made from inside the hook returns at once.
    dead_ = true;
    on_die();
}

void BaseRenderable::set_deep_level(int32_t level)
{
    if (level == deep_level_)
        return;
    deep_level_ = level;
    if (owner_)
        owner_->mark_for_sort();
}

void BaseRenderable::set_visible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    on_visibility_changed();
}

} // namespace orvel::kiln_game
