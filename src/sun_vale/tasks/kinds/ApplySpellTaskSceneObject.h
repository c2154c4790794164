#pragma once
// The task "apply_spell": cast the spell "spell_name" (or any spell of
// "spell_group", or any spell) "count" times while the task is active.
// Casts made while it waits do not count; the count is saved and never
// reset. Its target is the word "apply_spell".
//
// Stored block: int32 version 0 (read and not examined), the base block,
// uint32 applied.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class ApplySpellTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~ApplySpellTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "apply_spell"; }

    void on_spell_applied(const logic::BaseAction& action);

    std::uint32_t applied() const { return applied_; }

    // What the task helper points the hero to.
    const std::string& spell_group() const { return spell_group_; }
    const std::string& spell_name() const { return spell_name_; }

private:
    std::string spell_group_;
    std::string spell_name_;
    std::uint32_t count_ = 1;
    std::uint32_t applied_ = 0;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
