/*
 * Converts text between windows-1251, UTF-8 and wide strings, for the Windows conversion calls and
 * for the platform layer. Decoding goes through UTF-16 units and encoding to UTF-8 through
 * encode_utf8, which the wide and the 1251 routes share. Characters that 1251 lacks become a
 * fallback character in plain text, but an escape in paths: utf8_to_ansi_path writes the escapes,
 * and encode_utf8 and MultiByteToWideChar turn them back. Both directions must therefore agree on
 * the mark and the digit count.
 */
#include "win/errors.h"
#include "win/text.h"

#include <cstring>

namespace {

// windows-1251 bytes 0x80..0xFF as UTF-16. 0x98 has no character and maps to
// the C1 control of the same value, as the system's converter does.
const wchar_t cp1251_high[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The OEM and thread code pages are treated as 1251 too, matching what GetACP returns.
bool is_ansi(UINT code_page)
{
    return code_page == CP_ACP || code_page == CP_OEMCP || code_page == CP_THREAD_ACP || code_page == 1251;
}

// -1 when the unit has no 1251 byte.
int cp1251_byte(unsigned unit)
{
    if (unit < 0x80)
        return static_cast<int>(unit);
    // The position in the table gives the byte: 0x20AC stands at index 8, so its byte is 0x88.
    for (int i = 0; i < 128; ++i)
        if (static_cast<unsigned>(cp1251_high[i]) == unit)
            return 0x80 + i;
    return -1;
}

// A code point the code page has no byte for, spelt in a path as the byte (or,
// in wide text, the unit) 0x98, which windows-1251 leaves without a letter,
// and exactly six upper-case hexadecimal digits. A byte of a Linux name that
// is no UTF-8 stands as the point 0xDC00 + the byte. So every name the file
// system gives comes back to it as the same bytes.
constexpr unsigned escape_mark = 0x98;
// Six digits hold the largest code point, 10FFFF. An escape thus takes seven units, the mark
// included.
constexpr int escape_digits = 6;

bool is_escape_digit(unsigned c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The point of an escape starting at s[i], or -1 when there is none.
template <class C> long escaped_point(const C* s, size_t n, size_t i)
{
    // The mark and all six digits must fit in what is left of the text. C has to be unsigned char
    // or wchar_t, since a signed char of 0x98 would widen to a different number and never match.
    if (static_cast<unsigned>(s[i]) != escape_mark || n - i <= escape_digits)
        return -1;
    long cp = 0;
    for (size_t k = i + 1; k <= i + escape_digits; ++k) {
        unsigned c = static_cast<unsigned>(s[k]);
        if (!is_escape_digit(c))
            return -1;
        cp = cp * 16 + static_cast<long>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    // Seven units that look like an escape but exceed 10FFFF, such as digits FFFFFF, are left as
    // ordinary text.
    return cp <= 0x10FFFF ? cp : -1;
}

// Writes the highest digit first, with shifts from 20 down to 0: 0x4E2D becomes the mark and
// "004E2D". The reader accepts upper-case digits only, so this table must stay upper-case.
template <class S> void append_escape(S& out, unsigned cp)
{
    static const char digits[] = "0123456789ABCDEF";
    out.push_back(static_cast<typename S::value_type>(escape_mark));
    for (int shift = 4 * (escape_digits - 1); shift >= 0; shift -= 4)
        out.push_back(static_cast<typename S::value_type>(digits[(cp >> shift) & 0xF]));
}

// Only bytes from 0x80 up can be broken UTF-8, so the range starts at 0xDC80.
bool is_raw_byte_point(unsigned cp)
{
    return cp >= 0xDC80 && cp <= 0xDCFF;
}

// 0x1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
void append_utf16(std::u16string& out, unsigned cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Decodes UTF-8; false on a malformed sequence when strict, else U+FFFD for it.
bool decode_utf8(const unsigned char* s, size_t n, std::u16string& out, bool strict)
{
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        // Continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot start a sequence and get
        // -1.
        int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : -1;
        unsigned cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok) {
            // Rejects a point written with more bytes than it needs: E0 80 80 decodes to 0, below
            // the 0x800 that three bytes require. Surrogates are refused as well.
            unsigned minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            ok = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            if (strict)
                return false;
            out.push_back(0xFFFD);
            // Moves on by one byte only, so a valid character after a broken start is still found.
            // A text ending in the cut sequence E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        append_utf16(out, cp);
        i += extra + 1;
    }
    return true;
}

void append_utf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// An escaped point as UTF-8: a raw byte as itself.
void append_escaped_utf8(std::string& out, unsigned cp)
{
    // Point 0xDCFF becomes the single byte 0xFF, so the output may deliberately not be valid
    // UTF-8. Other surrogates have no UTF-8 form and become U+FFFD.
    if (is_raw_byte_point(cp))
        out.push_back(static_cast<char>(cp - 0xDC00));
    else if (cp >= 0xD800 && cp <= 0xDFFF)
        append_utf8(out, 0xFFFD);
    else
        append_utf8(out, cp);
}

// Takes both surrogate pairs and whole code points in one element, since wchar_t can hold either.
// Escapes are tried first; a 0x98 that starts none is encoded as an ordinary character.
std::string encode_utf8(const wchar_t* s, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        unsigned u = static_cast<unsigned>(s[i]);
        if (long cp = escaped_point(s, n, i); cp >= 0) {
            append_escaped_utf8(out, static_cast<unsigned>(cp));
            // Together with the loop's own step this passes all seven units.
            i += escape_digits;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && static_cast<unsigned>(s[i + 1]) >= 0xDC00 &&
            static_cast<unsigned>(s[i + 1]) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (static_cast<unsigned>(s[i + 1]) - 0xDC00);
            append_utf8(out, cp);
            ++i;
        } else if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

// A negative count means NUL-terminated text, and the terminator is counted so that it is
// converted too: "abc" measures 4. With an explicit count the output gets a terminator only if the
// input held one.
template <class T> size_t measure(const T* text, int count)
{
    if (count >= 0)
        return static_cast<size_t>(count);
    size_t n = 0;
    while (text[n])
        ++n;
    return n + 1;
}

// An out_size of 0 asks for the needed size and writes nothing. A buffer that is too small gets no
// partial text, just 0 and an error.
template <class T, class S> int deliver(const S& result, T* out, int out_size)
{
    if (result.size() > 0x7fffffff) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int size = static_cast<int>(result.size());
    if (out_size == 0)
        return size;
    if (size > out_size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<T>(result[i]);
    return size;
}

} // namespace

UINT GetACP()
{
    return 1251;
}

// The whole result is built before anything is written, so a failure leaves the caller's buffer
// untouched. MB_ERR_INVALID_CHARS matters for UTF-8 alone; without it broken sequences become
// U+FFFD.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int count, LPWSTR out, int out_size)
{
    if (!text || count == 0 || count < -1 || out_size < 0 || (out_size > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = measure(text, count);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    std::u16string result;
    if (is_ansi(code_page)) {
        result.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // The bytes 98 30 30 34 45 32 44 come out as the one unit 0x4E2D. A raw byte keeps its
            // 0xDC80 to 0xDCFF unit, so the result may hold a lone surrogate.
            if (long cp = escaped_point(s, n, i); cp >= 0) {
                if (is_raw_byte_point(static_cast<unsigned>(cp)))
                    result.push_back(static_cast<char16_t>(cp));
                else
                    append_utf16(result, static_cast<unsigned>(cp));
                i += escape_digits;
                continue;
            }
            result.push_back(static_cast<char16_t>(s[i] < 0x80 ? s[i] : cp1251_high[s[i] - 0x80]));
        }
    } else if (code_page == CP_UTF8) {
        if (!decode_utf8(s, n, result, (flags & MB_ERR_INVALID_CHARS) != 0)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver(result, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default)
{
    if (!text || count == 0 || count < -1 || out_size < 0 || (out_size > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = measure(text, count);
    std::string result;
    // Cleared up front, so it stays FALSE for UTF-8, where no fallback character is used.
    if (used_default)
        *used_default = FALSE;
    if (is_ansi(code_page)) {
        char fallback = default_char && *default_char ? *default_char : '?';
        result.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // Works unit by unit, so a surrogate pair yields two fallback characters. Unit 0x98
            // maps to byte 0x98, which lets an escape in wide text pass through unchanged.
            int b = cp1251_byte(static_cast<unsigned>(text[i]));
            if (b < 0) {
                if (used_default)
                    *used_default = TRUE;
                result.push_back(fallback);
            } else {
                result.push_back(static_cast<char>(b));
            }
        }
    } else if (code_page == CP_UTF8) {
        result = encode_utf8(text, n);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver(result, out, out_size);
}

namespace platform {

// Each byte is widened on its own, then encode_utf8 resolves the escapes; this undoes
// utf8_to_ansi_path.
std::string ansi_to_utf8(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide.push_back(c < 0x80 ? c : cp1251_high[c - 0x80]);
    return encode_utf8(wide.data(), wide.size());
}

// Unlike utf8_to_ansi this loses nothing: what 1251 cannot hold, broken bytes included, is written
// as an escape.
std::string utf8_to_ansi_path(const std::string& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            out.push_back(static_cast<char>(s[i++]));
            continue;
        }
        // One sequence at a time, so that a broken one costs only its first byte.
        size_t length = s[i] >= 0xF0 ? 4 : s[i] >= 0xE0 ? 3 : 2;
        std::u16string units;
        // Assumes a broken byte until the strict decode succeeds: a stray 0xFF becomes point
        // 0xDCFF and is written as the mark and "00DCFF".
        unsigned cp = 0xDC00 + s[i];
        if (i + length <= n && decode_utf8(s + i, length, units, true)) {
            // Two units are a surrogate pair, joined back into one point so that the character
            // takes one escape instead of two.
            cp = units.size() == 2 ? 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) : units[0];
            i += length;
        } else {
            ++i;
        }
        // A real U+0098 has a byte in the table but must be escaped itself, as "000098", or it
        // could be read as the start of an escape.
        const int b = cp == escape_mark ? -1 : cp1251_byte(cp);
        if (b >= 0)
            out.push_back(static_cast<char>(b));
        else
            append_escape(out, cp);
    }
    return out;
}

// Gives wide text made only of characters that 1251 has, with the rest left spelt out as escapes.
// The bytes are widened directly because encode_utf8 would turn the escapes back.
std::wstring short_path_form(const std::wstring& path)
{
    const std::string narrow = utf8_to_ansi_path(wide_to_utf8(path));
    std::wstring out;
    out.reserve(narrow.size());
    for (unsigned char c : narrow)
        out.push_back(c < 0x80 ? c : cp1251_high[c - 0x80]);
    return out;
}

// Loses what 1251 lacks: each such UTF-16 unit becomes '?', so a character above 0xFFFF gives two.
// No escapes are written, so names that must lead back to a file need utf8_to_ansi_path.
std::string utf8_to_ansi(const std::string& text)
{
    std::u16string wide;
    decode_utf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), wide, false);
    std::string out;
    out.reserve(wide.size());
    for (char16_t u : wide) {
        int b = cp1251_byte(u);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

// Resolves escapes on the way, so a path from short_path_form comes back as its original name.
std::string wide_to_utf8(const std::wstring& text)
{
    return encode_utf8(text.data(), text.size());
}

// The result holds UTF-16 units, one per element, so a point above 0xFFFF takes two elements.
// Broken input becomes U+FFFD, and its bytes cannot be recovered from the result.
std::wstring utf8_to_wide(const std::string& text)
{
    std::u16string wide;
    decode_utf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), wide, false);
    return std::wstring(wide.begin(), wide.end());
}

} // namespace platform
