/*
 * Provides a small in-process COM: class objects are registered under a cookie in one process-wide
 * table, and instances are created by finding the class there and asking its factory. The table
 * owns a reference to each class object from registration until revocation. Its lock covers just
 * the table; calls into factories and final releases happen outside it. String and variant helpers
 * stand beside this and share no state with it, but SysAllocString, SysFreeString and SysStringLen
 * must agree on one block layout.
 */
#include "win/com.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

// Interface ids. The OLE ids the framework's control host names are the
// registered ones; the rest are this library's own, only their identity
// matters.
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceFrame = {0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceObjectWindowless = {
    0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}};
// From here on the ids differ in the third field and the last byte, which run from 1 to 8; a new
// id needs its own number in both.
const IID IID_IDispatch = {0x6F7276E1, 0xC0C0, 0x0001, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x01}};
const IID IID_IOleWindow = {0x6F7276E1, 0xC0C0, 0x0002, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x02}};
const IID IID_IOleInPlaceSite = {0x6F7276E1, 0xC0C0, 0x0003, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x03}};
const IID IID_IOleInPlaceSiteEx = {0x6F7276E1, 0xC0C0, 0x0004, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x04}};
const IID IID_IOleInPlaceSiteWindowless = {
    0x6F7276E1, 0xC0C0, 0x0005, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x05}};
const IID IID_IOleClientSite = {0x6F7276E1, 0xC0C0, 0x0006, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x06}};
const IID IID_IConnectionPoint = {0x6F7276E1, 0xC0C0, 0x0007, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x07}};
const IID IID_IConnectionPointContainer = {
    0x6F7276E1, 0xC0C0, 0x0008, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x08}};

namespace {

struct ClassRegistry
{
    std::mutex lock;
    // Keyed by cookie, since the same class may be registered more than once.
    std::map<DWORD, std::pair<CLSID, IUnknown*>> entries;
    // Starts at 1, so the first registrations never hand out 0.
    DWORD next_cookie = 1;
};

ClassRegistry& registry()
{
    static ClassRegistry instance;
    return instance;
}

thread_local bool com_initialised = false;

} // namespace

HRESULT CoInitialize(LPVOID)
{
    // The flag belongs to the thread: its first call gives S_OK, later ones S_FALSE, which is also
    // a success code.
    return std::exchange(com_initialised, true) ? S_FALSE : S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    IUnknown* class_object = nullptr;
    {
        ClassRegistry& classes = registry();
        std::lock_guard<std::mutex> hold(classes.lock);
        // The walk goes in cookie order, so the lowest cookie wins when a class is registered
        // twice.
        for (auto& [cookie, entry] : classes.entries) {
            if (IsEqualGUID(entry.first, clsid)) {
                class_object = entry.second;
                // Taken under the lock: a revocation on another thread could otherwise release the
                // object before it is used below.
                class_object->AddRef();
                break;
            }
        }
    }
    if (!class_object)
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    HRESULT result = class_object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // The factory pointer carries its own reference, so the class object can go before the result
    // is checked.
    class_object->Release();
    if (FAILED(result) || !factory)
        return FAILED(result) ? result : REGDB_E_CLASSNOTREG;
    // The lock is not recursive and is free by now, so a factory may itself register or create
    // classes.
    result = factory->CreateInstance(outer, riid, object);
    factory->Release();
    return result;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, LPDWORD cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    // The table's own reference, given back by CoRevokeClassObject.
    classObject->AddRef();
    ClassRegistry& classes = registry();
    std::lock_guard<std::mutex> hold(classes.lock);
    *cookie = classes.next_cookie++;
    classes.entries.emplace(*cookie, std::make_pair(clsid, classObject));
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* class_object = nullptr;
    {
        ClassRegistry& classes = registry();
        std::lock_guard<std::mutex> hold(classes.lock);
        const auto it = classes.entries.find(cookie);
        if (it == classes.entries.end())
            return E_INVALIDARG;
        class_object = it->second.second;
        classes.entries.erase(it);
    }
    // Released after the lock is gone, since the last release may run a destructor that calls back
    // into this library.
    class_object->Release();
    return S_OK;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    size_t length = 0;
    while (text[length])
        ++length;
    // The count, then the characters and their terminator.
    auto* block = new OLECHAR[length + 2];
    // For "abc" the block holds 3, a, b, c and the terminator. The caller gets the address of the
    // a, so the text reads as an ordinary string.
    block[0] = OLECHAR(length);
    std::memcpy(block + 1, text, (length + 1) * sizeof(OLECHAR));
    return block + 1;
}

void SysFreeString(BSTR text)
{
    // The allocation begins one character before the text. Just strings from SysAllocString may
    // come here.
    if (text)
        delete[](text - 1);
}

UINT SysStringLen(BSTR text)
{
    // Counts characters, not bytes, without the terminator.
    return text ? UINT(text[-1]) : 0;
}

void VariantInit(VARIANTARG* variant)
{
    // Overwrites whatever was there without freeing it, so a variant in use goes through
    // VariantClear.
    std::memset(variant, 0, sizeof(*variant));
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* variant)
{
    if (!variant)
        return E_INVALIDARG;
    // The string has to be freed first, because the reset below wipes the pointer to it.
    if (variant->vt == VT_BSTR)
        SysFreeString(variant->bstrVal);
    VariantInit(variant);
    return S_OK;
}
