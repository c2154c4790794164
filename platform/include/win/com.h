#pragma once
// COM and OLE as the framework's control host calls them: the base
// interfaces, automation types (wide strings, variants, dispatch
// parameters), the OLE in-place and connection-point interfaces a windowless
// control and its site speak, and the class registry. Only the methods the
// callers use are declared, so these tables are ours, not the system's.
//
// Linux has no COM servers: CoCreateInstance finds only class objects the
// process registered itself with CoRegisterClassObject (tests register fake
// controls so) and answers REGDB_E_CLASSNOTREG for any other class.
// Main thread only, like the callers.

#include "win/messages.h"
#include "win/types.h"

#include "win/unknown.h"

typedef GUID CLSID;
typedef const CLSID& REFCLSID;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// A counted wide string: the count sits in front of the characters, which
// are followed by a terminating zero.
typedef OLECHAR* BSTR;
typedef LONG DISPID;
typedef DWORD LCID;
typedef short VARIANT_BOOL;
typedef unsigned short VARTYPE;

ORVEL_DECLARE_HANDLE(HRGN);

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#define CLSCTX_INPROC_SERVER 0x1
#define REGCLS_MULTIPLEUSE 1

#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)

#define DISPATCH_METHOD 0x1

enum VARENUM
{
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_BOOL = 11,
};

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
};
typedef VARIANT VARIANTARG;

// Positional arguments are stored last first.
struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO;
struct ITypeInfo;
struct IMoniker;
struct IOleContainer;
struct IOleInPlaceUIWindow;
struct IOleInPlaceFrame;

struct OLEINPLACEFRAMEINFO
{
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    void* haccel;
    UINT cAccelEntries;
};

struct IClassFactory : IUnknown
{
    virtual HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT WINAPI LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IDispatch : IUnknown
{
    virtual HRESULT WINAPI GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT WINAPI GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT WINAPI GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                         DISPID* ids) = 0;
    virtual HRESULT WINAPI Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct IOleWindow : IUnknown
{
    virtual HRESULT WINAPI GetWindow(HWND* window) = 0;
    virtual HRESULT WINAPI ContextSensitiveHelp(BOOL enter) = 0;

protected:
    ~IOleWindow() = default;
};

struct IOleInPlaceSite : IOleWindow
{
    virtual HRESULT WINAPI CanInPlaceActivate() = 0;
    virtual HRESULT WINAPI OnInPlaceActivate() = 0;
    virtual HRESULT WINAPI OnUIActivate() = 0;
    virtual HRESULT WINAPI GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* frameInfo) = 0;
    virtual HRESULT WINAPI Scroll(SIZE extent) = 0;
    virtual HRESULT WINAPI OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT WINAPI OnInPlaceDeactivate() = 0;
    virtual HRESULT WINAPI DiscardUndoState() = 0;
    virtual HRESULT WINAPI DeactivateAndUndo() = 0;
    virtual HRESULT WINAPI OnPosRectChange(LPCRECT position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

struct IOleInPlaceSiteEx : IOleInPlaceSite
{
    virtual HRESULT WINAPI OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) = 0;
    virtual HRESULT WINAPI OnInPlaceDeactivateEx(BOOL noRedraw) = 0;
    virtual HRESULT WINAPI RequestUIActivate() = 0;

protected:
    ~IOleInPlaceSiteEx() = default;
};

struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx
{
    virtual HRESULT WINAPI CanWindowlessActivate() = 0;
    virtual HRESULT WINAPI GetCapture() = 0;
    virtual HRESULT WINAPI SetCapture(BOOL capture) = 0;
    virtual HRESULT WINAPI GetFocus() = 0;
    virtual HRESULT WINAPI SetFocus(BOOL focus) = 0;
    virtual HRESULT WINAPI GetDC(LPCRECT rect, DWORD flags, HDC* dc) = 0;
    virtual HRESULT WINAPI ReleaseDC(HDC dc) = 0;
    virtual HRESULT WINAPI InvalidateRect(LPCRECT rect, BOOL erase) = 0;
    virtual HRESULT WINAPI InvalidateRgn(HRGN region, BOOL erase) = 0;
    virtual HRESULT WINAPI ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) = 0;
    virtual HRESULT WINAPI AdjustRect(RECT* rect) = 0;
    virtual HRESULT WINAPI OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                              LRESULT* result) = 0;

protected:
    ~IOleInPlaceSiteWindowless() = default;
};

struct IOleClientSite : IUnknown
{
    virtual HRESULT WINAPI SaveObject() = 0;
    virtual HRESULT WINAPI GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
    virtual HRESULT WINAPI GetContainer(IOleContainer** container) = 0;
    virtual HRESULT WINAPI ShowObject() = 0;
    virtual HRESULT WINAPI OnShowWindow(BOOL show) = 0;
    virtual HRESULT WINAPI RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};

#define OLECLOSE_NOSAVE 1
#define OLEIVERB_INPLACEACTIVATE (-5)

struct IOleObject : IUnknown
{
    virtual HRESULT WINAPI SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT WINAPI Close(DWORD saveOption) = 0;
    virtual HRESULT WINAPI DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                                  LPCRECT position) = 0;

protected:
    ~IOleObject() = default;
};

struct IOleInPlaceObject : IOleWindow
{
    virtual HRESULT WINAPI InPlaceDeactivate() = 0;
    virtual HRESULT WINAPI UIDeactivate() = 0;
    virtual HRESULT WINAPI SetObjectRects(LPCRECT position, LPCRECT clip) = 0;
    virtual HRESULT WINAPI ReactivateAndUndo() = 0;

protected:
    ~IOleInPlaceObject() = default;
};

struct IOleInPlaceObjectWindowless : IOleInPlaceObject
{
    virtual HRESULT WINAPI OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;

protected:
    ~IOleInPlaceObjectWindowless() = default;
};

struct IConnectionPoint : IUnknown
{
    virtual HRESULT WINAPI Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT WINAPI Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown
{
    virtual HRESULT WINAPI FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;
extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceSiteEx;
extern const IID IID_IOleInPlaceSiteWindowless;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceObjectWindowless;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}

// S_OK on the thread's first call, S_FALSE after; nothing to set up here.
HRESULT CoInitialize(LPVOID reserved);
// An object of a class registered by this process; REGDB_E_CLASSNOTREG
// (object null) for any other class or context.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);
// Holds a reference to the class object until it is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Null for a null text.
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
void VariantInit(VARIANTARG* variant);
// Frees a held string and empties the variant.
HRESULT VariantClear(VARIANTARG* variant);
