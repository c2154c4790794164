/*
 * Keeps a task's one crowd of peasants in step with the scene and the saved game. Placing,
 * removing and saving work on the same shared pointer, and the creature base class supplies the
 * steps common to such tasks. The matching spell swaps the crowd for a remover before the base
 * class takes over.
 */
#include "sun_vale/creatures/PeasantsTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/creatures/PeasantsRemoverSceneObject.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PeasantsTaskSceneObject, 2>
    peasants_task_scene_object_registration("class orvel::kiln_game::sun_vale::PeasantsTaskSceneObject");

} // namespace

void PeasantsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(version);
    BaseTaskSceneObject::write(stream);
    orvel::io::write_shared_ptr(stream, peasants_);
    stream.write_float(complete_timer());
}

void PeasantsTaskSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t stored = orvel::io::read_version(stream, "IO", version);
    BaseTaskSceneObject::read(stream);
    // An older block ends here, so reading on would eat the bytes of whatever follows it.
    if (stored < 1)
        return;
    orvel::io::read_shared_ptr(stream, peasants_);
    // Starting from the present delay and storing it just while the stream is good keeps a failed
    // read from changing the countdown.
    float timer = complete_timer();
    stream.read_float(timer);
    if (stream.good())
        set_complete_timer(timer);
}

void PeasantsTaskSceneObject::activate()
{
    CreatureTaskSceneObject::activate();
    if (holder())
        spell_name_ = holder()->value("spell_name", std::string(),
                                      orvel::properties::make_value_updater(&spell_name_));
}

void PeasantsTaskSceneObject::place_creatures()
{
    logic::BaseScene* town = scene();
    // A crowd found in the scene is adopted as it stands, without place(), because it is there
    // already; a second one would double it.
    if (!peasants_ && town) {
        for (const logic::BaseScene::Entry& entry : town->objects())
            if (auto crowd = boost::dynamic_pointer_cast<PeasantsSceneObject>(entry)) {
                peasants_ = crowd;
                return;
            }
    }
    place(peasants_);
}

void PeasantsTaskSceneObject::remove_creatures()
{
    remove(peasants_);
}

void PeasantsTaskSceneObject::on_kind_spell()
{
    // Without a scene the remover is left out, but the removal and the base handler still run.
    if (logic::BaseScene* town = scene())
        town->add_object(boost::make_shared<PeasantsRemoverSceneObject>());
    remove(peasants_);
    CreatureTaskSceneObject::on_kind_spell();
}

std::wstring PeasantsTaskSceneObject::text() const
{
    return task_text("root/tasks/@peasants");
}

} // namespace orvel::kiln_game::sun_vale
