/*
 * Checks class registration, creation by class id, and the counted strings and variants. A fake
 * class object counts its references and creations, so a test can see whether registering,
 * creating and revoking balance out.
 */
#include "win/com.h"

#include <gtest/gtest.h>

namespace {

const CLSID kThing = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A class object that is its own factory and makes counted objects.
class Thing final : public IClassFactory
{
public:
    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        // The result is already null here, so a refused interface leaves no stale pointer; a match
        // goes out with a reference the caller must release.
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++refs; }
    // Does not delete at zero: the object lives on the test's stack and the count is there to be
    // read.
    ULONG WINAPI Release() override { return --refs; }
    HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        ++made;
        // Hands out the factory itself as the new object, which is why the test can compare
        // addresses.
        return QueryInterface(riid, object);
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

    ULONG refs = 0;
    int made = 0;
};

// The base interface id is this library's own: a program that speaks COM
// without the Direct3D stand-in still finds it.
TEST(Com, RegisteredClassesAreMadeOthersAreNot)
{
    Thing thing;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kThing, &thing, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_EQ(object, static_cast<IUnknown*>(&thing));
    EXPECT_EQ(thing.made, 1);
    object->Release();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // Zero means that the references taken by registration and creation have all been given back.
    EXPECT_EQ(thing.refs, 0u);

    // A non-null start value shows that a failed creation clears the pointer.
    object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // The cookie was used up by the first revoke.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
}

TEST(Com, CountedStringsKnowTheirLength)
{
    BSTR text = SysAllocString(L"movie");
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(std::wstring(text), L"movie");
    SysFreeString(text);
    EXPECT_EQ(SysStringLen(nullptr), 0u);

    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(L"");
    // Clearing frees the string the variant owns, so there is no SysFreeString for it here.
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
}

} // namespace
