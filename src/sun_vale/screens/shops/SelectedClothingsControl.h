#pragma once
// The clothing shop's picked list: the items picked for trying on, at most
// one per sub-group, as buttons in pick order (a replaced entry keeps its
// place), with a current entry, a summary of the skill bonuses of what the
// hero wears in the shop's sub-groups (the first two skills by name) and the
// tooltip of a hovered entry. Removals and purchases take effect on the next
// update, which renumbers the remaining entries. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ClothingListsOwner;

class SelectedClothingsControl : public orvel::kiln::Control
{
public:
    struct ButtonData
    {
        std::string name;
        std::string sub_group;
        float price = 0.0f;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    SelectedClothingsControl(ClothingListsOwner* owner, const std::string& path, std::string manager_id);
    ~SelectedClothingsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Adds the item's entry or replaces its sub-group's; it becomes current.
    // A name the catalogue does not have changes nothing.
    void add_clothing(const std::string& name);
    // Puts the hero's part back; the sub-group's entry leaves at the next
    // update.
    void remove_clothing(const std::string& name);
    // The entry buttons' press callback.
    void on_entry_pressed(const std::string& name);

    const std::vector<boost::shared_ptr<ButtonData>>& entries() const { return entries_; }
    const std::string& current() const { return current_; }
    // Set by the owner's purchase: the next update empties the list.
    void clear_current() { current_.clear(); }
    void set_rebuild() { rebuild_ = true; }
    void set_summary_changed() { summary_changed_ = true; }
    // The summary lines' texts (empty when not shown).
    const std::array<std::wstring, 2>& summary_texts() const { return summary_texts_; }
    const std::string& hovered() const { return hovered_; }
    bool tooltip_shown() const { return tooltip_ != nullptr; }

private:
    void build_entry_button_(const std::string& name, ButtonData& entry);
    void rebuild_entry_(const std::string& name);
    void rebuild_summary_();

    ClothingListsOwner* owner_;
    std::string path_;
    std::string manager_id_;
    boost::shared_ptr<Kiln::Image> background_;
    bool summary_changed_ = true;
    std::string current_;
    std::array<gui::SpotsPanel, 2> summary_panels_;
    std::array<std::wstring, 2> summary_texts_;
    std::vector<boost::shared_ptr<ButtonData>> entries_;
    std::map<std::string, boost::shared_ptr<ButtonData>> entries_by_sub_group_;
    std::string pending_removal_;
    bool rebuild_ = false;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    gui::SpotsPanel title_panel_;
    std::string hovered_;
    boost::shared_ptr<orvel::kiln::Control> tooltip_;
};

} // namespace orvel::kiln_game::sun_vale
