/*
 * Turns a chain of error links into one text in a caller's buffer. A subclass's format() prepares
 * the link's own words and hands them to format_after(), which adds the next link's output through
 * its virtual format() and then the context. The running length passes from piece to piece, so
 * text that does not fit is cut and the result stays terminated.
 */
#include "orvel/ErrorInfo.h"

#include <cstdio>
#include <cstring>

#include "windows.h"

namespace orvel {
namespace {

// Appends text at buffer[used], keeping the terminator within capacity;
// returns the new length.
size_t append(char* buffer, size_t capacity, size_t used, const char* text)
{
    if (!text || used + 1 >= capacity)
        return used;
    // One byte is kept for the terminator: with capacity 8 and 5 used, room is 2, so "abcd" adds
    // "ab" and the zero goes to index 7.
    size_t room = capacity - 1 - used;
    size_t n = std::strlen(text);
    if (n > room)
        n = room;
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
    return used + n;
}

} // namespace

size_t ErrorInfo::format(char* buffer, size_t capacity) const
{
    return format_after(nullptr, buffer, capacity);
}

size_t ErrorInfo::format_after(const char* own_text, char* buffer, size_t capacity) const
{
    if (!buffer || capacity == 0)
        return 0;
    buffer[0] = 0;
    size_t used = append(buffer, capacity, 0, own_text);
    // The next link gets just the remaining space and overwrites the current terminator with its
    // own text. Own text "A", context "g" and a next link "B" with context "f" give "AB ('f')
    // ('g')".
    if (next && used + 1 < capacity)
        used += next->format(buffer + used, capacity - used);
    if (context && *context) {
        used = append(buffer, capacity, used, " ('");
        used = append(buffer, capacity, used, context);
        used = append(buffer, capacity, used, "')");
    }
    return used;
}

size_t TextualErrorInfo::format(char* buffer, size_t capacity) const
{
    return format_after(text, buffer, capacity);
}

SystemErrorInfo::SystemErrorInfo(uint32_t code, const char* context, const ErrorInfo* next)
    : ErrorInfo(context, next)
{
    set_code(code);
}

void SystemErrorInfo::set_code(uint32_t new_code)
{
    // The last error is taken now, not in format(), because calls made in between could change it.
    code = new_code != 0 ? new_code : GetLastError();
}

size_t SystemErrorInfo::format(char* buffer, size_t capacity) const
{
    char text[512] = {};
    // No arguments are passed for placeholders in the system text, so inserts must be ignored. On
    // failure n is 0 and the zeroed buffer serves as an empty text.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
        text[--n] = 0;
    return format_after(text, buffer, capacity);
}

namespace io {

size_t InvalidFactoryNameLengthError::format(char* buffer, size_t capacity) const
{
    char text[64];
    std::snprintf(text, sizeof text, "Invalid factory name length (%u).", static_cast<unsigned>(length));
    return format_after(text, buffer, capacity);
}

size_t InvalidFactoryIdError::format(char* buffer, size_t capacity) const
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "Invalid factory id (%u) while loading object. There are %u factories loaded at this time.",
                  static_cast<unsigned>(id), static_cast<unsigned>(count));
    return format_after(text, buffer, capacity);
}

} // namespace io
} // namespace orvel
