#include "sun_vale/home/BloodAltarTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyLink.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/BloodAltarSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BloodAltarTaskSceneObject, 2>
    blood_altar_task_registration("class orvel::kiln_game::sun_vale::BloodAltarTaskSceneObject");

const logic::ActionId blood_altar_task_spell_applied_id("spell_applied");
const logic::ActionId blood_altar_task_custom_action_id("custom_action");

} // namespace

struct BloodAltarTaskSceneObject::Impl
{
    explicit Impl(BloodAltarTaskSceneObject& task) : owner(&task) {}

    void bind(const boost::shared_ptr<BloodAltarSceneObject>& held)
    {
        release();
        blood_altar = held;
        if (blood_altar)
            blood_altar->set_visit_callback([this] { visit(); });
    }
    // The blood altar may outlive the task in the scene: no callback into it then.
    void release()
    {
        if (blood_altar)
            blood_altar->set_visit_callback({});
        blood_altar.reset();
    }

    bool visit()
    {
        visited = true;
        if (blood_altar)
            blood_altar->set_visited(true);
        owner->set_complete(true);
        if (Scene* town = owner->task_scene())
            play_sound("altar_visited", *town, false);
        return true;
    }

    // Read once: later edits reach the blood altar at the next activation.
    void write_walk_settings(orvel::properties::PropertyHolder* holder)
    {
        using orvel::properties::PropertyLink;
        blood_altar->run_to_end = PropertyLink(holder, "run_to_end", false).bool_value();
        blood_altar->way_stop_fraction = PropertyLink(holder, "way_percent_stop", 0.0f).float_value();
        blood_altar->morale_limit = PropertyLink(holder, "morale_limit", 0.0f).float_value();
        blood_altar->mana_limit = PropertyLink(holder, "mana_limit", 0.0f).float_value();
    }

    void on_action(const logic::BaseAction& action)
    {
        if (!owner->is_active())
            return;
        if (action.id == blood_altar_task_spell_applied_id) {
            const auto& cast = static_cast<const NamePairAction&>(action);
            if (cast.name == spell_name && !owner->is_complete() && blood_altar)
                if (logic::BaseScene* town = owner->scene())
                    town->add_object(blood_altar);
            return;
        }
        if (action.id != blood_altar_task_custom_action_id)
            return;
        const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
        std::string enable;
        if (custom.name != "enable_blood_dusk" || !custom.get_value("enable", enable))
            return;
        dusk_over = enable != "true";
        if (!visited || !dusk_over || !blood_altar)
            return;
        blood_altar->create_fading_copy();
        if (logic::BaseScene* town = owner->scene())
            town->remove_object(blood_altar.get());
        release();
    }

    BloodAltarTaskSceneObject* owner;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<BloodAltarSceneObject> blood_altar;
    std::string spell_name;
    bool dusk_over = false;
    bool visited = false;
};

BloodAltarTaskSceneObject::BloodAltarTaskSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

BloodAltarTaskSceneObject::BloodAltarTaskSceneObject(const std::string& task_set_name,
                                                     const std::string& task_name)
    : BaseTaskSceneObject(task_set_name, task_name), impl_(std::make_unique<Impl>(*this))
{
}

BloodAltarTaskSceneObject::~BloodAltarTaskSceneObject()
{
    impl_->registrator.reset();
    impl_->release();
}

const boost::shared_ptr<BloodAltarSceneObject>& BloodAltarTaskSceneObject::blood_altar() const
{
    return impl_->blood_altar;
}

bool BloodAltarTaskSceneObject::visited() const
{
    return impl_->visited;
}

void BloodAltarTaskSceneObject::on_added()
{
    BaseTaskSceneObject::on_added();
    impl_->bind(boost::make_shared<BloodAltarSceneObject>());
}

void BloodAltarTaskSceneObject::on_removed()
{
    BaseTaskSceneObject::on_removed();
    impl_->release();
}

void BloodAltarTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    if (holder()) {
        holder()->value("spell_name", std::string(),
                        orvel::properties::make_value_updater(&impl_->spell_name));
        if (impl_->blood_altar)
            impl_->write_walk_settings(holder().get());
    }
    impl_->registrator = make_registrator();
    if (impl_->registrator)
        for (const logic::ActionId& id :
             {blood_altar_task_spell_applied_id, blood_altar_task_custom_action_id})
            impl_->registrator->register_action(
                id, [impl = impl_.get()](const logic::BaseAction& action) { impl->on_action(action); });
}

void BloodAltarTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    impl_->registrator.reset();
}

std::wstring BloodAltarTaskSceneObject::text() const
{
    return task_text("root/tasks/@blood_altar");
}

void BloodAltarTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    orvel::io::write_shared_ptr(stream, impl_->blood_altar);
}

void BloodAltarTaskSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    BaseTaskSceneObject::read(stream);
    boost::shared_ptr<BloodAltarSceneObject> blood_altar;
    orvel::io::read_shared_ptr(stream, blood_altar);
    if (blood_altar)
        stream.keep_alive(blood_altar);
    impl_->bind(blood_altar);
    impl_->visited = blood_altar && blood_altar->visited();
}

} // namespace orvel::kiln_game::sun_vale
