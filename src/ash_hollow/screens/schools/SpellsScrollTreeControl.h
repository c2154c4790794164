#pragma once
// The spell school's tab: one button per spell of every catalogue group that
// the scene does not hide, with a progress bar besides the shared spots; a
// spell whose conditions fail gets a button, and a lesson of it shows the
// help of its first unmet requirement. A spell is paid on its first lesson
// (discount place "spells") and learned lesson by lesson; a lesson is never
// refused for time (a shortfall comes from a new day, never below 0 time
// units), a refusal for magic is reported with "&no_mana=true", and the
// completing lesson sends "spell_learned". Lookups by name use the group
// "global", the group "enable_scroll_item" must name for the page to
// rebuild. The tooltip shows the spell's description lines. Main thread
// only.
#include "ash_hollow/screens/schools/SchoolScrollTreeControl.h"

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::ash_hollow {

class SpellsScrollTreeControl : public SchoolScrollTreeControl
{
public:
    explicit SpellsScrollTreeControl(AHScene* scene);
    ~SpellsScrollTreeControl() override;

    void on_update(float seconds) override;
    void update_tooltip(const std::string& name, bool opened) override;
    void on_custom_action(const logic::BaseAction& action);

    bool rebuild_pending() const { return rebuild_pending_; }

protected:
    std::vector<ButtonData> offered_items() const override;
    std::optional<LessonItem> lesson_item(const std::string& group, const std::string& name) const override;
    sun_vale::FloatTable* progress_table() const override;
    std::map<std::string, std::string>* remembered_selections() const override;
    LessonRates lesson_rates() const override;
    LessonKind lesson_kind() const override;
    LessonHooks lesson_hooks(const ButtonData* data, const LessonItem& item) override;
    const ButtonData* lesson_record(const std::string& name) override;
    std::string icon_path(const ButtonData& data) const override;
    std::string requirements_path(const std::string& group, const std::string& name) const override;
    void set_tooltip_icon(orvel::kiln::StaticImage& icon, const ButtonData& data) override;
    void add_tooltip_lines(TooltipContentControl& content, const ButtonData& data, int& y) override;
    void preview_lesson(const ButtonData& data) override;

private:
    boost::shared_ptr<logic::PacketActionRegistrator> action_registrations_;
    bool rebuild_pending_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
