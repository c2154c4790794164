#pragma once
// The framework's conversions between numbers and text, narrow and wide text,
// and its letter-case and path normalisation. Narrow text is bytes in the
// system code page; wide text one wchar_t per UTF-16 unit. Everything runs in
// the C locale whatever the process's locale is.

#include <string>
#include <string_view>

namespace Kiln {

// Decimal, or hexadecimal after "0x"/"0X", with an optional leading '-'.
// Anything else leaves value 0 and gives false. Values wrap at 32 bits.
bool ParseInteger(const std::string& text, int& value);
bool ParseInteger(const std::wstring& text, int& value);
// Digits with at most one '.', optional leading '-'; no exponent.
bool ParseDecimal(const std::wstring& text, double& value);

std::wstring UpperCaseWide(const std::wstring& text);
std::string LowerCaseNarrow(const std::string& text);

// Each byte becomes the character of the same value (no code page).
std::wstring WidenString(const std::string& text);
// Converts into the system code page; a character the code page lacks
// makes the whole result empty, as a failed conversion does.
std::string NarrowString(std::wstring_view text);

// 1234567 gives "1,234,567"; a negative value gives an empty text.
std::wstring FormatWithCommas(int value);

// Backslashes become '/', then the whole text is lower-cased.
void NormalizeResourcePath(std::string& path);

// The path resolved against the current folder (see ResolvePath).
std::string GetFullPath(const std::string& path);

} // namespace Kiln
