#pragma once
// The task "peasants": the crowd stands on the map until the spell named by
// "spell_name" (exactly; empty matches only an empty name) is cast; then the
// crowd leaves at once, a peasants remover plays the defeat in its place,
// and the task completes "complete_delay" s later.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the task's base block, and from version 1 the crowd as a
// shared reference and the remaining delay, so a loaded game keeps its
// countdown and its one crowd. A version 0 block saved no crowd: the
// activation then takes the crowd the scene already holds, if any.
#include "sun_vale/creatures/CreatureTaskSceneObject.h"
#include "sun_vale/creatures/PeasantsSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class PeasantsTaskSceneObject : public CreatureTaskSceneObject
{
public:
    static constexpr std::int32_t version = 1;

    using CreatureTaskSceneObject::CreatureTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "peasants"; }

    const boost::shared_ptr<PeasantsSceneObject>& peasants() const { return peasants_; }
    const std::string& spell_name() const { return spell_name_; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == spell_name_; }
    void on_kind_spell() override;
    void place_creatures() override;
    void remove_creatures() override;

private:
    std::string spell_name_;
    boost::shared_ptr<PeasantsSceneObject> peasants_;
};

} // namespace orvel::kiln_game::sun_vale
