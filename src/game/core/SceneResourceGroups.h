#pragma once
// What a scene's activation needs of the application's resource manager:
// while a scene activates its objects, the resource group named after the
// scene is the current group, so that what the objects load belongs to the
// scene. The game application installs the group stack of its manager
// (resource_group_stack_of); without one (tools, tests that do not care)
// activation touches no group.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::resources {
class GroupResourceManager;
}

namespace orvel::kiln_game::logic {

class ResourceGroupStack
{
public:
    virtual ~ResourceGroupStack() = default;
    // Makes the named group current, remembering the previous one.
    virtual void push_group(const std::string& name) = 0;
    // The group below becomes current again.
    virtual void pop_group() = 0;
};

// Installs (or, with an empty pointer, removes) the group stack. Main thread.
void set_scene_resource_groups(const boost::shared_ptr<ResourceGroupStack>& groups);

// The group stack of the manager that `source` gives at each use (none while
// it gives null), for the application to install.
boost::shared_ptr<ResourceGroupStack>
resource_group_stack_of(const boost::function<orvel::resources::GroupResourceManager*()>& source);

// Makes the named group current for the lifetime of the object and then
// restores the previous one; nothing when no stack is installed.
class ScopedResourceGroup
{
public:
    explicit ScopedResourceGroup(const std::string& group);
    ~ScopedResourceGroup();
    ScopedResourceGroup(const ScopedResourceGroup&) = delete;
    ScopedResourceGroup& operator=(const ScopedResourceGroup&) = delete;

private:
    boost::shared_ptr<ResourceGroupStack> groups_;
};

} // namespace orvel::kiln_game::logic
