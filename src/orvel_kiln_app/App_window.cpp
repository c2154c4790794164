// The engine application's window: its procedure in front of the
// framework's, the developer hot keys, centring and the design position.

#include "orvel_kiln_app/App.h"

#include <utility>

#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_app/App_Impl_.h"
#include "orvel_kiln_app/AppConfigValues.h"
#include "orvel_kiln_app/RegistrySettingsWindow.h"
#include "orvel_kiln_app/WindowFit.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "properties/KilnVisualHoldersManager.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWnd.h"
#include "resources/GroupResourceManager.h"

#include "windows.h"

namespace orvel::kiln {
namespace {

bool control_down()
{
    // GetKeyState returns a signed 16-bit value whose top bit means "down", so a held key reads as
    // negative. It reflects the state at the message being handled, which suits a call from
    // WM_KEYDOWN.
    return GetKeyState(VK_CONTROL) < 0;
}

} // namespace

// Lets the framework create the window, then puts the engine's procedure in front of the
// framework's and chooses the window's place. It runs for each newly made window, since a new one
// starts without the engine's procedure.
void App::CreateMainWindow()
{
    KilnAppBase::CreateMainWindow();
    // No window (for example no 3D acceleration): the framework shuts down.
    if (mShutdown || !mMainWindow)
        return;
    if (m_impl->screen_system)
        m_impl->screen_system->place_screens();
    const WNDPROC own = &App::app_window_procedure;
    // SetWindowLongPtrW returns the procedure it replaces; app_window_procedure passes messages on
    // to that one.
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(mMainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own)));
    // A window that already had the App's procedure (re-created inside the
    // framework's own call) keeps the framework's behind it, never itself.
    if (previous != own)
        m_impl->previous_window_procedure = previous;
    // A tracking request is used up once the mouse leaves the window, so this covers the first
    // hover and leave of the new window.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = mMainWindow;
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
    // A full-screen window is not moved. The stored position is used just while the property
    // window is open; otherwise the window is fitted and centred.
    if (mWindowedCurrent) {
        if (app_config::save_window_pos.get() && PropertyWnd::instance()->is_shown())
            restore_design_window_position();
        else
            fit_window_to_work_area();
    }
}

void App::SwitchScreenMode(bool windowed, bool is32Bit, bool force)
{
    // Must come before the framework's switch, which can replace the window and change
    // mWindowedCurrent; afterwards the old position could no longer be read.
    if (app_config::save_window_pos.get() && mWindowedCurrent && PropertyWnd::instance()->is_shown())
        save_design_window_position();
    KilnAppBase::SwitchScreenMode(windowed, is32Bit, force);
}

void App::save_design_window_position()
{
    if (mMainWindow)
        save_window_position(mMainWindow, window_position_key(mWidth, mHeight));
}

void App::restore_design_window_position()
{
    if (mMainWindow)
        restore_window_position(mMainWindow, window_position_key(mWidth, mHeight));
}

void App::fit_window_to_work_area()
{
    if (!mMainWindow)
        return;
    // Starts as the whole screen, so a failed work area query still leaves a usable rectangle.
    RECT work{0, 0, mScreenWidth, mScreenHeight};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{};
    RECT client{};
    GetWindowRect(mMainWindow, &outer);
    GetClientRect(mMainWindow, &client);
    const RECT fitted = fitted_window_rect(work, outer, client);
    // SWP_NOZORDER makes the call ignore the null insert-after handle, so the window keeps its
    // place in the stacking order.
    SetWindowPos(mMainWindow, nullptr, fitted.left, fitted.top, fitted.right - fitted.left,
                 fitted.bottom - fitted.top, SWP_NOZORDER);
}

LRESULT CALLBACK App::app_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The window's user data is read as a KilnAppBase pointer and then narrowed to App. While it
    // is still null, or no earlier procedure has been recorded, messages go to the system's
    // default handling.
    auto* app = dynamic_cast<App*>(reinterpret_cast<KilnAppBase*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    if (!app || !app->m_impl || !app->m_impl->previous_window_procedure)
        return DefWindowProcW(window, message, wparam, lparam);
    // A refused close is swallowed here, so the framework never sees it. A WM_CLOSE with a nonzero
    // wparam passes without asking can_close.
    if (message == WM_CLOSE && wparam == 0 && !app->can_close())
        return 0;
    // The framework handles the message first; its result is kept and returned whatever the key
    // handler and the screen system do afterwards.
    const LRESULT result =
        CallWindowProcW(app->m_impl->previous_window_procedure, window, message, wparam, lparam);
    if (message == WM_KEYDOWN)
        app->handle_developer_key(wparam);
    // Tested again because the framework's procedure and the key handler have run since the first
    // check and may have dropped either object.
    if (app->m_impl && app->m_impl->screen_system)
        app->m_impl->screen_system->window_message(message, wparam, lparam);
    return result;
}

// F5 and F9 work on their own; the other keys need Ctrl held. G, M and R do nothing when there is
// no group resource manager.
void App::handle_developer_key(WPARAM key)
{
    if (key == VK_F5) {
        mShowScreenAreas = !mShowScreenAreas;
        return;
    }
    if (key == VK_F9) {
        toggle_property_window();
        return;
    }
    if (!control_down())
        return;
    orvel::resources::GroupResourceManager* manager = group_resource_manager();
    switch (key) {
    case 'G':
        if (manager)
            manager->write_statistics();
        break;
    case 'H':
        if (KilnVisualHoldersManager* holders = visual_holders_manager()) {
            if (holders->is_active())
                holders->hide();
            else
                holders->show();
        }
        break;
    case 'M':
        if (manager) {
            std::pair<uint64_t, uint64_t> totals{0, 0};
            manager->memory_usage(totals);
            if (LogMessage m = default_info_log().message(); m.stream) {
                *m.stream << "Total resources memory: " << totals.first << std::endl;
                *m.stream << "Using resources memory: " << totals.second << std::endl;
            }
        }
        break;
    case 'P':
        // Written before the reset, so each log covers the time since the previous reset.
        write_profile(1.0);
        reset_profile();
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "profile.log updated" << std::endl;
        break;
    case 'R':
        if (manager)
            manager->check_and_reload();
        break;
    // Doubling and halving undo each other: from 1.0, two presses of plus give 4.0 and two of
    // minus return to 1.0.
    case VK_ADD:
        mUpdateSpeed *= 2.0;
        break;
    case VK_SUBTRACT:
        mUpdateSpeed /= 2.0;
        break;
    default:
        break;
    }
}

void App::toggle_property_window()
{
    PropertyWnd& window = *PropertyWnd::instance();
    if (!window.is_shown()) {
        // The property window needs windowed mode. It is not shown yet, so the automatic restore
        // in CreateMainWindow does not apply, and the stored position is restored explicitly
        // below.
        if (!mWindowedCurrent)
            SwitchScreenMode(true, true, false);
        if (app_config::save_window_pos.get())
            restore_design_window_position();
        window.show();
        return;
    }
    window.hide();
    if (app_config::save_window_pos.get() && mWindowedCurrent) {
        // Saved before fitting, because fitting moves the window and the fitted place would
        // overwrite the developer's chosen one.
        save_design_window_position();
        fit_window_to_work_area();
    }
    // Closing the property window is the moment edits are saved; either manager may be absent.
    if (properties::PropertyManager* common = common_property_manager())
        common->save();
    if (properties::PropertyManager* language = lang_property_manager())
        language->save();
}

} // namespace orvel::kiln
