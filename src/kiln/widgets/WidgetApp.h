#pragma once
// What the widget tree, the widget manager, the fader effect and the
// framework's own widgets (dialogs, the edit field, the Flash widget) need of
// the application object that owns the manager. The application implements
// it and installs itself as the process-wide one; the widgets hold it as a
// plain pointer because the application outlives its manager and every
// widget. The defaults answer as if there were no application: nothing to
// copy to, no window, focus kept. Main thread only.

#include "win/types.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class DialogListener;
class Image;

class WidgetApp
{
public:
    virtual ~WidgetApp() = default;

    // Cursor kind 0..12; widgets ask for 1 (the hand) while the pointer is
    // over them and 0 (the arrow) when it leaves.
    virtual void SetCursorKind(int kind) = 0;
    // Duration of one fixed update step in milliseconds.
    virtual int GetFrameTimeMs() const = 0;
    // The main window's client size in pixels.
    virtual int GetWindowWidth() const = 0;
    virtual int GetWindowHeight() const = 0;
    // A new render-target image of the given size, drawn into through a
    // Graphics between BeginDraw and EndDraw and drawable like any image.
    virtual boost::shared_ptr<Image> CreateRenderTargetImage(int width, int height) = 0;

    // Told of every framework dialog's button presses and releases.
    virtual DialogListener* GetDialogListener() { return nullptr; }
    // One pass of the main loop (messages, updates, drawing); false once
    // the application is shutting down. A modal dialog waits by stepping.
    virtual bool UpdateAppStep(bool* /*updated*/) { return false; }
    // False when no dialog has the id.
    virtual bool CloseDialog(int /*id*/) { return false; }

    // Text in the ANSI code page; copying answers whether it was placed.
    virtual bool CopyToClipboard(const std::string& /*text*/) { return false; }
    virtual std::string GetClipboard() { return std::string(); }
    // Whether the machine is a tablet, where the edit field shows the
    // system caret for the on-screen keyboard.
    virtual bool IsTabletPC() const { return false; }
    virtual HWND GetMainWindow() const { return nullptr; }
    virtual bool IsAppFocused() const { return true; }
    // A cursor that replaces the application's own while set; null gives
    // the application's cursor back.
    virtual void SetOverrideCursor(HCURSOR /*cursor*/) {}

    static WidgetApp* Get();
    static void Install(WidgetApp* app);
};

} // namespace Kiln
