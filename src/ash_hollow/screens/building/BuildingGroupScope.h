#pragma once
// Makes a resource group the application's current one for a scope and the
// previous one current again when it ends, also when something throws.
// Nothing happens without an application resource manager. Main thread
// only.
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"

#include <string>

namespace orvel::kiln_game::ash_hollow {

class BuildingGroupScope
{
public:
    explicit BuildingGroupScope(const std::string& group) : manager_(orvel::kiln::app_resource_manager())
    {
        if (manager_)
            manager_->push_group(group);
    }
    ~BuildingGroupScope()
    {
        if (manager_)
            manager_->pop_group();
    }
    BuildingGroupScope(const BuildingGroupScope&) = delete;
    BuildingGroupScope& operator=(const BuildingGroupScope&) = delete;

private:
    orvel::resources::GroupResourceManager* manager_;
};

} // namespace orvel::kiln_game::ash_hollow
