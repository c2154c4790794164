#pragma once
// Kiln::ButtonWidget: the framework's push button. It reports presses,
// releases and hovering to its ButtonListener (a plain pointer given at
// construction) and draws either from images (a button image with optional
// over, down and disabled looks, or state rectangles cut from the button
// image) or, with neither a button nor a down image, a plain bevelled box in
// its six colours. The over look can fade in and out by a fixed step per
// update. Main thread only.

#include "kiln/base/Rect.h"
#include "kiln/widgets/Widget.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class ButtonListener;
class Font;
class Image;

enum ButtonColor
{
    BUTTON_COLOR_LABEL = 0,
    BUTTON_COLOR_LABEL_OVER = 1,
    BUTTON_COLOR_DARK_EDGE = 2,
    BUTTON_COLOR_LIGHT_EDGE = 3,
    BUTTON_COLOR_MEDIUM_EDGE = 4,
    BUTTON_COLOR_BACKGROUND = 5,
};

class ButtonWidget : public Widget
{
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics& graphics) override;
    void SetDisabled(bool disabled) override;
    void MouseEntered() override;
    void MouseLeft() override;
    void MouseMoved(int x, int y) override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;

    // A present source rectangle cuts from the button image (the image
    // argument is then not used); otherwise the whole image is drawn.
    virtual void DrawButtonImage(Graphics& graphics, const boost::shared_ptr<Image>& image,
                                 const Rect& source, int x, int y);
    virtual void SetFont(const boost::shared_ptr<Font>& font);
    // Held with the pointer over it and enabled.
    virtual bool IsButtonDown();

    int mId = 0;
    std::wstring mLabel;
    // 0 centred, 1 right-aligned, anything else from the left edge.
    int mLabelJustify = 0;
    boost::shared_ptr<Font> mFont;
    boost::shared_ptr<Image> mButtonImage;
    boost::shared_ptr<Image> mOverImage;
    boost::shared_ptr<Image> mDownImage;
    boost::shared_ptr<Image> mDisabledImage;
    // A rectangle of width 0 is absent.
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mBtnNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mButtonListener = nullptr;
    // How far the over look is faded in, 0..1, and its change per update.
    double mOverAlpha = 0.0;
    double mOverAlphaSpeed = 0.0;
    double mOverAlphaFadeInSpeed = 0.0;

protected:
    // The default label font's point size and script.
    int mDefaultFontSize = 10;
    int mDefaultFontScript = 0;

    static bool Present(const Rect& rect) { return rect.mWidth != 0; }
    bool HasOverLook() const { return mOverImage || Present(mOverRect); }
    // Makes the default label font when there is a label to draw.
    void EnsureFont();
    void MarkDirtyForHover();

private:
    void DrawImageLook(Graphics& graphics, int labelX, int labelY, bool pressed);
    void DrawPlainLook(Graphics& graphics, int labelX, int labelY, bool pressed);
    void DrawLabel(Graphics& graphics, int x, int y, int colorIndex);
};

} // namespace Kiln
