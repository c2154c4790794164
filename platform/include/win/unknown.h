#pragma once
// COM's base interface, shared by the Direct3D stand-in and the COM stand-in.

#include "win/types.h"

// Reference counted, asked for other interfaces by id.
struct IUnknown
{
    virtual HRESULT WINAPI QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG WINAPI AddRef() = 0;
    virtual ULONG WINAPI Release() = 0;

protected:
    ~IUnknown() = default;
};
// Defined in the core (platform/src/unknown.cpp), since the Direct3D and COM
// stand-ins are libraries of their own.
extern const IID IID_IUnknown;
