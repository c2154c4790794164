/*
 * Answers the calls a hosted control makes on its site. Repaint requests and the bounds query go
 * to mWidget; the other site calls get a constant status. The constructor and DetachWidget keep
 * the widget's mHostObjects in step with the sites still pointing at it, while AddRef and Release
 * govern the site's own lifetime. Once detached, the site reports empty bounds and drops repaint
 * requests.
 */
#include "kiln/widgets/ControlSite.h"

#include "kiln/widgets/FlashWidget.h"
#include "kiln/widgets/FlashWidgetControl.h"

namespace Kiln {

ControlSite::ControlSite(FlashWidget* widget) : mWidget(widget)
{
    if (mWidget != nullptr)
        ++mWidget->mHostObjects;
}

ControlSite::~ControlSite()
{
    DetachWidget();
}

// Clearing the pointer makes a repeated call harmless: the destructor comes through here again
// after the widget has detached, and the count must drop just once per site.
void ControlSite::DetachWidget()
{
    if (mWidget != nullptr)
        --mWidget->mHostObjects;
    mWidget = nullptr;
}

HRESULT ControlSite::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // Both bases derive from IUnknown, so the cast must name one. IUnknown is answered through the
    // first base every time, because COM compares that pointer to tell objects apart.
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleWindow) ||
        IsEqualGUID(riid, IID_IOleInPlaceSite) || IsEqualGUID(riid, IID_IOleInPlaceSiteEx) ||
        IsEqualGUID(riid, IID_IOleInPlaceSiteWindowless) || IsEqualGUID(riid, DIID_FlashEvents)) {
        *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    } else if (IsEqualGUID(riid, IID_IOleClientSite)) {
        *object = static_cast<IOleClientSite*>(this);
    } else {
        return E_NOTIMPL;
    }
    AddRef();
    return S_OK;
}

ULONG ControlSite::AddRef()
{
    return ++mRefCount;
}

ULONG ControlSite::Release()
{
    // Copied first, since mRefCount is gone after the delete. The count starts at zero, so an
    // AddRef and Release pair made before the owner takes its reference would already delete the
    // site.
    const ULONG count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT ControlSite::GetWindow(HWND*)
{
    return E_FAIL;
}

HRESULT ControlSite::ContextSensitiveHelp(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceActivate()
{
    return S_OK;
}

HRESULT ControlSite::OnUIActivate()
{
    return S_OK;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                      RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* frameInfo)
{
    // Left, top, right, bottom: a widget at (10, 20) sized 300 by 200 gives {10, 20, 310, 220}.
    // Without a widget all four stay 0.
    RECT bounds{0, 0, 0, 0};
    if (mWidget != nullptr)
        bounds =
            RECT{mWidget->mX, mWidget->mY, mWidget->mX + mWidget->mWidth, mWidget->mY + mWidget->mHeight};
    if (position != nullptr)
        *position = bounds;
    if (clip != nullptr)
        *clip = bounds;
    // The widget has no frame window: the control gets none.
    if (frame != nullptr) {
        // QueryInterface has no branch for this interface, so the request fails and the caller
        // sees a null frame.
        if (FAILED(QueryInterface(IID_IOleInPlaceFrame, reinterpret_cast<void**>(frame))))
            *frame = nullptr;
    }
    if (document != nullptr)
        *document = nullptr;
    if (frameInfo != nullptr) {
        frameInfo->fMDIApp = FALSE;
        frameInfo->hwndFrame = nullptr;
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT ControlSite::Scroll(SIZE)
{
    return S_OK;
}

HRESULT ControlSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivate()
{
    return S_OK;
}

HRESULT ControlSite::DiscardUndoState()
{
    return S_OK;
}

HRESULT ControlSite::DeactivateAndUndo()
{
    return S_OK;
}

HRESULT ControlSite::OnPosRectChange(LPCRECT)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceActivateEx(BOOL*, DWORD)
{
    return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivateEx(BOOL)
{
    return S_OK;
}

HRESULT ControlSite::RequestUIActivate()
{
    return S_FALSE;
}

HRESULT ControlSite::CanWindowlessActivate()
{
    return S_OK;
}

// S_FALSE says the control does not hold the mouse capture, which agrees with SetCapture refusing
// it.
HRESULT ControlSite::GetCapture()
{
    return S_FALSE;
}

HRESULT ControlSite::SetCapture(BOOL)
{
    return S_FALSE;
}

HRESULT ControlSite::GetFocus()
{
    return S_OK;
}

HRESULT ControlSite::SetFocus(BOOL)
{
    return S_OK;
}

// No device context is handed out, so the control has to ask for repaints through InvalidateRect
// or InvalidateRgn.
HRESULT ControlSite::GetDC(LPCRECT, DWORD, HDC*)
{
    return E_INVALIDARG;
}

HRESULT ControlSite::ReleaseDC(HDC)
{
    return E_INVALIDARG;
}

HRESULT ControlSite::InvalidateRect(LPCRECT rect, BOOL)
{
    if (mWidget != nullptr)
        mWidget->InvalidateControlRect(rect);
    return S_OK;
}

// The region is not examined; repainting the whole widget covers it.
HRESULT ControlSite::InvalidateRgn(HRGN, BOOL)
{
    if (mWidget != nullptr)
        mWidget->InvalidateAll();
    return S_OK;
}

HRESULT ControlSite::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
    return S_OK;
}

HRESULT ControlSite::AdjustRect(RECT* rect)
{
    return rect != nullptr ? S_OK : E_INVALIDARG;
}

HRESULT ControlSite::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    return S_FALSE;
}

HRESULT ControlSite::SaveObject()
{
    return S_OK;
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker != nullptr)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** container)
{
    if (container != nullptr)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT ControlSite::ShowObject()
{
    return E_NOTIMPL;
}

HRESULT ControlSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}

HRESULT ControlSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

} // namespace Kiln
