#pragma once
// Kiln::BlackWidgetsFaderEffect dims everything drawn below the effect
// widget: while the effect is pending each container's own content is drawn
// into an off-screen render-target image the size of the window; when the
// pass reaches the effect widget that picture goes on the screen covered with
// translucent black, and the effect widget and what lies above it draw
// normally. The dimming is the same every pass. Main thread only.

#include "kiln/widgets/WidgetsFaderEffect.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {

class Image;
class WidgetApp;

class BlackWidgetsFaderEffect : public WidgetsFaderEffect
{
public:
    // The application makes the capture images and gives the window size.
    explicit BlackWidgetsFaderEffect(WidgetApp* app) : mApp(app) {}

    bool IsPending() override { return mPending; }
    void DrawBackdrop(Graphics& graphics) override;
    void CaptureWidget(WidgetContainer& container) override;
    void BeginFrame() override;
    void Advance(float seconds) override;

    void SetAlpha(int alpha) { mAlpha = alpha; }
    int GetAlpha() const { return mAlpha; }

private:
    WidgetApp* mApp = nullptr;
    bool mPending = false;
    bool mCaptured = false;
    int mAlpha = 128;
    boost::shared_ptr<Image> mCaptureImage;
    boost::shared_ptr<Graphics> mCaptureGraphics;
};

} // namespace Kiln
