#pragma once
// A screen effect applied to everything the widget manager draws below one
// chosen widget, the effect widget. The manager holds it through a shared
// pointer; BlackWidgetsFaderEffect.h is the one implementation.

namespace Kiln {

class Graphics;
class WidgetContainer;

class WidgetsFaderEffect
{
public:
    virtual ~WidgetsFaderEffect() = default;

    // True while the effect still has to put its backdrop on the screen in
    // this draw pass; containers drawn while it is true are captured.
    virtual bool IsPending() = 0;
    // Called by the effect widget's draw walk with the screen graphics.
    virtual void DrawBackdrop(Graphics& graphics) = 0;
    // Draws the container's own content (not its children) into the effect.
    virtual void CaptureWidget(WidgetContainer& container) = 0;
    // Arms the effect, once per draw pass, before anything is drawn.
    virtual void BeginFrame() = 0;
    // One fixed update step of the given length.
    virtual void Advance(float seconds) = 0;
};

} // namespace Kiln
