#pragma once
// What the Flash widget knows of its outside control: the registered ids,
// the part of the scripting interface it calls and the event interface it
// implements; and a counted reference to a COM interface that releases it
// when dropped. The control's own working is outside the program.

#include "win/com.h"

namespace ShockwaveFlashObjects {

struct IShockwaveFlash : IDispatch
{
    virtual HRESULT WINAPI put_WMode(BSTR mode) = 0;
    virtual HRESULT WINAPI put_Movie(BSTR path) = 0;
    virtual HRESULT WINAPI Play() = 0;
    virtual HRESULT WINAPI Stop() = 0;
    virtual HRESULT WINAPI IsPlaying(VARIANT_BOOL* playing) = 0;

protected:
    ~IShockwaveFlash() = default;
};

// Events told apart by dispatch id.
struct _IShockwaveFlashEvents : IDispatch
{
protected:
    ~_IShockwaveFlashEvents() = default;
};

} // namespace ShockwaveFlashObjects

namespace Kiln {

extern const CLSID CLSID_FlashControl;
extern const IID IID_FlashScripting;
extern const IID DIID_FlashEvents;

constexpr DISPID kFlashCommandEvent = 150;
constexpr DISPID kFlashProgressEvent = 1958;
constexpr DISPID kFlashReadyStateEvent = -609;

// Holds one reference; not copyable.
template <class T> class ComRef
{
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    // Releases the held reference first; for calls that hand one out.
    T** Out()
    {
        Reset();
        return &mPointer;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    void Reset()
    {
        if (T* held = mPointer) {
            mPointer = nullptr;
            held->Release();
        }
    }
    T* Get() const { return mPointer; }
    T* operator->() const { return mPointer; }
    explicit operator bool() const { return mPointer != nullptr; }

private:
    T* mPointer = nullptr;
};

} // namespace Kiln
