#pragma once
// Kiln::WidgetManager: the root of the widget tree, owned by the application
// object. It receives every mouse, keyboard and focus event of the main
// window and dispatches it, keeps the keyboard focus, the widget under the
// pointer (hover), the widget holding pressed buttons (capture), a stack of
// modal widgets, an optional pop-up widget, an optional screen effect and an
// optional input processor that sees every event after the widgets. Every
// widget pointer it keeps is cleared when that widget leaves the tree or is
// disabled (ForgetWidget), so none is reached after its removal.
// Main thread only.

#include "kiln/widgets/WidgetContainer.h"

#include "win/input.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace Kiln {

class Image;
class InputProcessorBase;
class WidgetApp;
class WidgetsFaderEffect;

struct ModalRecord
{
    Widget* mWidget = nullptr;
    Widget* mPrevModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    WidgetFlagsMod mPrevBelowModalFlagsMod;
};

class WidgetManager : public WidgetContainer
{
public:
    static constexpr int kKeyCount = 255;

    explicit WidgetManager(WidgetApp* app);
    // Removes (does not delete) the widgets still in the tree.
    ~WidgetManager() override;

    void ForgetWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    bool OnMouseMove(int x, int y);
    bool OnMouseDown(int x, int y, int clickCode);
    bool OnMouseUp(int x, int y, int clickCode);
    void OnMouseWheel(int delta);
    bool OnMouseExit(int x, int y);
    void OnMouseHover(int x, int y);
    void OnMouseLeaveWindow();
    bool OnKeyDown(int key);
    bool OnKeyUp(int key);
    bool OnKeyChar(wchar_t c);
    void OnAppGotFocus();
    void OnAppLostFocus();
    void ReleaseHeldButtons();

    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    bool DrawToScreen();
    void DrawWidgets(Graphics& graphics);

    // Without a modifier the default below-modal modifier is used.
    void PushModal(Widget* widget);
    void PushModal(Widget* widget, const WidgetFlagsMod& belowModal);
    // Nothing unless the widget is on top of the modal stack.
    void PopModal(Widget* widget);
    void SetModalWidget(Widget* widget, const WidgetFlagsMod& belowModal);
    void SetPopupWidget(Widget* widget);
    void RemovePopupWidget();
    // An empty pointer removes the effect.
    void SetFaderEffect(Widget* widget, const boost::shared_ptr<WidgetsFaderEffect>& effect);
    // The one tooltip widget: a new one replaces (removes) the previous and
    // is added as a top-level widget; removal clears the slot.
    void SetTooltipWidget(Widget* widget);
    void RemoveTooltipWidget();
    Widget* TooltipWidget() const { return mTooltipWidget; }
    void SetInputProcessor(const boost::shared_ptr<InputProcessorBase>& processor);
    void SetMouseMapping(const Rect& target, const Rect& source);
    void MapMousePoint(int& x, int& y) const;
    // The enabled or disabled widget under a manager point, with the point in
    // its own coordinates; null when none.
    Widget* FindWidgetAt(int x, int y, int& localX, int& localY);

    void UpdateHover(int x, int y);
    void RefreshHover();
    void SetScreenImage(Image* image) { mScreenImage = image; }
    bool IsKeyDown(int key) const { return key >= 0 && key < kKeyCount && mKeyDown[key]; }
    // Pointer comparison only, so a stale pointer can be asked about.
    bool IsInTree(const Widget* widget) const;

    Graphics* mCurrentGraphics = nullptr;
    WidgetApp* mApp = nullptr;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    Widget* mTooltipWidget = nullptr;
    Widget* mCtrlTabWidget = nullptr;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mModalWidget = nullptr;
    Widget* mEffectWidget = nullptr;
    boost::shared_ptr<WidgetsFaderEffect> mEffect;
    WidgetFlagsMod mLostFocusFlagsMod;
    WidgetFlagsMod mBelowModalFlagsMod;
    WidgetFlagsMod mDefaultBelowModalFlagsMod{0, WIDGET_ALLOW_MOUSE | WIDGET_ALLOW_FOCUS};
    std::list<ModalRecord> mModalRecords;
    Rect mMouseDestRect;
    Rect mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mDownButtons = 0;
    int mActualDownButtons = 0;
    int mLastInputUpdateCount = 0;
    bool mKeyDown[kKeyCount] = {};
    int mLastDownButtonId = 0;
    uint32_t mWidgetFlags =
        WIDGET_UPDATE | WIDGET_DRAW | WIDGET_CLIP | WIDGET_ALLOW_MOUSE | WIDGET_ALLOW_FOCUS;
    boost::shared_ptr<InputProcessorBase> mInputProcessor;

    // The current modal flags a tree walk starts with.
    TreeFlags TreeFlagsFor() const;

private:
    Widget* FindEnabledWidgetAt(int x, int y, int& localX, int& localY);
    Widget* FindIn(WidgetContainer& container, uint32_t flags, int x, int y, bool& passedModal, int& localX,
                   int& localY);
    void NotifyMouseEnter(Widget* widget);
    void NotifyMouseLeave(Widget* widget);
    void MouseDrag(int x, int y);
    void ReleaseButtons(Widget* widget, int bits);
};

} // namespace Kiln
