/*
 * Collects the drawing of several containers in one off-screen image, then shows it under
 * translucent black. BeginFrame arms a pass, the first CaptureWidget after it makes the image and
 * its graphics, and later calls add to the same picture. DrawBackdrop finishes the drawing, ends
 * the pending state and lets go of both objects.
 */
#include "kiln/widgets/BlackWidgetsFaderEffect.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetContainer.h"

namespace Kiln {

void BlackWidgetsFaderEffect::BeginFrame()
{
    mPending = true;
    mCaptured = false;
}

void BlackWidgetsFaderEffect::Advance(float) {}

void BlackWidgetsFaderEffect::CaptureWidget(WidgetContainer& container)
{
    if (!mCaptured) {
        // The graphics was given the image as a plain pointer, so it goes first.
        mCaptureGraphics.reset();
        mCaptureImage.reset();
        if (mApp != nullptr)
            mCaptureImage = mApp->CreateRenderTargetImage(mApp->GetWindowWidth(), mApp->GetWindowHeight());
        // Without an image the graphics draws nowhere, and the backdrop is
        // only the black cover.
        mCaptureGraphics.reset(new Graphics(mCaptureImage.get()));
        mCaptured = true;
    }
    if (!mCaptureGraphics)
        return;
    Graphics& graphics = *mCaptureGraphics;
    graphics.PushState();
    int ax = 0;
    int ay = 0;
    container.AbsolutePosition(ax, ay);
    if (container.mClip)
        graphics.ClipRect(ax, ay, container.mWidth, container.mHeight);
    graphics.Translate(ax, ay);
    container.Draw(graphics);
    graphics.PopState();
}

void BlackWidgetsFaderEffect::DrawBackdrop(Graphics& graphics)
{
    if (mCaptureGraphics)
        mCaptureGraphics->EndDraw();
    mPending = false;
    // With the graphics gone below, this makes a late CaptureWidget return early instead of
    // starting a new image.
    mCaptured = true;
    // Cancels the current translation, so 0, 0 is the window's corner.
    graphics.TranslateF(-graphics.mTransX, -graphics.mTransY);
    graphics.ClearClipRect();
    if (mCaptureImage)
        graphics.DrawImage(mCaptureImage.get(), 0, 0);
    const int width = mApp != nullptr ? mApp->GetWindowWidth() : 0;
    const int height = mApp != nullptr ? mApp->GetWindowHeight() : 0;
    graphics.SetColor(Color(0, 0, 0, mAlpha));
    graphics.FillRect(0, 0, width, height);
    mCaptureGraphics.reset();
    mCaptureImage.reset();
}

} // namespace Kiln
