#pragma once
// The task "learn_spell": learn the spell "spell_name", any spell of
// "spell_group", or any spell. Completed by "spell_learned" whether or not
// the task is active, or at activation when the named spell is learned
// already. Achievable when the hero can pay the discounted price and meets
// every requirement of the spell.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class LearnSpellTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~LearnSpellTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    // "learn_spell" of the scene's object names, default "ministerstvo".
    std::string target_building() const override;
    bool is_achievable() const override;

    void on_spell_learned(const logic::BaseAction& action);

    // What the task helper points the hero to.
    const std::string& spell_group() const { return spell_group_; }
    const std::string& spell_name() const { return spell_name_; }

private:
    std::string spell_group_;
    std::string spell_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
