/*
 * Supplies what is particular to this altar task: its settings, its altar class, the item a visit
 * requires and its saved block. The constructors pass the settings to the base class, and the
 * overrides supply the rest. Writing and reading go through the version, the task's block, the
 * altar reference and the visited flag in the same order, which must stay matched.
 */
#include "sun_vale/home/AltarTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AltarTaskSceneObject, 2>
    altar_task_registration("class orvel::kiln_game::sun_vale::AltarTaskSceneObject");

BaseAltarTaskSceneObject::Kind altar_kind()
{
    return {"altar", "root/tasks/@altar", "enable_dusk", false};
}

} // namespace

AltarTaskSceneObject::AltarTaskSceneObject() : BaseAltarTaskSceneObject(altar_kind()) {}

AltarTaskSceneObject::AltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name)
    : BaseAltarTaskSceneObject(altar_kind(), task_set_name, task_name)
{
}

AltarTaskSceneObject::~AltarTaskSceneObject() = default;

boost::shared_ptr<AltarSceneObject> AltarTaskSceneObject::altar() const
{
    // The cast is unchecked and relies on the held altar being an AltarSceneObject, as those from
    // make_altar and read are. A null pointer stays null.
    return boost::static_pointer_cast<AltarSceneObject>(held_altar());
}

boost::shared_ptr<BaseAltarSceneObject> AltarTaskSceneObject::make_altar() const
{
    return boost::make_shared<AltarSceneObject>();
}

bool AltarTaskSceneObject::takes_visit()
{
    const Scene* town = task_scene();
    // A task with no item name refuses every visit, as does a scene without an inventory. The item
    // is only looked up here, not taken out.
    return !inventory_item_.empty() && town && town->inventory && town->inventory->find_item(inventory_item_);
}

void AltarTaskSceneObject::read_design(orvel::kiln::KilnPropertyHolder& holder)
{
    holder.value("inventory_item", std::string(), orvel::properties::make_value_updater(&inventory_item_));
}

void AltarTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    // Written through altar(), so the pointer type is the same one that read asks for.
    orvel::io::write_shared_ptr(stream, altar());
    stream.write_bool(visited());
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
        // Also called with a null altar, when the saved task held none.
        bind(altar);
    }
    // Older blocks did not keep the visit: such a visited altar stays until
    // it is visited again.
    if (version >= 2) {
        // Starts from the present state and goes back through set_visited, since this class
        // reaches the flag by those base methods.
        bool visited = this->visited();
        stream.read_bool(visited);
        set_visited(visited);
    }
}

} // namespace orvel::kiln_game::sun_vale
