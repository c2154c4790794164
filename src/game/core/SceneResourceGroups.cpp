/*
 * Keeps one process-wide group stack and lets a scoped object push a group on it and pop it again.
 * The ready-made stack forwards both calls to whatever manager its source function returns at that
 * moment.
 */
#include "game/core/SceneResourceGroups.h"

#include "resources/GroupResourceManager.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::logic {

namespace {

boost::shared_ptr<ResourceGroupStack>& groups_slot()
{
    // Built on the first call, so it is usable even while other globals are being constructed.
    static boost::shared_ptr<ResourceGroupStack> groups;
    return groups;
}

class ManagerGroupStack : public ResourceGroupStack
{
public:
    explicit ManagerGroupStack(const boost::function<orvel::resources::GroupResourceManager*()>& source)
        : source_(source)
    {
    }

    void push_group(const std::string& name) override
    {
        // Calling an empty boost::function throws, so the source is tested before it is asked.
        if (orvel::resources::GroupResourceManager* manager = source_ ? source_() : nullptr)
            manager->push_group(name);
    }

    void pop_group() override
    {
        if (orvel::resources::GroupResourceManager* manager = source_ ? source_() : nullptr)
            manager->pop_group();
    }

private:
    boost::function<orvel::resources::GroupResourceManager*()> source_;
};

} // namespace

void set_scene_resource_groups(const boost::shared_ptr<ResourceGroupStack>& groups)
{
    groups_slot() = groups;
}

boost::shared_ptr<ResourceGroupStack>
resource_group_stack_of(const boost::function<orvel::resources::GroupResourceManager*()>& source)
{
    return boost::make_shared<ManagerGroupStack>(source);
}

// The scope holds its own pointer, so its pop reaches the stack it pushed on even if another is
// installed meanwhile.
ScopedResourceGroup::ScopedResourceGroup(const std::string& group) : groups_(groups_slot())
{
    if (groups_)
        groups_->push_group(group);
}

ScopedResourceGroup::~ScopedResourceGroup()
{
    if (groups_)
        groups_->pop_group();
}

} // namespace orvel::kiln_game::logic
