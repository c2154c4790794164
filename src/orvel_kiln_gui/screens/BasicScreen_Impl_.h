#pragma once
// orvel::kiln::BasicScreen_Impl_: the private record of a basic screen.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <set>
#include <string>

namespace orvel::kiln {

class BasicScreen;
class Control;
class ScreenEffect;
class ScreenEffectControl;

class BasicScreen_Impl_
{
public:
    BasicScreen_Impl_(BasicScreen& screen, const std::string& skin_path);
    ~BasicScreen_Impl_();

    // Installs the effect: its control covers the screen until removed.
    void install(const boost::shared_ptr<ScreenEffect>& effect);
    void remove(boost::shared_ptr<ScreenEffect>& effect);

    BasicScreen* screen;
    std::string skin_path;
    std::string resource_group;
    std::set<std::string> group_set;
    std::unique_ptr<Control> control;
    boost::shared_ptr<ScreenEffect> screen_effect;
    std::unique_ptr<ScreenEffectControl> effect_control;
    boost::shared_ptr<ScreenEffect> close_effect;
};

} // namespace orvel::kiln
