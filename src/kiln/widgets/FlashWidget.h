#pragma once
// Kiln::FlashWidget: hosts the Flash control windowless inside a widget. It
// creates the control, is its in-place site (Kiln::ControlSite) and event
// sink (Kiln::FlashSink), forwards its mouse input to the control as window
// messages, keeps the rectangle the control asks to repaint, pauses the
// movie while the application lacks the input focus and reports the movie's
// end and commands to its listener. Nothing here draws the control's
// picture: DrawContent draws only an image the owner provides.
//
// Where the control cannot be created (always on Linux: "flash.ocx" does not
// load and no class is registered), the widget keeps working without it: a
// movie does not start (StartMovie returns false) and counts as ended at
// once, reported by the next update like any end, and input goes nowhere.
// Main thread only.

#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "kiln/widgets/FlashWidgetControl.h"
#include "kiln/widgets/Widget.h"

#include "windows.h"

#include <string>

namespace Kiln {

class ControlSite;
class FlashSink;
class FlashWidgetListener;
class MemoryImage;

enum FlashState
{
    FLASH_STOPPED = 0,
    FLASH_PLAYING = 1,
    FLASH_FINISHED = 2,
};

class FlashWidget : public Widget
{
public:
    // The listener may be null.
    FlashWidget(int id, FlashWidgetListener* listener);
    ~FlashWidget() override;

    void Update() override;
    void SystemColorsChanged() override;
    void SetBounds(int x, int y, int width, int height) override;
    void MouseLeft() override;
    void MouseMoved(int x, int y) override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;
    void MouseDragged(int x, int y) override;
    // The background fill and the owner's image; never the control.
    virtual void DrawContent(Graphics& graphics);

    // A relative path is taken from the current folder.
    bool StartMovie(const std::string& path);
    // Counted: the movie plays again when every pause is resumed.
    void Pause();
    void Resume();
    bool HasControl() const { return bool(mOleObject); }

    // The control's requests, through its site. A null rectangle means the
    // whole widget.
    void InvalidateControlRect(const RECT* rect);
    void InvalidateAll();
    // Through its sink: the movie's command.
    void MovieCommand(const std::string& command, const std::string& argument);

    int mState = FLASH_STOPPED;
    int mId = 0;
    FlashWidgetListener* mListener = nullptr;
    HMODULE mLibrary = nullptr;
    ComRef<ControlSite> mSite;
    ComRef<FlashSink> mSink;
    ComRef<ShockwaveFlashObjects::IShockwaveFlash> mFlash;
    ComRef<IOleObject> mOleObject;
    ComRef<IOleInPlaceObjectWindowless> mWindowless;
    // Site and sink while they point at this widget.
    int mHostObjects = 0;
    int mPauseCount = 0;
    bool mPausedForInactivity = false;
    int mInvalidX = 0;
    int mInvalidY = 0;
    int mInvalidWidth = 0;
    int mInvalidHeight = 0;
    bool mNeedsRedraw = true;
    // 0 the arrow, 1 the control's own cursor.
    int mCursorState = 0;
    bool mPauseWhenInactive = true;
    // Not owned.
    MemoryImage* mImage = nullptr;
    Rect mImageSrc;
    Color mBackgroundColor{0, 0, 0, 255};
    bool mFillBackground = false;

private:
    void CreateControl();
    bool ControlIsPlaying();
    bool AppHasFocus() const;
    // The message with the point in window coordinates; false when there is
    // no control to take it.
    bool Forward(UINT message, WPARAM flags, int x, int y);
    void CheckCursor();

    bool mMovieStarted = false;
};

} // namespace Kiln
