#pragma once
// Kiln::FlashSink: receives the Flash control's events and hands the movie's
// commands to its widget. It advises the control's event connection point on
// Connect and undoes that on Disconnect. Reference counted like the site; the
// widget detaches itself before it goes.

#include "kiln/widgets/FlashWidgetControl.h"

namespace Kiln {

class FlashWidget;

class FlashSink final : public ShockwaveFlashObjects::_IShockwaveFlashEvents
{
public:
    // Counts itself among the widget's host objects. Starts with no
    // reference.
    explicit FlashSink(FlashWidget* widget);
    FlashSink(const FlashSink&) = delete;
    FlashSink& operator=(const FlashSink&) = delete;

    // False when the control offers no event connection point.
    bool Connect(IUnknown* control);
    void Disconnect();
    void DetachWidget();
    DWORD Cookie() const { return mCookie; }

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;
    HRESULT WINAPI GetTypeInfoCount(UINT* count) override;
    HRESULT WINAPI GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT WINAPI GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    // 150 (a command: exactly two string arguments) goes to the widget;
    // progress and ready-state changes are taken; anything else is
    // DISP_E_MEMBERNOTFOUND.
    HRESULT WINAPI Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    ~FlashSink();

    ComRef<IConnectionPoint> mConnectionPoint;
    DWORD mCookie = 0;
    ULONG mRefCount = 0;
    FlashWidget* mWidget = nullptr;
};

} // namespace Kiln
