/*
 * Tests dialogs from button layout up to the modal wait loop, against an application object that
 * logs button and modal events. Some dialogs stand alone for layout, drawing and colours; others
 * are registered with the application, which puts them and their buttons into the widget manager,
 * so that simulated clicks travel through button and dialog to the log. Closing removes a dialog
 * from the manager at once but deletes it later, through the safe delete list. The application is
 * created before the dialogs, since even an unregistered one steps it while waiting.
 */
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/FakeFont.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/Dialog.h"
#include "kiln/widgets/DialogButton.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Dialog;
using Kiln::Rect;
using Log = std::vector<std::string>;

class DialogApp : public app_test::ClockApp
{
public:
    DialogApp()
    {
        mWidgetManager->mWidth = mWidth;
        mWidgetManager->mHeight = mHeight;
        mWidgetManager->mMouseDestRect = mWidgetManager->mMouseSourceRect = Rect(0, 0, mWidth, mHeight);
        // Dialogs with no font set ask the system font maker, so a fake one has to be in place
        // before they are measured or drawn. The destructor takes it out again, so it does not
        // leak into the next test.
        Kiln::SetSystemFontMaker([](const std::string&, int, int, bool, bool, bool) {
            return boost::shared_ptr<Kiln::Font>(new font_test::FakeFont);
        });
    }
    ~DialogApp() override { Kiln::SetSystemFontMaker(Kiln::SystemFontMaker()); }

    void ButtonPressed(int id) override { log.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override
    {
        log.push_back("released " + std::to_string(id));
        // Closes the dialog from inside its own button's release, the case WaitForResult has to
        // survive. The value 0 means leave dialogs open, so 0 cannot serve as a dialog id here.
        if (closeOnRelease)
            CloseDialog(closeOnRelease);
    }
    bool UpdateAppStep(bool* updated) override
    {
        ++steps;
        return ClockApp::UpdateAppStep(updated);
    }
    void ModalOpened() override { log.push_back("modal opened"); }
    void ModalClosed() override { log.push_back("modal closed"); }

    // Sends a whole click through the manager, so that hit testing and modality take part as with
    // a real mouse. The point two pixels in from the corner must lie inside the widget and not be
    // covered by another one.
    void Click(const Kiln::Widget& widget)
    {
        int x = 0;
        int y = 0;
        widget.AbsolutePosition(x, y);
        mWidgetManager->OnMouseMove(x + 2, y + 2);
        mWidgetManager->OnMouseDown(x + 2, y + 2, 1);
        mWidgetManager->OnMouseUp(x + 2, y + 2, 1);
    }

    Log log;
    int closeOnRelease = 0;
    int steps = 0;
};

// Returns a dialog that the caller owns. The null images select the plainly drawn box and the
// default button height of 24.
Dialog* MakeDialog(int mode, const std::wstring& header = L"Title", const std::wstring& lines = L"abc",
                   const std::wstring& footer = L"End")
{
    return new Dialog(boost::shared_ptr<Kiln::Image>(), boost::shared_ptr<Kiln::Image>(), 4, false, header,
                      lines, footer, mode);
}

TEST(Dialog, ButtonsSitInTheContentInsetsAtTheBottom)
{
    DialogApp app;
    std::unique_ptr<Dialog> two(MakeDialog(Kiln::BUTTONS_YES_NO));
    two->SetBounds(100, 50, 300, 200);
    // (300 - 24 - 24 - 8) / 2 = 122 wide, 24 high, 24 above the bottom.
    EXPECT_EQ(two->FirstButton()->Bounds(), Rect(124, 202, 122, 24));
    EXPECT_EQ(two->SecondButton()->Bounds(), Rect(254, 202, 122, 24));
    EXPECT_EQ(two->FirstButton()->mLabel, L"YES");
    EXPECT_EQ(two->SecondButton()->mLabel, L"NO");

    two->mButtonSidePadding = 10;
    two->mBackgroundInsetLeft = 4;
    // SetBounds places the buttons, so the new padding and inset are set before it. The left edge
    // is 24 + 4 + 10 = 38, the width (300 - 24 - 4 - 24 - 20 - 8) / 2 = 110, and the second button
    // starts at 38 + 110 + 8 = 156.
    two->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(two->FirstButton()->Bounds(), Rect(38, 152, 110, 24));
    EXPECT_EQ(two->SecondButton()->Bounds(), Rect(156, 152, 110, 24));

    std::unique_ptr<Dialog> one(MakeDialog(Kiln::BUTTONS_FOOTER));
    one->SetBounds(100, 50, 300, 200);
    EXPECT_EQ(one->FirstButton()->Bounds(), Rect(124, 202, 252, 24));
    EXPECT_EQ(one->FirstButton()->mLabel, L"End");
    EXPECT_EQ(one->SecondButton(), nullptr);

    std::unique_ptr<Dialog> okCancel(MakeDialog(Kiln::BUTTONS_OK_CANCEL));
    EXPECT_EQ(okCancel->FirstButton()->mLabel, L"OK");
    EXPECT_EQ(okCancel->SecondButton()->mLabel, L"CANCEL");
    std::unique_ptr<Dialog> none(MakeDialog(0));
    EXPECT_EQ(none->FirstButton(), nullptr);
}

TEST(Dialog, PreferredHeightCountsEachPart)
{
    DialogApp app;
    font_test::FakeFont font;
    Kiln::Graphics measure;
    measure.SetFont(boost::shared_ptr<Kiln::Font>(new font_test::FakeFont));
    // The text wraps 52 pixels narrower than the dialog, 4 more than the two side insets of 24.
    // Measuring with another width could give a different number of lines and so wrong expected
    // heights.
    const int wrapped = measure.WrappedTextHeight(300 - 52, L"abc", 12);
    ASSERT_GT(wrapped, 0);
    // Insets 48; header 10; space 10 and the lines; 8 and a footer line 12;
    // 8, a button 24 and 8.
    const struct
    {
        int mode;
        std::wstring header, lines, footer;
        int expected;
    } cases[] = {
        {0, L"", L"", L"", 48},
        {0, L"T", L"", L"", 58},
        {0, L"", L"abc", L"", 48 + wrapped},
        {0, L"T", L"abc", L"", 68 + wrapped},
        {0, L"T", L"abc", L"F", 88 + wrapped},
        {2, L"T", L"abc", L"F", 128 + wrapped},
        {3, L"T", L"abc", L"F", 108 + wrapped},
        {1, L"", L"", L"", 80},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Dialog> dialog(MakeDialog(c.mode, c.header, c.lines, c.footer));
        EXPECT_EQ(dialog->PreferredHeight(300), c.expected) << c.mode << " " << c.expected;
    }
}

TEST(Dialog, DrawsHeaderLinesAndFooterUnlessItIsTheButton)
{
    DialogApp app;
    Kiln::MemoryImage image;
    for (int mode : {2, 3}) {
        image.Create(300, 200);
        Kiln::Graphics graphics(&image);
        boost::shared_ptr<font_test::FakeFont> font(new font_test::FakeFont);
        std::unique_ptr<Dialog> dialog(MakeDialog(mode, L"Title", L"abc", L"End"));
        dialog->SetHeaderFont(font);
        dialog->SetLinesFont(font);
        dialog->SetBounds(0, 0, 300, 200);
        dialog->Draw(graphics);
        // Header centred at baseline 24 + 8; lines from 24 + 10 + 10 = 44.
        ASSERT_GE(font->calls.size(), 2u);
        // Five letters of 10 pixels each are 50 wide, so the header starts at (300 - 50) / 2 =
        // 125.
        EXPECT_EQ(font->calls[0], "125,32 Title 255,255,255,255");
        // Comparing from the first space on leaves the position out and checks only text and
        // colour.
        EXPECT_EQ(font->calls[1].substr(font->calls[1].find(' ')), " abc 255,255,0,255");
        if (mode == 2) {
            ASSERT_EQ(font->calls.size(), 3u);
            EXPECT_EQ(font->calls[2].substr(font->calls[2].find(' ')), " End 255,255,255,255");
        } else {
            EXPECT_EQ(font->calls.size(), 2u);
        }
    }
    // The plain box: outline at 12, background inside, shadow at the edges.
    EXPECT_EQ(Color(image.GetBits()[12 * 300 + 100]), Color(255, 255, 255));
    EXPECT_EQ(Color(image.GetBits()[100 * 300 + 100]), Color(80, 80, 80));
    EXPECT_EQ(Color(image.GetBits()[5 * 300 + 5]).mAlpha, 0);
    EXPECT_EQ(Color(image.GetBits()[100 * 300 + 295]).mAlpha, 128);
}

TEST(Dialog, ButtonLabelColoursFollowTheSharedTable)
{
    DialogApp app;
    boost::shared_ptr<Kiln::MemoryImage> buttonImage(new Kiln::MemoryImage);
    buttonImage->Create(30, 18);
    std::unique_ptr<Dialog> plain(MakeDialog(1));
    // With a button image the height comes from the image, 18 here, in place of the default 24.
    Dialog styled(boost::shared_ptr<Kiln::Image>(), buttonImage, 5, false, L"", L"", L"", 1);
    EXPECT_EQ(styled.mButtonHeight, 18);
    EXPECT_EQ(styled.StoredColor(Kiln::COLOR_BUTTON_TEXT), Color(0, 0, 0));
    EXPECT_EQ(styled.FirstButton()->StoredColor(0), Color(0, 0, 0));
    // A colour changed on the dialog must reach the buttons that already exist; its two button
    // text colours are their entries 0 and 1.
    styled.SetColorAt(Kiln::COLOR_BUTTON_TEXT_HILITE, Color(9, 9, 9));
    EXPECT_EQ(styled.FirstButton()->StoredColor(1), Color(9, 9, 9));
    EXPECT_EQ(styled.SecondButton()->StoredColor(1), Color(9, 9, 9));
}

TEST(Dialog, ApplicationShowsModalDialogsAndReportsTheirButtons)
{
    DialogApp app;
    widget_test::Log widgetLog;
    widget_test::LogWidget below("below", &widgetLog, 0, 0, 640, 480);
    app.mWidgetManager->AddChild(&below);

    Dialog* dialog = app.ShowNewDialog(7, true, L"Sure?", L"Really", L"", Kiln::BUTTONS_YES_NO);
    EXPECT_EQ(app.FindDialog(7), dialog);
    EXPECT_EQ(app.DialogCount(), 1);
    EXPECT_EQ(dialog->Bounds(), Rect(160, 96, 320, dialog->PreferredHeight(320)));
    EXPECT_EQ(app.mWidgetManager->mModalWidget, dialog);
    // The buttons live in the manager right above the dialog.
    const auto& children = app.mWidgetManager->Children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(*std::next(children.begin(), 1), static_cast<Kiln::Widget*>(dialog));
    EXPECT_EQ(*std::next(children.begin(), 2), static_cast<Kiln::Widget*>(dialog->FirstButton()));

    // Moving the dialog takes its buttons along, right above it.
    widget_test::LogWidget other("other", nullptr, 0, 0, 1, 1);
    app.mWidgetManager->AddChild(&other);
    app.mWidgetManager->MoveChildToEnd(dialog);
    const std::vector<Kiln::Widget*> order(children.begin(), children.end());
    EXPECT_EQ(order, (std::vector<Kiln::Widget*>{&below, &other, dialog, dialog->FirstButton(),
                                                 dialog->SecondButton()}));
    app.mWidgetManager->RemoveChild(&other);

    // Modal: the widget below hears nothing.
    widgetLog.clear();
    app.mWidgetManager->OnMouseMove(5, 5);
    app.mWidgetManager->OnMouseDown(5, 5, 1);
    app.mWidgetManager->OnMouseUp(5, 5, 1);
    EXPECT_TRUE(widgetLog.empty());

    // The application hears the dialog id plus 3000 for the second button and plus 2000 for the
    // first, so one number names both dialog and button. The later click decides mResult.
    app.Click(*dialog->SecondButton());
    app.Click(*dialog->FirstButton());
    EXPECT_EQ(app.log,
              (Log{"modal opened", "pressed 3007", "released 3007", "pressed 2007", "released 2007"}));
    EXPECT_EQ(dialog->mResult, Kiln::kDialogFirstButtonId);

    // A second dialog of the same id replaces the first.
    app.log.clear();
    Dialog* replacement = app.ShowNewDialog(7, false, L"", L"Again", L"", 0);
    EXPECT_EQ(app.log, (Log{"modal closed"}));
    EXPECT_EQ(app.DialogCount(), 1);
    EXPECT_EQ(app.FindDialog(7), replacement);
    EXPECT_EQ(app.mWidgetManager->mModalWidget, nullptr);
    // The replaced dialog has left the manager but waits here for deletion, so `dialog` must not
    // be used after ProcessSafeDeleteList. Two children remain, `below` and the replacement, which
    // has no buttons.
    ASSERT_EQ(app.mSafeDeleteList.size(), 1u);
    EXPECT_EQ(app.mSafeDeleteList.front().second, static_cast<Kiln::Widget*>(dialog));
    EXPECT_EQ(app.mWidgetManager->Children().size(), 2u);
    app.ProcessSafeDeleteList();

    EXPECT_TRUE(app.CloseDialog(7));
    EXPECT_FALSE(app.CloseDialog(7));
    EXPECT_EQ(app.DialogCount(), 0);
    app.mWidgetManager->OnMouseDown(5, 5, 1);
    EXPECT_FALSE(widgetLog.empty());
    app.mWidgetManager->OnMouseUp(5, 5, 1);
    // `below` is declared after `app` and so dies first; it has to leave the manager before that.
    app.mWidgetManager->RemoveChild(&below);
}

// Records, as it dies, whether the application's widget manager still stood.
class WatchedDialog : public Dialog
{
public:
    WatchedDialog(Kiln::KilnAppBase& app, bool& managerAlive)
        : Dialog(boost::shared_ptr<Kiln::Image>(), boost::shared_ptr<Kiln::Image>(), 4, false, L"", L"x", L"",
                 Kiln::BUTTONS_OK_CANCEL),
          mApp(app), mManagerAlive(managerAlive)
    {
    }
    // Reports true only if the manager still exists and the dialog has already been taken out of
    // it.
    ~WatchedDialog() override { mManagerAlive = mApp.mWidgetManager != nullptr && Manager() == nullptr; }

private:
    Kiln::KilnAppBase& mApp;
    bool& mManagerAlive;
};

TEST(Dialog, RegisteredDialogsLeaveTheManagerBeforeTheApplicationGoes)
{
    // Lives outside the block because the dialog's destructor writes to it while the application
    // goes down. It would also stay false if the dialog were never deleted.
    bool removedWhileManagerStood = false;
    {
        DialogApp app;
        app.AddDialog(3, new WatchedDialog(app, removedWhileManagerStood));
        EXPECT_EQ(app.DialogCount(), 1);
    }
    EXPECT_TRUE(removedWhileManagerStood);
}

TEST(Dialog, DraggingStopsEightPixelsBeyondTheEdges)
{
    DialogApp app;
    Dialog* dialog = app.ShowNewDialog(3, false, L"Drag", L"", L"", 0);
    dialog->SetBounds(100, 100, 200, 100);
    app.mWidgetManager->OnMouseMove(150, 150);
    app.mWidgetManager->OnMouseDown(150, 150, 1);
    // The grab point lies 50 pixels into the dialog both ways, so y follows to 170 - 50 = 120,
    // while x would be 1950 and is held at 640 - 200 + 8 = 448.
    app.mWidgetManager->OnMouseMove(2000, 170);
    EXPECT_EQ(dialog->mX, 640 - 200 + 8);
    EXPECT_EQ(dialog->mY, 120);
    app.mWidgetManager->OnMouseMove(-2000, -2000);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, -8);
    app.mWidgetManager->OnMouseUp(-2000, -2000, 1);
    EXPECT_FALSE(dialog->mDragging);
    EXPECT_EQ(app.mCursorKind, 0);
}

TEST(Dialog, WaitForResultSurvivesAHandlerThatClosesTheDialog)
{
    DialogApp app;
    Dialog* dialog = app.ShowNewDialog(9, true, L"Wait", L"", L"", Kiln::BUTTONS_OK_CANCEL);
    widget_test::LogWidget clicker("clicker", nullptr);
    bool clicked = false;
    clicker.onUpdate = [&app, dialog, &clicked] {
        // Clicks just once: the wait may run further updates, and by then the handler has closed
        // the dialog whose button this would touch.
        if (!std::exchange(clicked, true))
            app.Click(*dialog->SecondButton());
    };
    app.mWidgetManager->AddChild(&clicker);
    app.closeOnRelease = 9;
    // The click closes the dialog while the loop is running, yet its result must still come back.
    // Once the call returns, the safe delete list has been emptied and `dialog` must not be used
    // any more.
    EXPECT_EQ(dialog->WaitForResult(true), Kiln::kDialogSecondButtonId);
    EXPECT_EQ(app.FindDialog(9), nullptr);
    EXPECT_TRUE(app.mSafeDeleteList.empty());
    app.mWidgetManager->RemoveChild(&clicker);

    // Auto-close after a release the handler leaves alone; the loop still
    // takes one step before it looks at the result.
    app.closeOnRelease = 0;
    Dialog* second = app.ShowNewDialog(10, true, L"Wait", L"", L"", Kiln::BUTTONS_OK_CANCEL);
    second->ButtonReleased(Kiln::kDialogFirstButtonId);
    app.steps = 0;
    EXPECT_EQ(second->WaitForResult(true), Kiln::kDialogFirstButtonId);
    EXPECT_EQ(app.steps, 1);
    EXPECT_EQ(app.FindDialog(10), nullptr);

    // Without a manager: one step, no result, nothing to close.
    std::unique_ptr<Dialog> loose(MakeDialog(Kiln::BUTTONS_YES_NO));
    app.steps = 0;
    EXPECT_EQ(loose->WaitForResult(false), Kiln::kDialogNoResult);
    EXPECT_EQ(app.steps, 1);
}

} // namespace
