#pragma once
// Kiln::Dialog: the framework's modal message box: a header line, word-wrapped
// lines, a footer line and none, one or two buttons (ids 1000 and 1001). It
// listens to its own buttons and reports them to its DialogListener, the
// application object of the moment it was made. The buttons are owned by the
// dialog but live in the widget manager right above it (not as children), so
// that a modal dialog's buttons stay reachable; attaching and detaching the
// dialog takes them along. The user can drag the dialog by any point.
// Main thread only.

#include "kiln/widgets/ButtonListener.h"
#include "kiln/widgets/Widget.h"

#include <boost/shared_ptr.hpp>

#include <climits>
#include <memory>
#include <string>

namespace Kiln {

class DialogButton;
class DialogListener;
class Font;
class Image;

enum DialogButtonMode
{
    BUTTONS_NONE = 0,
    BUTTONS_YES_NO = 1,
    BUTTONS_OK_CANCEL = 2,
    // One button labelled with the footer, which is then not drawn as text.
    BUTTONS_FOOTER = 3,
};

enum DialogColor
{
    COLOR_HEADER = 0,
    COLOR_LINES = 1,
    COLOR_FOOTER = 2,
    COLOR_BUTTON_TEXT = 3,
    COLOR_BUTTON_TEXT_HILITE = 4,
    COLOR_BKG = 5,
    COLOR_OUTLINE = 6,
    NUM_COLORS = 7,
};

constexpr int kDialogFirstButtonId = 1000;
constexpr int kDialogSecondButtonId = 1001;
// The result while no button was released.
constexpr int kDialogNoResult = INT_MAX;

class Dialog : public Widget, public ButtonListener
{
public:
    // Either image may be empty: the dialog then draws a plain box and its
    // buttons plain bevelled buttons.
    Dialog(const boost::shared_ptr<Image>& componentImage,
           const boost::shared_ptr<Image>& buttonComponentImage, int id, bool isModal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~Dialog() override;

    void AttachToManager(WidgetManager* manager) override;
    void DetachFromManager(WidgetManager* manager) override;
    void Draw(Graphics& graphics) override;
    void OrderChanged() override;
    void SetColorAt(int index, const Color& color) override;
    // Lays the buttons out below the text, in manager coordinates.
    void SetBounds(int x, int y, int width, int height) override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;
    void MouseDragged(int x, int y) override;

    virtual void SetButtonFont(const boost::shared_ptr<Font>& font);
    virtual void SetHeaderFont(const boost::shared_ptr<Font>& font);
    virtual void SetLinesFont(const boost::shared_ptr<Font>& font);
    // The height the dialog's contents need at this width.
    virtual int PreferredHeight(int width);
    virtual bool IsModal();
    // Runs the main loop until a button is released or the dialog leaves
    // the widget manager; with autoClose the application then closes it.
    // The button released, or kDialogNoResult. Safe when a handler inside
    // the loop closes and deletes the dialog.
    virtual int WaitForResult(bool autoClose);

    void ButtonPressed(int id) override;
    void ButtonReleased(int id) override;

    DialogButton* FirstButton() const { return mYesButton.get(); }
    DialogButton* SecondButton() const { return mNoButton.get(); }
    // The colour at index, or the table all dialogs share.
    Color DialogColorAt(int index) const;

    DialogListener* mDialogListener = nullptr;
    boost::shared_ptr<Image> mComponentImage;
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::wstring mDialogHeader;
    std::wstring mDialogFooter;
    std::wstring mDialogLines;
    int mButtonMode = BUTTONS_NONE;
    boost::shared_ptr<Font> mHeaderFont;
    boost::shared_ptr<Font> mLinesFont;
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight = 24;
    int mBackgroundInsetLeft = 0;
    int mBackgroundInsetTop = 0;
    int mBackgroundInsetRight = 0;
    int mBackgroundInsetBottom = 0;
    int mContentInsetLeft = 24;
    int mContentInsetTop = 24;
    int mContentInsetRight = 24;
    int mContentInsetBottom = 24;
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId = 0;
    bool mIsModal = false;
    int mResult = kDialogNoResult;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

private:
    struct Outcome
    {
        bool mAlive = true;
        int mResult = kDialogNoResult;
    };

    void EnsureFonts();

    // Outlives the dialog while WaitForResult holds it.
    std::shared_ptr<Outcome> mOutcome = std::make_shared<Outcome>();
};

} // namespace Kiln
