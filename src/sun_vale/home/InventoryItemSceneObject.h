#pragma once
// One item of the hero's inventory (a potion, goods, an award): its kind,
// the slot it stacks in and the action blocks that run when it is used.
// Items named with "potion" (case-sensitive, anywhere) scale their magic
// units and morale changes by the hero's discipline before they run.
//
// Saved: int32 version (0; any value reads), the scene object's block, name,
// slot name, the use-action blocks by value.
#include "game/logic/ActionLanguage.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class SceneObjectRenderableInterface;

class InventoryItemSceneObject : public SceneObject
{
public:
    InventoryItemSceneObject();
    InventoryItemSceneObject(const std::string& name, const std::string& slot_name);
    ~InventoryItemSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // Copies the pointers: items of one request share their blocks.
    void assign_use_actions(const ActionVector& actions);
    // Runs the use actions; the item stays (its own actions may remove it).
    virtual void use();
    // The picture "inventory_items/<name>" (image, else a3d); empty when the
    // scene's resources hold none.
    virtual boost::shared_ptr<SceneObjectRenderableInterface> create_renderable();

    std::string name;
    std::string slot_name;
    ActionVector use_actions;
};

} // namespace orvel::kiln_game::sun_vale
