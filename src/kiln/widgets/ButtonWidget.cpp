/*
 * A push button drawn either from pictures or as a plain beveled box, which reports pointer events
 * to its listener by id. The mouse handlers and Update move the hover fade mOverAlpha and mark the
 * widget dirty. Draw then places the label, decides whether the button looks pressed and hands
 * over to one of the two looks. mIsDown and mIsOver are only read here, so they have to be current
 * before these methods run.
 */
#include "kiln/widgets/ButtonWidget.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/ButtonListener.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/WidgetManager.h"

namespace Kiln {

namespace {

const int kButtonColors[6][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mHasAlpha = true;
    // The count has to match the rows of the table.
    SetColorsRGB(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

// Runs at each draw but makes the default font only when none is set and there is a label to show.
// After SetFont with null, the next draw of a labeled button makes it again.
void ButtonWidget::EnsureFont()
{
    if (!mFont && !mLabel.empty())
        mFont = MakeSystemFont("Arial Unicode MS", mDefaultFontSize, mDefaultFontScript, false, false, false);
}

void ButtonWidget::SetFont(const boost::shared_ptr<Font>& font)
{
    mFont = font;
}

// A held button counts as up while the pointer is off it.
bool ButtonWidget::IsButtonDown()
{
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::DrawButtonImage(Graphics& graphics, const boost::shared_ptr<Image>& image,
                                   const Rect& source, int x, int y)
{
    // A present rectangle wins over the image passed in and is cut from mButtonImage, so one sheet
    // can hold several looks. Without mButtonImage it then draws nothing.
    if (Present(source)) {
        if (mButtonImage)
            graphics.DrawImage_src(mButtonImage.get(), x, y, source);
    } else if (image) {
        graphics.DrawImage(image.get(), x, y);
    }
}

void ButtonWidget::DrawLabel(Graphics& graphics, int x, int y, int colorIndex)
{
    graphics.SetColor(StoredColor(colorIndex));
    graphics.DrawString(mLabel, x, y);
}

void ButtonWidget::Draw(Graphics& graphics)
{
    if (mBtnNoDraw)
        return;
    EnsureFont();
    int labelX = 0;
    int labelY = 0;
    if (mFont) {
        // Justify 0 centers, 1 aligns right and other values stay left: a label 40 wide in a width
        // of 100 starts at 30, 60 or 0.
        const int labelWidth = mFont->StringWidth(mLabel);
        if (mLabelJustify == 0)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - labelWidth;
        const int ascent = mFont->GetAscent();
        // Ascent 12 in height 30 gives (12 + 27) / 2 = 19.
        labelY = (ascent + (mHeight - ascent / 6 - 1)) / 2;
    }
    graphics.SetFont(mFont);
    // An inverted button looks pressed at rest and raised while held.
    const bool pressed = IsButtonDown() != mInverted;
    // An over or disabled picture alone does not select the image look.
    if (mButtonImage || mDownImage)
        DrawImageLook(graphics, labelX, labelY, pressed);
    else
        DrawPlainLook(graphics, labelX, labelY, pressed);
}

void ButtonWidget::DrawImageLook(Graphics& graphics, int labelX, int labelY, bool pressed)
{
    if (pressed) {
        // Without a down picture, the over or normal one shifted by a pixel shows the press.
        if (mDownImage || Present(mDownRect))
            DrawButtonImage(graphics, mDownImage, mDownRect, 0, 0);
        else if (HasOverLook())
            DrawButtonImage(graphics, mOverImage, mOverRect, 1, 1);
        else
            DrawButtonImage(graphics, mButtonImage, mNormalRect, 1, 1);
        // The label shifts too, and takes the over color even when an inverted button is drawn
        // pressed with no pointer on it.
        DrawLabel(graphics, labelX + 1, labelY + 1, BUTTON_COLOR_LABEL_OVER);
        return;
    }
    const bool hasNormal = mButtonImage || Present(mNormalRect);
    if (mDisabled && (mDisabledImage || Present(mDisabledRect))) {
        DrawButtonImage(graphics, mDisabledImage, mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0 && HasOverLook()) {
        // The normal picture has to lie beneath while the over picture is still translucent; at
        // 0.5 the over alpha is 127.
        if (mOverAlpha < 1 && hasNormal)
            DrawButtonImage(graphics, mButtonImage, mNormalRect, 0, 0);
        graphics.SetColorizeImages(true);
        graphics.SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
        DrawButtonImage(graphics, mOverImage, mOverRect, 0, 0);
        graphics.SetColorizeImages(false);
    } else if ((mIsOver || mIsDown) && HasOverLook()) {
        // With no fade value the over picture is drawn in full, also for a press dragged off the
        // button.
        DrawButtonImage(graphics, mOverImage, mOverRect, 0, 0);
    } else if (hasNormal) {
        DrawButtonImage(graphics, mButtonImage, mNormalRect, 0, 0);
    }
    DrawLabel(graphics, labelX, labelY, mIsOver ? BUTTON_COLOR_LABEL_OVER : BUTTON_COLOR_LABEL);
}

void ButtonWidget::DrawPlainLook(Graphics& graphics, int labelX, int labelY, bool pressed)
{
    const int w = mWidth;
    const int h = mHeight;
    const bool frame = !mFrameNoDraw;
    if (frame) {
        graphics.SetColor(StoredColor(BUTTON_COLOR_BACKGROUND));
        graphics.FillRect(0, 0, w, h);
    }
    const int labelColor = mIsOver ? BUTTON_COLOR_LABEL_OVER : BUTTON_COLOR_LABEL;
    if (pressed) {
        if (frame) {
            graphics.SetColor(StoredColor(BUTTON_COLOR_DARK_EDGE));
            // The top and left lines stop a pixel short, leaving the corners to the other two
            // edges: at w = 10 the top covers 0 to 8.
            graphics.FillRect(0, 0, w - 1, 1);
            graphics.FillRect(0, 0, 1, h - 1);
            graphics.SetColor(StoredColor(BUTTON_COLOR_LIGHT_EDGE));
            graphics.FillRect(0, h - 1, w, 1);
            graphics.FillRect(w - 1, 0, 1, h);
            graphics.SetColor(StoredColor(BUTTON_COLOR_MEDIUM_EDGE));
            graphics.FillRect(1, 1, w - 3, 1);
            graphics.FillRect(1, 1, 1, h - 3);
        }
        DrawLabel(graphics, labelX + 1, labelY + 1, labelColor);
        return;
    }
    if (frame) {
        graphics.SetColor(StoredColor(BUTTON_COLOR_LIGHT_EDGE));
        graphics.FillRect(0, 0, w - 1, 1);
        graphics.FillRect(0, 0, 1, h - 1);
        graphics.SetColor(StoredColor(BUTTON_COLOR_DARK_EDGE));
        graphics.FillRect(0, h - 1, w, 1);
        graphics.FillRect(w - 1, 0, 1, h);
        // The inner line sits at the bottom right here, at the top left when pressed.
        graphics.SetColor(StoredColor(BUTTON_COLOR_MEDIUM_EDGE));
        graphics.FillRect(1, h - 2, w - 2, 1);
        graphics.FillRect(w - 2, 1, 1, h - 2);
    }
    DrawLabel(graphics, labelX, labelY, labelColor);
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (mIsDown && mIsOver && mButtonListener != nullptr)
        mButtonListener->ButtonHeldTick(mId);
    if (mIsOver) {
        // A speed of 0.25 takes four updates from 0 to 1.
        if (mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
            mOverAlpha += mOverAlphaFadeInSpeed;
            if (mOverAlpha > 1)
                mOverAlpha = 1;
            MarkDirty();
        }
    } else if (!mIsDown && mOverAlpha > 0) {
        // Reached only when the button is neither hovered nor held; without a fade-out speed the
        // value drops to 0 at once.
        if (mOverAlphaSpeed > 0) {
            mOverAlpha -= mOverAlphaSpeed;
            if (mOverAlpha < 0)
                mOverAlpha = 0;
        } else {
            mOverAlpha = 0;
        }
        MarkDirty();
    }
}

void ButtonWidget::MarkDirtyForHover()
{
    // A held button changes between pressed and raised as the pointer crosses its border, so it is
    // redrawn whatever its pictures and colors.
    if (mIsDown || HasOverLook() || StoredColor(BUTTON_COLOR_LABEL) != StoredColor(BUTTON_COLOR_LABEL_OVER))
        MarkDirty();
}

void ButtonWidget::MouseEntered()
{
    // Without a fade in, the rest of an earlier fade out is dropped, or it would keep the over
    // picture translucent.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    MarkDirtyForHover();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPointerEntered(mId);
}

void ButtonWidget::MouseLeft()
{
    // If no fade in ran, the value is still 0 and the fade out starts from 1; a fade in cut short
    // at 0.4 fades out from there.
    if (mOverAlphaSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverAlphaSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;
    MarkDirtyForHover();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPointerLeft(mId);
}

void ButtonWidget::MouseMoved(int x, int y)
{
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPointerMoved(mId, x, y);
}

void ButtonWidget::MousePressed(int, int, int, int clicks)
{
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPressedCount(mId, clicks);
    MarkDirty();
}

void ButtonWidget::MouseReleased(int, int, int, int)
{
    if (mIsOver && mManager != nullptr && mManager->mHasFocus && mButtonListener != nullptr)
        mButtonListener->ButtonReleased(mId);
    // Runs after the callback, so the listener must not destroy the button inside it.
    MarkDirty();
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (mDisabledImage || Present(mDisabledRect))
        MarkDirty();
}

} // namespace Kiln
