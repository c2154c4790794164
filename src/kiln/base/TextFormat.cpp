/*
 * Formats into a small buffer first and takes more room only when the text does not fit. The
 * narrow form learns the needed length from its first attempt, so it formats at most twice. The
 * wide form rewrites its format string and then retries with growing buffers up to the limit.
 * Every attempt starts the argument list anew, because a formatting call uses it up.
 */
#include "kiln/base/TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace Kiln {

namespace {

constexpr size_t kFirstBuffer = 160;
constexpr size_t kMaxLength = 1000000;

// Rewrites the wide conversions that mean wide text on Windows (%s, %c) into
// their explicit forms, and the narrow ones (%S, %C) likewise.
std::wstring PortableWideFormat(const wchar_t* format)
{
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        out.push_back(*p);
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%') {
            out.push_back(*p);
            continue;
        }
        // A length letter given by the caller, as in %ls or %hs, already settles the argument's
        // width, so the conversion is then copied unchanged. Without one, %-5s becomes %-5ls and
        // %S becomes %s.
        bool hasLength = false;
        // *p is tested first because wcschr also finds the terminating zero, and the scan would
        // run past the end of the format.
        while (*p && std::wcschr(L"-+ #0123456789.*hlLqjzt", *p)) {
            if (std::wcschr(L"hlLqjzt", *p))
                hasLength = true;
            out.push_back(*p++);
        }
        if (!*p)
            break;
        if (!hasLength && (*p == L's' || *p == L'c'))
            out.push_back(L'l');
        if (!hasLength && (*p == L'S' || *p == L'C'))
            out.push_back(*p == L'S' ? L's' : L'c');
        else
            out.push_back(*p);
    }
    return out;
}

} // namespace

std::string format_string(const char* format, ...)
{
    char small[kFirstBuffer];
    va_list args;
    va_start(args, format);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0)
        return std::string();
    // The count leaves out the terminator, so 159 characters fit here and 160 do not.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    size_t length = static_cast<size_t>(needed) < kMaxLength ? static_cast<size_t>(needed) : kMaxLength;
    std::vector<char> big(length + 1);
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    return std::string(big.data(), length);
}

std::wstring format_wide_string(const wchar_t* format, ...)
{
    std::wstring portable = PortableWideFormat(format);
    // The wide formatter does not say how long the text would have been, so
    // the buffer doubles until the text fits.
    for (size_t size = kFirstBuffer;; size = size * 2 + 1) {
        if (size > kMaxLength + 1)
            size = kMaxLength + 1;
        std::vector<wchar_t> buffer(size);
        va_list args;
        va_start(args, format);
        int written = std::vswprintf(buffer.data(), size, portable.c_str(), args);
        va_end(args);
        if (written >= 0)
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        // At the largest size the loop has to end, even for a format that fails at any size. The
        // last element is set to zero so that the text taken from the buffer is terminated.
        if (size > kMaxLength) {
            buffer.back() = 0;
            return std::wstring(buffer.data());
        }
    }
}

} // namespace Kiln
