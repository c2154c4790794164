/*
 * Builds, lays out, draws and runs a message box. The constructor chooses button labels from the
 * mode and loads the shared colours. PreferredHeight adds up the same header, lines and footer
 * that Draw places, so their spacing has to change together. SetBounds positions the buttons
 * whenever the dialog's bounds are set, and OrderChanged restacks them. A button release records
 * its id in the dialog and in the shared Outcome, which lets WaitForResult return it even after
 * the dialog is deleted.
 */
#include "kiln/widgets/Dialog.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/DialogButton.h"
#include "kiln/widgets/DialogListener.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include <algorithm>

namespace Kiln {

namespace {

// Shared by every dialog. A dialog made without a button image turns the
// button label entries black for itself and every later dialog, since its
// plain buttons are light grey.
int gDialogColors[NUM_COLORS][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
    {255, 255, 255}, {80, 80, 80},  {255, 255, 255},
};

const int kDialogColorAlpha[NUM_COLORS] = {255, 255, 255, 255, 255, 255, 255};

const std::wstring kYes = L"YES";
const std::wstring kNo = L"NO";
const std::wstring kOk = L"OK";
const std::wstring kCancel = L"CANCEL";

// The zeros stand in for a missing font, so the layout sums still work when no system font could
// be made.
struct Metrics
{
    int ascent = 0;
    int ascentPadding = 0;
    int height = 0;
    int lineSpacing = 0;
};

Metrics MetricsOf(const boost::shared_ptr<Font>& font)
{
    Metrics m;
    if (font) {
        m.ascent = font->GetAscent();
        m.ascentPadding = font->GetAscentPadding();
        m.height = font->GetHeight();
        m.lineSpacing = font->GetLineSpacing();
    }
    return m;
}

} // namespace

Dialog::Dialog(const boost::shared_ptr<Image>& componentImage,
               const boost::shared_ptr<Image>& buttonComponentImage, int id, bool isModal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int buttonMode)
    : mComponentImage(componentImage), mDialogHeader(header), mDialogFooter(footer), mDialogLines(lines),
      mButtonMode(buttonMode), mId(id), mIsModal(isModal)
{
    WidgetApp* app = WidgetApp::Get();
    // Fetched once: a listener the application sets later does not reach this dialog. It may be
    // null, which the button handlers check.
    mDialogListener = app != nullptr ? app->GetDialogListener() : nullptr;
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;
    if (!buttonComponentImage) {
        for (int index : {COLOR_BUTTON_TEXT, COLOR_BUTTON_TEXT_HILITE})
            std::fill(std::begin(gDialogColors[index]), std::end(gDialogColors[index]), 0);
    }
    mButtonHeight = buttonComponentImage ? buttonComponentImage->GetHeight() : 24;
    const std::wstring* labels[2] = {nullptr, nullptr};
    if (buttonMode == BUTTONS_YES_NO) {
        labels[0] = &kYes;
        labels[1] = &kNo;
    } else if (buttonMode == BUTTONS_OK_CANCEL) {
        labels[0] = &kOk;
        labels[1] = &kCancel;
    } else if (buttonMode == BUTTONS_FOOTER) {
        // Points at the member, but the text is copied into the button's label below, so changing
        // mDialogFooter later does not relabel the button.
        labels[0] = &mDialogFooter;
    }
    ButtonListener* self = this;
    if (labels[0] != nullptr) {
        mYesButton = std::make_unique<DialogButton>(buttonComponentImage, kDialogFirstButtonId, self);
        mYesButton->mLabel = *labels[0];
    }
    if (labels[1] != nullptr) {
        mNoButton = std::make_unique<DialogButton>(buttonComponentImage, kDialogSecondButtonId, self);
        mNoButton->mLabel = *labels[1];
    }
    // Has to follow the creation of the buttons, because SetColorAt passes the two label colours
    // on to them.
    for (int i = 0; i < NUM_COLORS; ++i) {
        const Color color(gDialogColors[i][0], gDialogColors[i][1], gDialogColors[i][2],
                          kDialogColorAlpha[i]);
        Dialog::SetColorAt(i, color);
    }
}

Dialog::~Dialog()
{
    // Set before anything is torn down, so that a WaitForResult still on the stack learns that it
    // may no longer touch the dialog's members.
    mOutcome->mAlive = false;
    // Deleting a button takes it out of the manager.
    mYesButton.reset();
    mNoButton.reset();
}

Color Dialog::DialogColorAt(int index) const
{
    if (index < 0 || index >= NUM_COLORS)
        return StoredColor(index);
    const int* rgb = gDialogColors[index];
    return ColorAt(index, Color(rgb[0], rgb[1], rgb[2], kDialogColorAlpha[index]));
}

// A font that could not be made is asked for again on the next call, so a maker installed after
// the dialog was built still takes effect.
void Dialog::EnsureFonts()
{
    if (!mHeaderFont)
        mHeaderFont = MakeSystemFont("Arial Unicode MS", 14, 0, false, false, false);
    if (!mLinesFont)
        mLinesFont = MakeSystemFont("Arial Unicode MS", 12, 0, false, false, false);
}

void Dialog::SetButtonFont(const boost::shared_ptr<Font>& font)
{
    if (mYesButton)
        mYesButton->SetFont(font);
    if (mNoButton)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(const boost::shared_ptr<Font>& font)
{
    mHeaderFont = font;
}

void Dialog::SetLinesFont(const boost::shared_ptr<Font>& font)
{
    mLinesFont = font;
}

bool Dialog::IsModal()
{
    return mIsModal;
}

void Dialog::SetColorAt(int index, const Color& color)
{
    Widget::SetColorAt(index, color);
    // Dialog entries 3 and 4 become button colours 0 and 1, the label and its hover colour. Any
    // other index stops at the dialog.
    const int buttonIndex = index == COLOR_BUTTON_TEXT ? 0 : index == COLOR_BUTTON_TEXT_HILITE ? 1 : -1;
    if (buttonIndex < 0)
        return;
    if (mYesButton)
        mYesButton->SetColorAt(buttonIndex, color);
    if (mNoButton)
        mNoButton->SetColorAt(buttonIndex, color);
}

// Example with the default insets, a header 20 high with ascent padding 2, 45 of wrapped text, no
// separate footer and buttons 24 high: 48 + 18 + 10 + 45 + 8 + 32 = 161.
int Dialog::PreferredHeight(int width)
{
    EnsureFonts();
    const Metrics header = MetricsOf(mHeaderFont);
    const int bl = mBackgroundInsetLeft, bt = mBackgroundInsetTop;
    const int br = mBackgroundInsetRight, bb = mBackgroundInsetBottom;
    const int cl = mContentInsetLeft, ct = mContentInsetTop;
    const int cr = mContentInsetRight, cb = mContentInsetBottom;
    int height = bt + cb + ct + bb;
    // True once some text has been added, so that gaps go between parts and not above the first
    // one.
    bool counted = false;
    if (!mDialogHeader.empty()) {
        height += header.height - header.ascentPadding;
        counted = true;
    }
    if (!mDialogLines.empty()) {
        if (counted)
            height += mSpaceAfterHeader;
        // A scratch Graphics that only carries the font for measuring. The wrap width below must
        // equal the one in Draw, or the line count and so the height would differ.
        Graphics measure;
        measure.SetFont(mLinesFont);
        const int lineSpacing = MetricsOf(mLinesFont).lineSpacing + mLineSpacingOffset;
        height += WrappedTextHeight(measure, width - cr - cl - br - bl - 4, mDialogLines, lineSpacing);
        counted = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        if (counted)
            height += 8;
        height += header.lineSpacing;
        counted = true;
    }
    if (mYesButton) {
        if (counted)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

void Dialog::SetBounds(int x, int y, int width, int height)
{
    Widget::SetBounds(x, y, width, height);
    const int bl = mBackgroundInsetLeft, br = mBackgroundInsetRight, bb = mBackgroundInsetBottom;
    const int cl = mContentInsetLeft, cr = mContentInsetRight, cb = mContentInsetBottom;
    // Measured up from the bottom edge: y 100, height 200, bottom inset 24 and button height 24
    // give 252.
    const int buttonY = mY + mHeight - cb - bb - mButtonHeight;
    if (mYesButton && mNoButton) {
        // At width 300 with the default insets and spacing, each button gets (300 - 48 - 8) / 2 =
        // 122. They start 24 and 154 from the dialog's left edge. An odd remainder leaves one
        // pixel unused on the right.
        const int w = (mWidth - 2 * mButtonSidePadding - cr - br - bl - cl - mButtonHorzSpacing) / 2;
        const int firstX = bl + cl + mButtonSidePadding + mX;
        mYesButton->SetBounds(firstX, buttonY, w, mButtonHeight);
        mNoButton->SetBounds(firstX + mButtonHorzSpacing + w, buttonY, w, mButtonHeight);
    } else if (mYesButton) {
        // A lone button fills the whole content width; mButtonSidePadding applies only to a pair.
        mYesButton->SetBounds(bl + cl + mX, buttonY, mWidth - cr - br - bl - cl, mButtonHeight);
    }
}

void Dialog::AttachToManager(WidgetManager* manager)
{
    Widget::AttachToManager(manager);
    if (manager == nullptr)
        return;
    if (mYesButton)
        manager->AddChild(mYesButton.get());
    if (mNoButton)
        manager->AddChild(mNoButton.get());
}

void Dialog::DetachFromManager(WidgetManager* manager)
{
    Widget::DetachFromManager(manager);
    // The argument is used instead of mManager, so removing the buttons does not depend on what
    // the base call does to that member.
    if (manager == nullptr)
        return;
    if (mYesButton)
        manager->RemoveChild(mYesButton.get());
    if (mNoButton)
        manager->RemoveChild(mNoButton.get());
}

void Dialog::OrderChanged()
{
    if (mManager == nullptr)
        return;
    // The second first, so that the first ends up right above the dialog.
    if (mNoButton)
        mManager->MoveChildAfter(mNoButton.get(), this);
    if (mYesButton)
        mManager->MoveChildAfter(mYesButton.get(), this);
}

void Dialog::Draw(Graphics& graphics)
{
    EnsureFonts();
    const int W = mWidth, H = mHeight;
    const int bl = mBackgroundInsetLeft, bt = mBackgroundInsetTop;
    const int br = mBackgroundInsetRight, bb = mBackgroundInsetBottom;
    const int cl = mContentInsetLeft, ct = mContentInsetTop, cr = mContentInsetRight;
    if (mComponentImage) {
        graphics.DrawImageBox(Rect(bl, bt, W - bl - br, H - bt - bb), mComponentImage.get());
    } else {
        graphics.SetColor(DialogColorAt(COLOR_OUTLINE));
        graphics.DrawRect(12, 12, W - 25, H - 25);
        graphics.SetColor(DialogColorAt(COLOR_BKG));
        graphics.FillRect(13, 13, W - 26, H - 26);
        graphics.SetColor(Color(0, 0, 0, 128));
        // The two shadow strips meet at H - 12 without overlapping. An overlap would blend the
        // half-transparent black twice and darken the corner.
        graphics.FillRect(W - 12, 24, 12, H - 36);
        graphics.FillRect(24, H - 12, W - 24, 12);
    }
    const Metrics header = MetricsOf(mHeaderFont);
    int y = ct + bt;
    if (!mDialogHeader.empty()) {
        // Skips the empty space above the glyphs: y 24, padding 2 and ascent 16 put the baseline
        // at 38. With height 20 and a gap of 10 the lines then start at 52, matching the sum in
        // PreferredHeight.
        const int baseline = y - header.ascentPadding + header.ascent;
        graphics.SetFont(mHeaderFont);
        graphics.SetColor(DialogColorAt(COLOR_HEADER));
        DrawCenteredLine(graphics, baseline, mDialogHeader);
        y = baseline - header.ascent + header.height + mSpaceAfterHeader;
    }
    graphics.SetFont(mLinesFont);
    graphics.SetColor(DialogColorAt(COLOR_LINES));
    const int lineSpacing = MetricsOf(mLinesFont).lineSpacing + mLineSpacingOffset;
    // The returned height places the footer, so this call is needed for the layout as well as for
    // the text.
    const int used = DrawWrappedText(graphics, Rect(bl + 2 + cl, y, W - cr - bl - cl - br - 4, 0),
                                     mDialogLines, lineSpacing, mTextAlign);
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        graphics.SetFont(mHeaderFont);
        graphics.SetColor(DialogColorAt(COLOR_FOOTER));
        DrawCenteredLine(graphics, y + used + 8 + header.lineSpacing, mDialogFooter);
    }
}

void Dialog::MousePressed(int x, int y, int, int clicks)
{
    if (clicks != 1)
        return;
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(2);
    mDragging = true;
    // The grab point is relative to the dialog, as MouseDragged expects.
    mDragMouseX = x;
    mDragMouseY = y;
}

void Dialog::MouseDragged(int x, int y)
{
    if (!mDragging || mManager == nullptr)
        return;
    const int managerW = mManager->mWidth;
    const int managerH = mManager->mHeight;
    // Moves by the pointer's distance from the grab point: mX 100, grabbed at 50, pointer now at
    // 60 gives 110. The dialog may hang 8 pixels over each edge, so one 300 wide in a manager 800
    // wide stops at 508. If it is too wide for both limits, the right one wins.
    int newX = std::max(mX + x - mDragMouseX, -8);
    if (newX + mWidth > managerW + 8)
        newX = managerW - mWidth + 8;
    int newY = std::max(mY + y - mDragMouseY, -8);
    if (newY + mHeight > managerH + 8)
        newY = managerH - mHeight + 8;
    // Recomputes the grab point from the old mX and mY, so it must run before SetPosition. After a
    // free move it stays the same (60 + 100 - 110 = 50); after a move stopped by an edge it shifts
    // to where the pointer now lies over the dialog, kept 8 pixels inside the border.
    mDragMouseX = std::max(std::min(x + mX - newX, mWidth - 9), 8);
    mDragMouseY = std::max(std::min(y + mY - newY, mHeight - 9), 8);
    SetPosition(newX, newY);
}

void Dialog::MouseReleased(int, int, int, int)
{
    if (!mDragging)
        return;
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(0);
    mDragging = false;
}

void Dialog::ButtonPressed(int id)
{
    if (id != kDialogFirstButtonId && id != kDialogSecondButtonId)
        return;
    if (mDialogListener != nullptr)
        mDialogListener->OnDialogButtonPressed(mId, id);
}

void Dialog::ButtonReleased(int id)
{
    if (id != kDialogFirstButtonId && id != kDialogSecondButtonId)
        return;
    // Both copies are written before the listener is told, because its handler may delete the
    // dialog. For the same reason no member may be touched after that call.
    mResult = id;
    mOutcome->mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->OnDialogButtonReleased(mId, id);
}

// The loop tests mAlive before mManager and mResult, since those two belong to a dialog that the
// step may just have deleted. It also ends when UpdateAppStep returns false, so the result can
// still be kDialogNoResult.
int Dialog::WaitForResult(bool autoClose)
{
    WidgetApp* app = WidgetApp::Get();
    // The dialog may be deleted by a handler inside the loop; its outcome
    // is not.
    const std::shared_ptr<Outcome> outcome = mOutcome;
    if (app != nullptr) {
        // A step runs before the dialog is looked at, even when a button was
        // released already.
        while (app->UpdateAppStep(nullptr) && outcome->mAlive && mManager != nullptr &&
               mResult == kDialogNoResult) {
        }
        if (autoClose && outcome->mAlive)
            app->CloseDialog(mId);
    }
    // Checked again because CloseDialog may have deleted the dialog; the id then comes from the
    // Outcome held here.
    return outcome->mAlive ? mResult : outcome->mResult;
}

} // namespace Kiln
