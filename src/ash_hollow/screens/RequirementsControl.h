#pragma once
// The content of the tooltip that explains one unmet requirement of a shop
// or school item. When the building where it can be met exists, is unlocked
// and the requirement is not a job's, the "allowed" look names the building
// with a go button (on_goto gets the requirement); otherwise the
// "disallowed" look explains it (a press calls on_click). Each control made
// posts the statistics event "requirements" with the requirement and the
// look. Designs in "root/gui/requirements_control" (common manager); the
// requirement's name is looked up in its kind's name table, spells in
// "root/spell_names". Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/tasks/RequirementData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class TooltipContentControl;

class RequirementsControl : public orvel::kiln::Control
{
public:
    struct Impl;

    RequirementsControl(const logic::BaseScene* scene, const sun_vale::RequirementData& requirement);
    ~RequirementsControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_goto_callback(const boost::function<void(sun_vale::RequirementData)>& callback);

    Impl& impl() { return *impl_; }
    const boost::shared_ptr<TooltipContentControl>& content() const;
    bool allowed() const;

    // The text table of a kind's names ("root/skill_names" ...); a runtime
    // error for a kind outside 0 to 7.
    static std::string get_type_base(std::int32_t kind);

private:
    Impl* impl_ = nullptr;
};

struct RequirementsControl::Impl
{
    RequirementsControl* owner = nullptr;
    const logic::BaseScene* scene = nullptr;
    sun_vale::RequirementData requirement;
    boost::shared_ptr<TooltipContentControl> content;
    boost::function<void(sun_vale::RequirementData)> on_goto;
    boost::function<void()> on_click;
    bool allowed = false;
    // The description shown (its placeholders filled); empty without a
    // building.
    std::wstring description;
};

} // namespace orvel::kiln_game::ash_hollow
