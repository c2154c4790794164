#pragma once
// orvel::kiln_game::ash_hollow::TutorialScreenControl: the overlay on which
// the tutorial shows one action at a time. Its own properties lie at
// "root/gui/tutorial-screen-control" ("_wide" in wide-screen mode) of the
// common property manager: "position", "dimensions" and
// "draw_spots_bounds". open_action reads the action's "spots" below
// "actions/<name>" (followed live: spots named again keep their objects)
// and makes each spot by the kind its name gives without trailing digits
// (animation, balloon, region; others are skipped). The overlay catches
// every cursor event: moves and clicks reach the game only over a
// click-through spot, and a click on the first spot (by name) that catches
// clicks closes the action when that spot says so. Only the press of a
// click closes: its release reaches no close handler, so a release cannot
// close an action opened by the press. Main thread only.
#include "ash_hollow/tasks/TutorialView.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialSpot;

class TutorialScreenControl : public TutorialView
{
public:
    static constexpr const char* base_path = "root/gui/tutorial-screen-control";

    TutorialScreenControl(sun_vale::Scene& scene, const boost::shared_ptr<GameResources>& resources);
    ~TutorialScreenControl() override;

    void set_close_handler(const CloseHandler& handler) override;
    void open_action(const std::string& action) override;
    void close() override;
    bool has_spots() const override;

    const std::string& current_action() const;
    const std::map<std::string, boost::shared_ptr<TutorialSpot>>& spots() const;
    bool draw_spots_bounds() const;
    // The property path of the control (with "_wide" when wide-screen).
    const std::string& path() const;

protected:
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes the overlay for the tutorial (installed by the layer's hooks).
boost::shared_ptr<TutorialView> make_tutorial_screen_control(sun_vale::Scene& scene,
                                                              const boost::shared_ptr<GameResources>& resources);

} // namespace orvel::kiln_game::ash_hollow
