#pragma once
// What the widget tree, the widget manager and the fader effect need of the
// application object that owns the manager. The application implements it;
// the widgets hold it as a plain pointer because the application outlives
// its manager and every widget. Main thread only.

#include <boost/shared_ptr.hpp>

namespace Kiln {

class Image;

class WidgetApp
{
public:
    virtual ~WidgetApp() = default;

    // Cursor kind 0..12; widgets ask for 1 (the hand) while the pointer is
    // over them and 0 (the arrow) when it leaves.
    virtual void SetCursorKind(int kind) = 0;
    // Duration of one fixed update step in milliseconds.
    virtual int GetFrameTimeMs() const = 0;
    // The main window's client size in pixels.
    virtual int GetWindowWidth() const = 0;
    virtual int GetWindowHeight() const = 0;
    // A new render-target image of the given size, drawn into through a
    // Graphics between BeginDraw and EndDraw and drawable like any image.
    virtual boost::shared_ptr<Image> CreateRenderTargetImage(int width, int height) = 0;
};

} // namespace Kiln
