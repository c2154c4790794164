#pragma once
// What the skill course school and the spell school share: one button per
// offered item (back, icon, title, the price and coins until paid, the
// lesson's progress as a frozen frame of the "progress_animation" while
// paid, the learned mark, the selection mark), the selection remembered per
// group by the catalogue, button rebuilds in the next on_update (also of a
// button whose price no longer is what a lesson would take), the
// information tooltip of the hovered (or, in the window's tooltip zone, the
// selected) item with its requirements block and the lesson's previews,
// and the lesson itself (Lesson.h) with the help of the first unmet
// requirement for an item whose conditions fail. The two pages tell their
// catalogue, looks and steps through the virtual members. Main thread only.
#include "ash_hollow/screens/schools/Lesson.h"
#include "ash_hollow/screens/schools/RequirementsBlock.h"
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
class StaticImage;
} // namespace orvel::kiln
namespace orvel::kiln::a3d {
class Animation;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class TooltipContentControl;

class SchoolScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string group;
        std::string name;
        // The item's conditions held when the button was built.
        bool enabled = true;
        boost::shared_ptr<gui::ButtonWithSpots> button;
        // The price the button shows until the item is paid; below 0 while
        // it shows none.
        float shown_price = -1.0f;
    };

    // How a school's page looks.
    struct Look
    {
        // The design word under "root/gui/game_screens".
        std::string screen;
        // Text tables of the item names and of their shorter button names.
        std::string names;
        std::string button_names;
        // The button's title spot.
        std::string title_spot = "/title";
        // The spell buttons also show a progress bar "/progress".
        bool progress_bar = false;
        // The spell school shows the tooltip for any cursor its buttons or
        // nothing handled, and clears it outside the tooltip zone.
        bool tooltip_for_unhandled = false;
        // The profiler scope of the page's input handling.
        const char* handle_scope = "SchoolScrollTreeControl::handle";
    };

    SchoolScrollTreeControl(AHScene* scene, const std::string& group_name, const Look& look);
    ~SchoolScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;

    // A lesson of the selected item.
    void learn();
    bool is_learned(const std::string& name) const;
    bool is_paid() const;
    std::string selected_item_name() const;
    // What the first lesson of the selected item takes: its price after the
    // hero's charm and the day's discount as they stand now.
    float selected_item_price();

    void build_item_button(ButtonData& data);
    bool show_item_tooltip(ButtonData* data);
    bool show_selected_item_tooltip();
    ButtonData* button_at(const orvel::math::Point2<int>& point) const;
    bool owns_button(const orvel::kiln::Control* control) const;
    void show_requirement_help(const sun_vale::RequirementData& requirement);

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const std::string& group_name() const { return group_name_; }
    const boost::shared_ptr<orvel::kiln::a3d::Animation>& progress_animation() const { return progress_animation_; }
    // What the last call of learn did.
    const LessonOutcome& last_lesson() const { return last_lesson_; }

    // Called after every lesson taken; the building screen sets it.
    boost::function<void()> on_learned;
    // Called when another item becomes selected; the building screen's buy
    // button rebuilds its label from it.
    boost::function<void()> on_selection_changed;

protected:
    // The items to offer, in catalogue order, hidden ones left out.
    virtual std::vector<ButtonData> offered_items() const = 0;
    virtual std::optional<LessonItem> lesson_item(const std::string& group, const std::string& name) const = 0;
    virtual sun_vale::FloatTable* progress_table() const = 0;
    virtual std::map<std::string, std::string>* remembered_selections() const = 0;
    virtual LessonRates lesson_rates() const = 0;
    virtual LessonKind lesson_kind() const = 0;
    virtual LessonHooks lesson_hooks(const ButtonData* data, const LessonItem& item) = 0;
    // The record of a lesson of the selected name, or null when the page
    // gives none; a refusal for unmet conditions shows its help first.
    virtual const ButtonData* lesson_record(const std::string& name) = 0;
    virtual std::string icon_path(const ButtonData& data) const = 0;
    virtual std::string requirements_path(const std::string& group, const std::string& name) const = 0;
    virtual RequirementsBlockLook requirements_look() const;
    // Fills the tooltip's big icon.
    virtual void set_tooltip_icon(orvel::kiln::StaticImage& icon, const ButtonData& data) = 0;
    // The page's lines between the big icon and the requirements block.
    virtual void add_tooltip_lines(TooltipContentControl& content, const ButtonData& data, int& y) = 0;
    virtual void preview_lesson(const ButtonData& data) = 0;

    // The help of the first requirement that keeps the item from a lesson.
    void show_requirement_failure(const std::string& group, const std::string& name);
    std::string design_path() const;
    float stored_progress(const std::string& group, const std::string& name, bool* paid = nullptr) const;
    // The group of a listed item: the spell school lists every group's
    // spells (the duel's too), and each is priced, paid and learned in its
    // own; an item without a button is looked up in the page's group.
    std::string item_group(const std::string& name) const;
    void hide_previews();
    void clear_tooltip();

    AHScene* scene_ = nullptr;

private:
    float price_of_(const LessonItem& item) const;

    std::string group_name_;
    Look look_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    ScrollItemKey selection_;
    std::set<std::string> dirty_buttons_;
    std::string pending_selection_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> progress_animation_;
    LessonOutcome last_lesson_;
};

} // namespace orvel::kiln_game::ash_hollow
