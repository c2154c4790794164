/*
 * Fills a GUID with sixteen random bytes from the kernel, then marks it as a version 4 identifier.
 */
#include "win/guid_create.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return E_FAIL;
        filled += static_cast<size_t>(got);
    }
    // In little-endian Data3 the version digit sits in byte 7, so 0xAB there becomes 0x4B.
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(guid, bytes, sizeof bytes);
    return S_OK;
}
