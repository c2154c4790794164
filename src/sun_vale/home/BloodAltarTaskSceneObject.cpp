/*
 * Supplies the blood altar's side of the altar task: which altar to make, what counts as its
 * visit, and the design values it walks by. Activation copies those values into the held altar, so
 * the altar has to be bound by then. Saving stores the altar by reference, and loading binds it
 * again and takes the visited state from it.
 */
#include "sun_vale/home/BloodAltarTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyLink.h"
#include "sun_vale/home/BloodAltarSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BloodAltarTaskSceneObject, 2>
    blood_altar_task_registration("class orvel::kiln_game::sun_vale::BloodAltarTaskSceneObject");

BaseAltarTaskSceneObject::Kind blood_altar_kind()
{
    // In the order of Kind: building, text node, dusk switch, only_while_active.
    return {"blood_altar", "root/tasks/@blood_altar", "enable_blood_dusk", true};
}

} // namespace

BloodAltarTaskSceneObject::BloodAltarTaskSceneObject() : BaseAltarTaskSceneObject(blood_altar_kind()) {}

BloodAltarTaskSceneObject::BloodAltarTaskSceneObject(const std::string& task_set_name,
                                                     const std::string& task_name)
    : BaseAltarTaskSceneObject(blood_altar_kind(), task_set_name, task_name)
{
}

BloodAltarTaskSceneObject::~BloodAltarTaskSceneObject() = default;

boost::shared_ptr<BloodAltarSceneObject> BloodAltarTaskSceneObject::blood_altar() const
{
    // The static cast relies on make_altar and read binding nothing but blood altars.
    return boost::static_pointer_cast<BloodAltarSceneObject>(held_altar());
}

boost::shared_ptr<BaseAltarSceneObject> BloodAltarTaskSceneObject::make_altar() const
{
    return boost::make_shared<BloodAltarSceneObject>();
}

bool BloodAltarTaskSceneObject::takes_visit()
{
    // Noted on the altar because write saves no visited state of the task itself.
    if (const auto altar = blood_altar())
        altar->set_visited(true);
    return true;
}

void BloodAltarTaskSceneObject::read_design(orvel::kiln::KilnPropertyHolder& holder)
{
    const auto altar = blood_altar();
    if (!altar)
        return;
    using orvel::properties::PropertyLink;
    altar->run_to_end = PropertyLink(&holder, "run_to_end", false).bool_value();
    // When the design leaves this out, the fraction is 0 and the walk is cut at the way's first
    // point.
    altar->way_stop_fraction = PropertyLink(&holder, "way_percent_stop", 0.0f).float_value();
    altar->morale_limit = PropertyLink(&holder, "morale_limit", 0.0f).float_value();
    altar->mana_limit = PropertyLink(&holder, "mana_limit", 0.0f).float_value();
}

void BloodAltarTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    orvel::io::write_shared_ptr(stream, blood_altar());
}

void BloodAltarTaskSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    BaseTaskSceneObject::read(stream);
    boost::shared_ptr<BloodAltarSceneObject> blood_altar;
    orvel::io::read_shared_ptr(stream, blood_altar);
    if (blood_altar)
        stream.keep_alive(blood_altar);
    // Also run for a null altar, which leaves the task with none to raise and, below, not visited.
    bind(blood_altar);
    set_visited(blood_altar && blood_altar->visited());
}

} // namespace orvel::kiln_game::sun_vale
