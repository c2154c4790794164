#pragma once
// orvel::kiln::DefaultLogoScreen: the start-up logos of the game. On
// opening it collects the pictures directly in "publisher/logo" and then
// "data/logo" (image logos) and the ".a3d" animations in their sub-folders
// (animation logos), loads them through the group resource manager in the
// group "default_logo_screen", and plays them one after another. Skipping
// is allowed only once every preload group has loaded. A file that gives
// no resource is skipped silently. Main thread only.

#include <memory>
#include <string>

#include "orvel_kiln_gui/logos/LogoFaderScreen.h"

namespace orvel::kiln {

class DefaultLogoScreen : public LogoFaderScreen
{
public:
    DefaultLogoScreen();
    ~DefaultLogoScreen() override;

    void on_open() override;
    void on_calculate() override;
    void next_logo() override;

    // A group whose loading the logos wait for before they can be skipped.
    void add_preload_group(const std::string& name);
    std::size_t pending_count() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_own;
};

} // namespace orvel::kiln
