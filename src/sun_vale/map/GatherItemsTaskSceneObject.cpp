/*
 * Keeps the set of items still to be found and completes the task when that set runs empty. The
 * sets are filled once, either from the task's properties at an active update or from a saved
 * game, and take_item then shrinks the items. An icon object, made in on_ready and killed in
 * deactivate or the destructor, reads the marked buildings through a plain pointer to the task.
 */
#include "sun_vale/map/GatherItemsTaskSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/StreamContainers.h"
#include "orvel/TextParams.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/map/GatherItemsIconRenderable.h"
#include "sun_vale/map/MapTaskIo.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<GatherItemsTaskSceneObject, 2>
    gather_items_task_scene_object_registration("class orvel::kiln_game::sun_vale::GatherItemsTaskSceneObject");

// The smallest of the three sizes limits the copy, so neither the set nor the vector is overrun:
// with n = 5, three names and a vector of two, the first two names in sorted order are copied.
void gather_items_copy(const std::set<std::string>& names, std::size_t n, std::vector<std::string>& out)
{
    const std::size_t count = std::min({n, names.size(), out.size()});
    auto name = names.begin();
    for (std::size_t i = 0; i < count; ++i, ++name)
        out[i] = *name;
}

} // namespace

struct GatherItemsTaskSceneObject::Impl
{
    explicit Impl(GatherItemsTaskSceneObject& task) : owner(&task) {}

    // The test follows the erase, so the call that takes the last item also completes the task:
    // with "cup" and "ring" left, taking "cup" leaves one and taking "ring" completes it.
    void take_item(const std::string& name)
    {
        items.erase(name);
        if (items.empty())
            owner->set_complete(true);
    }

    GatherItemsTaskSceneObject* owner;
    std::string building;
    bool initialised = false;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator;
    std::set<std::string> marked_buildings;
    std::set<std::string> items;
    boost::shared_ptr<GatherItemsIconRenderable> icon;
};

GatherItemsTaskSceneObject::GatherItemsTaskSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

GatherItemsTaskSceneObject::GatherItemsTaskSceneObject(const std::string& task_set_name, const std::string& task_name)
    : BaseTaskSceneObject(task_set_name, task_name), impl_(std::make_unique<Impl>(*this))
{
}

// The icon is shared with whatever took it from the dispatched event and may outlive the task.
// Once dead it no longer follows its pointer to the task, so it must be killed here.
GatherItemsTaskSceneObject::~GatherItemsTaskSceneObject()
{
    if (impl_->icon)
        impl_->icon->die();
}

void GatherItemsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    stream.write_bool(impl_->initialised);
    orvel::io::write_string_set(stream, impl_->items);
    orvel::io::write_string_set(stream, impl_->marked_buildings);
}

// Reads in the order of write. A version 0 block ends after the items, so marked_buildings then
// keeps what it held.
void GatherItemsTaskSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    BaseTaskSceneObject::read(stream);
    stream.read_bool(impl_->initialised);
    read_map_task_names(stream, impl_->items);
    if (version >= 1)
        read_map_task_names(stream, impl_->marked_buildings);
}

void GatherItemsTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    // The building is not part of the saved block; it is taken from the properties again at each
    // activation.
    holder()->value("building", std::string(), orvel::properties::make_value_updater(&impl_->building));
    offer_picker("building", CataloguePicker::buildings);
    impl_->kind_registrator = make_registrator();
}

void GatherItemsTaskSceneObject::on_ready()
{
    BaseTaskSceneObject::on_ready();
    // A second on_ready without a deactivate between would otherwise leave the old icon drawing
    // its marks under the new one.
    if (impl_->icon)
        impl_->icon->die();
    impl_->icon = boost::make_shared<GatherItemsIconRenderable>(*this);
    if (Scene* town = task_scene())
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
            dispatcher->dispatch(AddRenderableEvent(impl_->icon, 0, 1));
}

void GatherItemsTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    // Resetting the pointer gives up this task's share only; die() is what stops an icon that
    // others still hold.
    if (impl_->icon) {
        impl_->icon->die();
        impl_->icon.reset();
    }
    impl_->kind_registrator.reset();
}

void GatherItemsTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    // The flag is saved with the items, so a loaded game goes on with the items left instead of
    // reading the full list again. Until the task is active and has its properties, each update
    // comes back here and tries again.
    if (impl_->initialised || !is_active() || !holder())
        return;
    impl_->initialised = true;
    impl_->items = split_name_set(holder()->value("items_name", std::string()));
    impl_->marked_buildings = split_name_set(holder()->value("marked_buildings", std::string()));
    // A task without items has nothing that take_item could finish, so it completes at once.
    if (impl_->items.empty())
        set_complete(true);
}

// The text names the first item in set order: with "cup" and "ring" left it is
// "root/tasks/@gather_items_cup", and once "cup" is taken "root/tasks/@gather_items_ring". The
// plain text also serves before the lists are read.
std::wstring GatherItemsTaskSceneObject::text() const
{
    if (impl_->items.empty())
        return task_text("root/tasks/@gather_items");
    return task_formatted_text("root/tasks/@gather_items_" + *impl_->items.begin(), orvel::TextParams());
}

std::string GatherItemsTaskSceneObject::target_building() const
{
    return impl_->building;
}

void GatherItemsTaskSceneObject::take_item(const std::string& name)
{
    impl_->take_item(name);
}

void GatherItemsTaskSceneObject::copy_items(std::size_t n, std::vector<std::string>& out) const
{
    gather_items_copy(impl_->items, n, out);
}

void GatherItemsTaskSceneObject::copy_marked_buildings(std::size_t n, std::vector<std::string>& out) const
{
    gather_items_copy(impl_->marked_buildings, n, out);
}

const std::set<std::string>& GatherItemsTaskSceneObject::items() const
{
    return impl_->items;
}

const std::set<std::string>& GatherItemsTaskSceneObject::marked_buildings() const
{
    return impl_->marked_buildings;
}

bool GatherItemsTaskSceneObject::initialised() const
{
    return impl_->initialised;
}

const boost::shared_ptr<GatherItemsIconRenderable>& GatherItemsTaskSceneObject::icon() const
{
    return impl_->icon;
}

} // namespace orvel::kiln_game::sun_vale
