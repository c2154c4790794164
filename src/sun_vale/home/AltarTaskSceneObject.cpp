#include "sun_vale/home/AltarTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AltarTaskSceneObject, 2>
    altar_task_registration("class orvel::kiln_game::sun_vale::AltarTaskSceneObject");

const logic::ActionId altar_task_spell_applied_id("spell_applied");
const logic::ActionId altar_task_custom_action_id("custom_action");

} // namespace

struct AltarTaskSceneObject::Impl
{
    explicit Impl(AltarTaskSceneObject& task) : owner(&task) {}

    void bind(const boost::shared_ptr<AltarSceneObject>& held)
    {
        release();
        altar = held;
        if (altar)
            altar->set_visit_callback([this] { visit(); });
    }
    // The altar may outlive the task in the scene: no callback into it then.
    void release()
    {
        if (altar)
            altar->set_visit_callback({});
        altar.reset();
    }

    bool visit()
    {
        Scene* town = owner->task_scene();
        if (inventory_item.empty() || !town || !town->inventory || !town->inventory->find_item(inventory_item))
            return false;
        visited = true;
        owner->set_complete(true);
        play_sound("altar_visited", *town, false);
        return true;
    }

    void on_action(const logic::BaseAction& action)
    {
        if (action.id == altar_task_spell_applied_id) {
            const auto& cast = static_cast<const NamePairAction&>(action);
            // A task read from a block without its altar has none to raise.
            if (cast.name == spell_name && !owner->is_complete() && altar)
                if (logic::BaseScene* town = owner->scene())
                    town->add_object(altar);
            return;
        }
        if (action.id != altar_task_custom_action_id)
            return;
        const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
        std::string enable;
        if (custom.name != "enable_dusk" || !custom.get_value("enable", enable))
            return;
        dusk_over = enable != "true";
        if (!visited || !dusk_over || !altar)
            return;
        altar->create_fading_copy();
        if (logic::BaseScene* town = owner->scene())
            town->remove_object(altar.get());
        release();
    }

    AltarTaskSceneObject* owner;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<AltarSceneObject> altar;
    std::string inventory_item;
    std::string spell_name;
    bool dusk_over = false;
    bool visited = false;
};

AltarTaskSceneObject::AltarTaskSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

AltarTaskSceneObject::AltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name)
    : BaseTaskSceneObject(task_set_name, task_name), impl_(std::make_unique<Impl>(*this))
{
}

AltarTaskSceneObject::~AltarTaskSceneObject()
{
    impl_->registrator.reset();
    impl_->release();
}

const boost::shared_ptr<AltarSceneObject>& AltarTaskSceneObject::altar() const
{
    return impl_->altar;
}

bool AltarTaskSceneObject::visited() const
{
    return impl_->visited;
}

void AltarTaskSceneObject::on_added()
{
    BaseTaskSceneObject::on_added();
    impl_->bind(boost::make_shared<AltarSceneObject>());
}

void AltarTaskSceneObject::on_removed()
{
    BaseTaskSceneObject::on_removed();
    impl_->release();
}

void AltarTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    if (holder()) {
        holder()->value("inventory_item", std::string(), make_value_updater(&impl_->inventory_item));
        holder()->value("spell_name", std::string(), make_value_updater(&impl_->spell_name));
    }
    impl_->registrator = make_registrator();
    if (impl_->registrator)
        for (const logic::ActionId& id : {altar_task_spell_applied_id, altar_task_custom_action_id})
            impl_->registrator->register_action(
                id, [impl = impl_.get()](const logic::BaseAction& action) { impl->on_action(action); });
}

void AltarTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    impl_->registrator.reset();
}

std::wstring AltarTaskSceneObject::text() const
{
    return task_text("root/tasks/@altar");
}

void AltarTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    orvel::io::write_shared_ptr(stream, impl_->altar);
    stream.write_bool(impl_->visited);
}

void AltarTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    if (version >= 1) {
        boost::shared_ptr<AltarSceneObject> altar;
        orvel::io::read_shared_ptr(stream, altar);
        if (altar)
            stream.keep_alive(altar);
        impl_->bind(altar);
    }
    // Older blocks did not keep the visit: such a visited altar stays until
    // it is visited again.
    if (version >= 2)
        stream.read_bool(impl_->visited);
}

} // namespace orvel::kiln_game::sun_vale
