#pragma once
// The switch of the HUD's full controls, which the tutorial hides until the
// first night is over. The HUD object is to offer it; the tutorial finds it
// through the scene's interface member by a cross cast, so a scene without
// such a HUD keeps its controls as they are. Main thread only.

namespace orvel::kiln_game::sun_vale {

class FullInterfaceSwitch
{
public:
    virtual ~FullInterfaceSwitch() = default;
    // Shows or hides four HUD controls and keeps the value.
    virtual void show_full_interface(bool show) = 0;
};

} // namespace orvel::kiln_game::sun_vale
