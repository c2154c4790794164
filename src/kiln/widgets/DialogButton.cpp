/*
 * Draws a dialog button in two layers: a box cut from the component image to match the button's
 * state, then the label centred on it. Draw works from the pressed, hover, fade and size values it
 * inherits, and hands over to ButtonWidget when there is no image. A press shifts the graphics
 * origin, and the shift is taken back at the end.
 */
#include "kiln/widgets/DialogButton.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"

namespace Kiln {

namespace {

const int kDialogButtonColors[6][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

DialogButton::DialogButton(const boost::shared_ptr<Image>& componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mShowFinger = true;
    mDefaultFontSize = 12;
    mDefaultFontScript = 1;
    SetColorsRGB(kDialogButtonColors, 6);
}

DialogButton::~DialogButton() = default;

void DialogButton::Draw(Graphics& graphics)
{
    if (mBtnNoDraw)
        return;
    if (!mComponentImage) {
        ButtonWidget::Draw(graphics);
        return;
    }
    const bool pressed = IsButtonDown();
    const Rect dest(0, 0, mWidth, mHeight);
    Image* image = mComponentImage.get();
    if (Present(mNormalRect)) {
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
            graphics.DrawImageBox_src(mDisabledRect, dest, image);
        } else if (pressed) {
            graphics.DrawImageBox_src(mDownRect, dest, image);
        } else if (mOverAlpha > 0) {
            // During a fade the normal box is laid down first and the over box is blended on top:
            // 0.5 gives alpha int(127.5) = 127. From 1 upwards the normal box is skipped.
            if (mOverAlpha < 1)
                graphics.DrawImageBox_src(mNormalRect, dest, image);
            graphics.SetColorizeImages(true);
            graphics.SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
            graphics.DrawImageBox_src(mOverRect, dest, image);
            graphics.SetColorizeImages(false);
        } else if (mIsOver) {
            graphics.DrawImageBox_src(mOverRect, dest, image);
        } else {
            graphics.DrawImageBox_src(mNormalRect, dest, image);
        }
        if (pressed)
            graphics.Translate(mTranslateX, mTranslateY);
    } else {
        if (pressed)
            graphics.Translate(mTranslateX, mTranslateY);
        graphics.DrawImageBox(dest, image);
    }
    EnsureFont();
    if (mFont) {
        graphics.SetFont(mFont);
        graphics.SetColor(StoredColor(mIsOver ? BUTTON_COLOR_LABEL_OVER : BUTTON_COLOR_LABEL));
        const int ascent = mFont->GetAscent();
        const int x = mTextOffsetX + (mWidth - mFont->StringWidth(mLabel)) / 2;
        // Height 30, ascent 12 and no padding give a baseline of (12 + 30 - 2 - 0 - 1) / 2 = 19.
        const int y = mTextOffsetY + (ascent + mHeight - ascent / 6 - mFont->GetAscentPadding() - 1) / 2;
        graphics.DrawString(mLabel, x, y);
    }
    // The pressed state was read once at the top, so this undoes exactly the shift made above.
    if (pressed)
        graphics.Translate(-mTranslateX, -mTranslateY);
}

} // namespace Kiln
