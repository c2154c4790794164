#pragma once
// Placeholder until the first music binding is written.
#include "kiln/sound/MusicInterface.h"
#include "windows.h"
namespace Kiln {
class BassMusicInterface : public MusicInterface
{
public:
    explicit BassMusicInterface(HWND) {}
};
} // namespace Kiln
