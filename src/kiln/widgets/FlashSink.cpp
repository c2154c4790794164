/*
 * Receives events from a Flash control over COM and passes the movie's commands to a FlashWidget.
 * Connect finds the control's event connection point and registers the sink there, after which
 * events come in through Invoke. The widget is a plain pointer that DetachWidget clears, and later
 * commands are then dropped.
 */
#include "kiln/widgets/FlashSink.h"

#include "kiln/widgets/FlashWidget.h"

#include "windows.h"

#include <string>

namespace Kiln {

namespace {

// The movie's texts in the ANSI code page.
std::string Narrow(BSTR text)
{
    // SysStringLen gives 0 for a null BSTR, so a missing text becomes an empty string.
    const int length = int(SysStringLen(text));
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

} // namespace

FlashSink::FlashSink(FlashWidget* widget) : mWidget(widget)
{
    // Counts this sink among the widget's host objects. DetachWidget takes it off once, as it
    // clears the pointer and a repeated call does nothing.
    if (mWidget != nullptr)
        ++mWidget->mHostObjects;
}

FlashSink::~FlashSink()
{
    Disconnect();
    DetachWidget();
}

void FlashSink::DetachWidget()
{
    if (mWidget != nullptr)
        --mWidget->mHostObjects;
    mWidget = nullptr;
}

bool FlashSink::Connect(IUnknown* control)
{
    if (control == nullptr)
        return false;
    ComRef<IConnectionPointContainer> container;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, container.OutVoid())) || !container)
        return false;
    if (FAILED(container->FindConnectionPoint(DIID_FlashEvents, mConnectionPoint.Out())) || !mConnectionPoint)
        return false;
    // By COM's rules the connection point holds a reference to the sink while registered, so the
    // owner has to call Disconnect; waiting for the destructor would keep both alive.
    if (FAILED(mConnectionPoint->Advise(static_cast<IDispatch*>(this), &mCookie))) {
        mCookie = 0;
        mConnectionPoint.Reset();
        return false;
    }
    return true;
}

void FlashSink::Disconnect()
{
    if (mConnectionPoint && mCookie != 0)
        mConnectionPoint->Unadvise(mCookie);
    // A cookie of 0 means not registered, which makes a second call harmless.
    mCookie = 0;
    mConnectionPoint.Reset();
}

HRESULT FlashSink::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
        !IsEqualGUID(riid, DIID_FlashEvents))
        return E_NOTIMPL;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG FlashSink::AddRef()
{
    return ++mRefCount;
}

ULONG FlashSink::Release()
{
    // The count is copied first because the member is gone after the delete.
    const ULONG count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT FlashSink::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    // Names are not resolved here; events arrive by their fixed ids in Invoke.
    return E_NOTIMPL;
}

HRESULT FlashSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    switch (id) {
    case kFlashCommandEvent:
        // Positional arguments arrive last first: the argument, then the
        // command.
        if (params != nullptr && params->cArgs == 2 && params->rgvarg != nullptr &&
            params->rgvarg[0].vt == VT_BSTR && params->rgvarg[1].vt == VT_BSTR && mWidget != nullptr)
            mWidget->MovieCommand(Narrow(params->rgvarg[1].bstrVal), Narrow(params->rgvarg[0].bstrVal));
        // An event with unexpected arguments, or without a widget, is ignored but still reported
        // as handled.
        return S_OK;
    case kFlashProgressEvent:
    case kFlashReadyStateEvent:
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace Kiln
