#pragma once
// The device layer's one way of reporting a failed Direct3D call: every
// result code passes check_res, which lets success and the two lost-device
// codes through (the device recovers from those itself) and throws ExcD3d
// for anything else.

#include "orvel/Exception.h"
#include "d3d9.h"

namespace orvel::g::d3d {

class ExcD3d : public orvel::Exception
{
public:
    explicit ExcD3d(HRESULT result) noexcept : result_(result) {}

    HRESULT result() const { return result_; }

protected:
    // The standard name of the result code ("D3DERR_INVALIDCALL").
    void fill_message(char* buffer) const noexcept override;

private:
    HRESULT result_ = 0;
};

// The standard name of a Direct3D result code; "HRESULT 0x..." for a code
// without one (in a buffer of the calling thread).
const char* result_name(HRESULT result);

// Throws ExcD3d (after the throw report) for a failing code other than
// D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET.
void throw_d3d(HRESULT result);
inline void check_res(HRESULT result)
{
    if (result < 0 && result != D3DERR_DEVICELOST && result != D3DERR_DEVICENOTRESET)
        throw_d3d(result);
}

} // namespace orvel::g::d3d
