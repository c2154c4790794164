#pragma once
// orvel::kiln_game::ash_hollow::HOSPanelControl: the panel of a
// hidden-object scene played in a building's interior. It lists every kind
// of item of the task (an item's kind is its name without a trailing number,
// game/gui/common/NameNumbers.h), with the number still to find for kinds that occur
// more than once, greys a kind out once all its items are taken, offers a
// hint button that flies a star to an untaken item and then recharges, and
// an exit button and exit zone that call `exit_callback`. It keeps the HUD's
// hidden-object mode on while items remain. The building screen owns it,
// hands it the task and the interior, tells it each taken item and flies
// the taken item to `text_renderer_position`. Design "root/gui/game_screens/
// hos_panel" (common and language managers). Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln {
class Animation3dButtonProp;
}
namespace orvel::kiln_game {
class TextRenderable;
}
namespace orvel::kiln_game::sun_vale {
class HOSTaskSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class HintControl;

class HOSPanelControl : public orvel::kiln::Control
{
public:
    explicit HOSPanelControl(sun_vale::Scene* scene);
    ~HOSPanelControl() override;

    // Shows the task's kinds; the task shown already changes nothing, and
    // an empty task leaves the background and the buttons only.
    void set_task(const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& interior,
                  const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task);
    // After the task has recorded the item: its kind's count or greying.
    void take_item(const std::string& name);
    // The centre of the text of the item's kind, relative to the panel;
    // throws std::runtime_error for a kind that is not listed.
    orvel::math::Point2<int> text_renderer_position(const std::string& name) const;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Flies a star to an untaken item and starts the recharge; with every
    // item taken it does nothing.
    void on_hint_pressed();
    void on_exit_pressed();

    boost::function<void()> exit_callback;

    // Null until the first task.
    orvel::kiln::Animation3dButtonProp* hint_button() const;
    const boost::shared_ptr<HintControl>& hint_control() const;
    // Null for a kind that has no text.
    boost::shared_ptr<TextRenderable> item_text(const std::string& kind) const;
    // The kinds in the order they are shown.
    std::vector<std::string> shown_kinds() const;
    float hint_time_left() const;
    float hint_recharge_time() const;
    bool exiting() const;
    const orvel::math::Box2<int>& exit_bounds() const;
    std::size_t kept_holder_count() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
