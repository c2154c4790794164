#pragma once
// Conversions between the program's narrow text (the ANSI code page,
// windows-1251) and wide text (UTF-16 units, one per wchar_t).

#include <string>

namespace orvel {

// Converts count wide characters into the code page (0: the ANSI code page)
// and assigns the result to out. Returns the number of bytes, or -1 on
// failure (empty input included), leaving out unchanged.
int to_narrow(const wchar_t* text, int count, std::string& out, unsigned code_page = 0);
// The same for a zero-terminated text, without its terminator.
int to_narrow(const wchar_t* text, std::string& out, unsigned code_page = 0);

// Converts count bytes of ANSI text into out; the number of wide characters
// or -1 on failure, leaving out unchanged.
int to_wide(const char* text, int count, std::wstring& out);
int to_wide(const char* text, std::wstring& out);

// Value forms for the common case; a failed conversion gives an empty text.
std::string to_narrow(const std::wstring& text);
std::wstring to_wide(const std::string& text);
// The wide text in the ANSI code page (to_narrow's value form).
inline std::string narrow(const std::wstring& text)
{
    return to_narrow(text);
}

} // namespace orvel
