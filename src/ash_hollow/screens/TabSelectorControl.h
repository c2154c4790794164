#pragma once
// The window a building with several tabs offers: one button per tab with
// its picture and name under a title, each with a framed tooltip that
// describes the tab and lists the open tasks that can be done there. A tab
// with such a task is drawn lit. Pressing a button hands the tab's name to
// tab_chosen; Escape takes the tooltips away (they do not come back). It is
// built once and shows the tasks as they were then. Design
// "root/gui/tab-selector-control" (common manager). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class BaseTaskSceneObject;
}

namespace orvel::kiln_game::ash_hollow {

class TabSelectorControl : public orvel::kiln::Control
{
public:
    struct Impl;

    TabSelectorControl(const logic::BaseScene* scene, const std::string& building,
                       const std::string* tab_names, std::size_t count);
    ~TabSelectorControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The building screen's handler of a chosen tab, set once after
    // construction; a press before that does nothing.
    void set_tab_chosen(const boost::function<void(std::string)>& handler);
    const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& buttons() const;
    gui::ButtonWithSpots& title() const;
    // Whether the tab's button is lit for an open task.
    bool marked(std::size_t tab) const;

    // Whether the task can be done in the building's tab now.
    static bool task_belongs(const sun_vale::BaseTaskSceneObject& task, const std::string& building,
                             const std::string& tab);

private:
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
