#pragma once
// Kiln::ControlSite: the in-place site a Flash widget offers its control,
// windowless. Its first interface serves the window, in-place site (plain,
// extended and windowless) requests, its second the client-site ones. It
// passes the control's repaint requests to its widget and reports the
// widget's bounds as the control's place; everything else the control may
// ask is answered with fixed results. Reference counted: it deletes itself
// on its last release. The widget detaches itself before it goes, after
// which the site answers without it.

#include "win/com.h"

namespace Kiln {

class FlashWidget;

class ControlSite final : public IOleInPlaceSiteWindowless, public IOleClientSite
{
public:
    // Counts itself among the widget's host objects. Starts with no
    // reference.
    explicit ControlSite(FlashWidget* widget);
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    void DetachWidget();
    IOleClientSite* ClientSite() { return this; }
    IOleInPlaceSiteWindowless* InPlaceSite() { return this; }

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;

    HRESULT WINAPI GetWindow(HWND* window) override;
    HRESULT WINAPI ContextSensitiveHelp(BOOL enter) override;
    HRESULT WINAPI CanInPlaceActivate() override;
    HRESULT WINAPI OnInPlaceActivate() override;
    HRESULT WINAPI OnUIActivate() override;
    HRESULT WINAPI GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                    RECT* clip, OLEINPLACEFRAMEINFO* frameInfo) override;
    HRESULT WINAPI Scroll(SIZE extent) override;
    HRESULT WINAPI OnUIDeactivate(BOOL undoable) override;
    HRESULT WINAPI OnInPlaceDeactivate() override;
    HRESULT WINAPI DiscardUndoState() override;
    HRESULT WINAPI DeactivateAndUndo() override;
    HRESULT WINAPI OnPosRectChange(LPCRECT position) override;
    HRESULT WINAPI OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
    HRESULT WINAPI OnInPlaceDeactivateEx(BOOL noRedraw) override;
    HRESULT WINAPI RequestUIActivate() override;
    HRESULT WINAPI CanWindowlessActivate() override;
    HRESULT WINAPI GetCapture() override;
    HRESULT WINAPI SetCapture(BOOL capture) override;
    HRESULT WINAPI GetFocus() override;
    HRESULT WINAPI SetFocus(BOOL focus) override;
    HRESULT WINAPI GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
    HRESULT WINAPI ReleaseDC(HDC dc) override;
    HRESULT WINAPI InvalidateRect(LPCRECT rect, BOOL erase) override;
    HRESULT WINAPI InvalidateRgn(HRGN region, BOOL erase) override;
    HRESULT WINAPI ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
    HRESULT WINAPI AdjustRect(RECT* rect) override;
    HRESULT WINAPI OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

    HRESULT WINAPI SaveObject() override;
    HRESULT WINAPI GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT WINAPI GetContainer(IOleContainer** container) override;
    HRESULT WINAPI ShowObject() override;
    HRESULT WINAPI OnShowWindow(BOOL show) override;
    HRESULT WINAPI RequestNewObjectLayout() override;

private:
    ~ControlSite();

    ULONG mRefCount = 0;
    FlashWidget* mWidget = nullptr;
};

} // namespace Kiln
