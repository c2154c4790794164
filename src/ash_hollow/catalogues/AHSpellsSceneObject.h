#pragma once
// orvel::kiln_game::ash_hollow::AHSpellsSceneObject: the first layer's
// spells catalogue whose screen is the second layer's spells book
// (spells_book_screen_maker), with the flag the use-spell page sets once a
// spell has been applied.
//
// Saved block "IO" (version 1): int32 version, the first layer's block,
// then (since 1) the flag as one byte; version 0 leaves it false. A newer
// block is refused with orvel::io::IOVersionException. It registers to be
// created only: the first layer's catalogue cannot be copied. Main thread
// only.
#include "sun_vale/catalogues/SpellsSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

class AHSpellsSceneObject : public sun_vale::SpellsSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    ~AHSpellsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    boost::shared_ptr<orvel::kiln::Control> create_screen_control(sun_vale::Scene* scene,
                                                                  const std::string& group) override;

    bool spell_applied = false;
};

} // namespace orvel::kiln_game::ash_hollow
