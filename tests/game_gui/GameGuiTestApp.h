#pragma once
// A framework application object without a window, so that screens and
// controls read an application size and a frame step; and a screen system
// whose session counts its updates.
#include "kiln/app/KilnAppBase.h"

namespace game_gui_test {

class WindowlessApp : public Kiln::KilnAppBase
{
public:
    WindowlessApp(int width = 800, int height = 600)
    {
        mWidth = width;
        mHeight = height;
        mStepLength = 10;
        mDemoLink = nullptr;
    }
};

} // namespace game_gui_test
