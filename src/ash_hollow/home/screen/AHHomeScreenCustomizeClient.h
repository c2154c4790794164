#pragma once
// The home screen's client for the visit of the home: the customising
// control, the button bar, on demand the hero's picture with its shadow and
// the pets, the info panel sliding in from above, and the relax animation
// played over everything while the hero relaxes (with the wait cursor); the
// panel's Sleep relaxes, then puts the hero to bed and closes the home.
// While it lives the HUD object's home flag is set. Main thread only.
#include "ash_hollow/home/screen/AHHomeScreenClient.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class AHHomeInfoControl;
class AHHomeInterfaceControl;
class CustomizeFurnituresControl;
class SubjectImageControl;
struct PetData;

class AHHomeScreenCustomizeClient : public AHHomeScreenClient
{
public:
    // Attaches itself to the home screen.
    AHHomeScreenCustomizeClient(orvel::kiln::Control* home_screen, AHScene* scene);
    ~AHHomeScreenCustomizeClient() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;

    CustomizeFurnituresControl& customize_control();
    AHHomeInterfaceControl& bar();
    // Empty when the hero has no picture.
    SubjectImageControl* person();
    const std::vector<boost::shared_ptr<PetData>>& pets() const;
    // Empty while the panel is closed.
    const boost::shared_ptr<AHHomeInfoControl>& info() const;
    bool relaxing() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
