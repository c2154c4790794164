#pragma once
// What the application object uses of the sound library: the sound-effects
// manager and the music interface (kiln/sound). A maker installed here takes
// the place of the application's own choice (tests install fakes).

#include "kiln/sound/MusicInterface.h"
#include "kiln/sound/SoundInstance.h"
#include "kiln/sound/SoundManager.h"

#include "windows.h"

#include <functional>
#include <memory>

namespace Kiln {

struct SoundMakers
{
    // (main window, false): replaces the DirectSound manager.
    using SoundMaker = std::function<std::unique_ptr<SoundManager>(HWND window, bool flag)>;
    // (invisible window): replaces the application's music interface.
    using MusicMaker = std::function<std::unique_ptr<MusicInterface>(HWND window)>;
    static SoundMaker& Sound();
    static MusicMaker& Music();
};

} // namespace Kiln
