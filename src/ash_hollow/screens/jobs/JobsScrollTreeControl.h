#pragma once
// The "jobs" tab: one button per job the town offers, flat, lowest wage
// first (the first layer's board is sun_vale/screens/JobButtonsControl),
// with the job's icon, name, wage and the progress towards expert, marking
// the hero's job and the jobs the hero cannot take. Hovering shows the
// job's tooltip (building, a shift's morale and magic units with decimal
// commas, the shifts left to expert, the requirements block) and previews
// a shift on the HUD. Choosing an open job takes it: a city-hall job adds
// the work tab at once, another asks whether to walk there; choosing a
// closed one shows the requirement that keeps it closed. The HUD previews
// are cleared whatever a choice did. Rebuilt at the next update when
// opened, after a new job, on entering the city hall and when a job is
// enabled by a script. Main thread only.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/JobsSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class JobsScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Job = sun_vale::JobsSceneObject::JobDataProp;

    explicit JobsScrollTreeControl(AHScene* scene);
    ~JobsScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_opened() override;
    bool uses_scroll_bar() override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;

    void build_job_button(const Job& job, const boost::shared_ptr<gui::ButtonWithSpots>& button);
    bool job_available(const Job* job) const;
    ButtonData* button_at(const orvel::math::Point2<int>& point) const;
    bool owns_button(const orvel::kiln::Control* control) const;
    // True only when the hovered button did not change.
    bool show_job_tooltip(const orvel::math::Point2<int>& point);

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    // The listed names in the tree's order.
    const std::vector<std::string>& order() const { return order_; }
    bool refresh_pending() const { return refresh_pending_; }
    const boost::shared_ptr<gui::MessageBoxControl>& help_box() const { return help_box_; }

private:
    void on_action(const logic::BaseAction& action);
    void answer_help_box();
    void hide_tooltip();

    AHScene* scene_ = nullptr;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    bool refresh_pending_ = false;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    std::vector<std::string> order_;
    ButtonData* hovered_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> design_;
    boost::shared_ptr<gui::MessageBoxControl> help_box_;
};

} // namespace orvel::kiln_game::ash_hollow
