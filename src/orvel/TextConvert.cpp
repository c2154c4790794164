/*
 * Converts between wide text and code page bytes through the Windows conversion calls. The forms
 * taking a pointer and a count do the work; the zero-terminated forms measure the text first, and
 * the value forms drop the result code. Each system conversion runs twice, once for the size and
 * once for the data, and the output is assigned only after both calls agree.
 */
#include "orvel/TextConvert.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cstring>
#include <vector>

#include "windows.h"

namespace orvel {

int to_narrow(const wchar_t* text, int count, std::string& out, unsigned code_page)
{
    // Names and keys are plain ASCII, which both the ANSI code page and UTF-8
    // keep byte for byte: a skin's start converts ten thousand of them.
    if (text && count > 0 && (code_page == CP_ACP || code_page == CP_UTF8) &&
        std::all_of(text, text + count, [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x80; })) {
        // Each character is below 0x80, so cutting it to one byte loses nothing and the byte count
        // equals the character count.
        out.assign(text, text + count);
        return count;
    }
    // Without a buffer the call only reports the size needed; 0 means failure, which a count of 0
    // gives too.
    int size = WideCharToMultiByte(code_page, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return -1;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (WideCharToMultiByte(code_page, 0, text, count, buffer.data(), size, nullptr, nullptr) != size)
        return -1;
    out.assign(buffer.data(), buffer.size());
    return size;
}

int to_narrow(const wchar_t* text, std::string& out, unsigned code_page)
{
    if (!text)
        return -1;
    return to_narrow(text, static_cast<int>(std::wcslen(text)), out, code_page);
}

int to_wide(const char* text, int count, std::wstring& out)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    if (size <= 0)
        return -1;
    // A separate buffer keeps out untouched when the second call fails.
    std::vector<wchar_t> buffer(static_cast<size_t>(size));
    if (MultiByteToWideChar(CP_ACP, 0, text, count, buffer.data(), size) != size)
        return -1;
    out.assign(buffer.data(), buffer.size());
    return size;
}

int to_wide(const char* text, std::wstring& out)
{
    if (!text)
        return -1;
    return to_wide(text, static_cast<int>(std::strlen(text)), out);
}

std::string to_narrow(const std::wstring& text)
{
    std::string out;
    // The counted form reports empty input as a failure, so it is not asked.
    if (!text.empty())
        to_narrow(text.data(), static_cast<int>(text.size()), out);
    return out;
}

std::wstring to_wide(const std::string& text)
{
    std::wstring out;
    if (!text.empty())
        to_wide(text.data(), static_cast<int>(text.size()), out);
    return out;
}

} // namespace orvel
