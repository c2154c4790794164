#pragma once
// Code page conversions. The "ANSI code page" of the program is windows-1251,
// converted by fixed tables so that results never depend on the machine's
// locale; UTF-8 serves the file-system boundary. Wide text is one wchar_t per
// UTF-16 code unit.

#include <string>

#include "win/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// 1251: the code page that CP_ACP, CP_OEMCP and CP_THREAD_ACP stand for.
UINT GetACP();

// Converts count bytes (-1: up to and including the terminating zero) of the
// code page (CP_ACP and its aliases, 1251 or CP_UTF8) into UTF-16 units.
// In the code page, a character it has no byte for that a path carries
// (utf8_to_ansi_path) becomes that character again.
// With out_size 0 returns the number of units needed; otherwise writes at
// most out_size units and returns how many, or 0 with ERROR_INSUFFICIENT_BUFFER
// when they do not fit. Malformed UTF-8 becomes U+FFFD, or fails with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS. Other code pages
// and empty input fail with ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int count, LPWSTR out, int out_size);

// The converse: count UTF-16 units (-1: through the terminator) into the code
// page. A unit 1251 cannot represent becomes the default character (given,
// else "?") and sets *used_default when given; for UTF-8 surrogate pairs are
// joined and a lone surrogate becomes U+FFFD. Sizes and results as above.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default);

namespace platform {

// The ANSI (1251) name of a file as the Linux file system spells it (UTF-8),
// and back. Used wherever a narrow name crosses into POSIX calls. A letter
// 1251 lacks becomes "?" in utf8_to_ansi, which suits texts only.
std::string ansi_to_utf8(const std::string& text);
std::string utf8_to_ansi(const std::string& text);

// A path the file system gave, in the code page so that it names the same
// file when it goes back: a letter 1251 lacks (and a byte that is no UTF-8)
// is spelt as the byte 0x98, which 1251 leaves unused, and six upper-case
// hexadecimal digits of its code point (0xDC00 + the byte for a raw byte).
// Every way back to the file system (ansi_to_utf8, MultiByteToWideChar,
// wide_to_utf8) reads that spelling again. Letters 1251 has stay its bytes.
std::string utf8_to_ansi_path(const std::string& text);

// The form of a wide path that the code page carries whole: the units of
// utf8_to_ansi_path's spelling. Stands in for the short (8.3) form.
std::wstring short_path_form(const std::wstring& path);

// UTF-16 units to UTF-8 and back, for wide names at the same boundary.
std::string wide_to_utf8(const std::wstring& text);
std::wstring utf8_to_wide(const std::string& text);

} // namespace platform
