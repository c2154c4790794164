#pragma once
// One effect of a spell cast in a duel: it lives on the caster's side for a
// number of rounds and each round adds shields, damage or stat changes to
// the round records of the two sides. Its parameters come from
// "root/scenes/<scene>/spells/duel/<spell>/battle/<child>" in the scene's
// property manager and follow edits made in the developer property window.
//
// Stored block: int32 version 0 (read, not compared), the path. The caster
// and the property holder are not stored: whoever reads a side back sets
// the caster before the spell acts. Main thread only.
#include "orvel/Object.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game::sun_vale {

class DuelSide;
struct DuelRoundRecord;

class BaseDuelSpell : public orvel::io::Object
{
public:
    // Opens the holder on the path in the manager registered under the
    // scene's name.
    BaseDuelSpell(const std::string& path, const std::string& scene);
    BaseDuelSpell() = default;
    ~BaseDuelSpell() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // The displayed text of the effect.
    virtual void description(std::wstring& out) const = 0;
    virtual void next_round() = 0;
    virtual void apply_to_caster(DuelRoundRecord& record) = 0;
    virtual void apply_to_target(DuelRoundRecord& record) = 0;
    virtual bool is_expired() const = 0;

    // A stat of the caster; 0 without a caster or without the stat.
    float caster_stat(const std::string& name) const;
    // stat / max_stat of the caster; 0 when the maximum is 0 or missing, so
    // a side without maxima gets no bonus instead of a quotient of zero.
    float caster_share(const std::string& stat, const std::string& max_stat) const;

    // The side that holds the spell; not owned.
    DuelSide* caster = nullptr;
    std::string path;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties;
};

} // namespace orvel::kiln_game::sun_vale
