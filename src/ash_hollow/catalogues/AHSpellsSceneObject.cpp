/*
 * Stores one extra flag behind the base catalogue's saved block and passes screen creation to an
 * installable maker. The write and read methods go through the block in the same order, so a
 * change to one needs the same change to the other and a higher io_version.
 */
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"

#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHSpellsSceneObject, 2>
    ah_spells_scene_object_registration("class orvel::kiln_game::ash_hollow::AHSpellsSceneObject");

} // namespace

AHSpellsSceneObject::~AHSpellsSceneObject() = default;

void AHSpellsSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SpellsSceneObject::write(stream);
    stream.write_bool(spell_applied);
}

void AHSpellsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    SpellsSceneObject::read(stream);
    // Cleared before the version test, so a version 0 block read into an object whose flag was
    // already set still leaves false.
    spell_applied = false;
    if (version >= 1)
        read_flag(stream, spell_applied, "AHSpellsSceneObject", "spell_applied");
}

boost::shared_ptr<orvel::kiln::Control> AHSpellsSceneObject::create_screen_control(sun_vale::Scene* scene,
                                                                                   const std::string& group)
{
    // With no maker installed the caller gets an empty pointer, not the base class's screen.
    const SpellsBookScreenMaker& maker = spells_book_screen_maker();
    return maker ? maker(scene, group) : boost::shared_ptr<orvel::kiln::Control>();
}

} // namespace orvel::kiln_game::ash_hollow
