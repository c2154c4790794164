#pragma once
// What the demo recorder and player need of the application that owns them.
// The application implements it; tests fake it. All calls come on the main
// thread.

#include <cstdint>
#include <string>

namespace Kiln {

// The display settings recorded whenever the 3D device is created.
struct DemoDisplaySettings
{
    bool windowed = true;
    uint8_t refreshRate = 0;
    int32_t fullSizeWidth = 0;
    int32_t fullSizeHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool narrowArea = false;

    bool operator==(const DemoDisplaySettings&) const = default;
};

// One replayed command as the application acts on it. Mouse commands carry
// the position in game coordinates after the player has applied them to the
// last position (a relative move arrives as the new absolute position).
struct DemoCommand
{
    bool isShort = false;
    int code = 0;
    int x = 0;
    int y = 0;
    // Button code, key code, character, wheel notches, step length,
    // focus or minimised state (0 or 1), by command.
    int value = 0;
    // Mouse button: true for down.
    bool down = false;
    DemoDisplaySettings display;

    bool operator==(const DemoCommand&) const = default;
};

class DemoHost
{
public:
    virtual ~DemoHost() = default;

    virtual int GetUpdateCount() const = 0;
    // Resuming a suspended demo puts the timeline back where the demo is.
    virtual void SetUpdateCount(int count) = 0;
    virtual bool IsShutdownRequested() const = 0;
    // The user closed the window (a close message), as opposed to a replayed close.
    virtual bool IsClosedByMessage() const = 0;
    virtual std::string GetProductVersion() const = 0;
    // Suspending or resuming restarts the frame time accumulation.
    virtual void ResetTimeAccumulation() = 0;
    // Acts on a replayed input, focus, display or step command (mouse, keys,
    // close, focus, minimised, display settings, step length ...).
    virtual void ReplayDemoCommand(const DemoCommand& command) = 0;
};

} // namespace Kiln
