#pragma once
// The tokenizer's byte-level helpers, shared by its sources: character
// classes of the fast reads, scans of names, values and texts in the block,
// and entity decoding in place. Private to the tokenizer.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln::xml_local {

// The C locale's white space, whatever locale the process runs in.
inline bool is_space(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// What the character loop does with a one-byte character in a text: takes
// it as itself, takes it as white space, or something else (a quote, a '>',
// a control or non-ASCII character, or the block's 0 sentinel) that the fast
// text read leaves to it. A carriage return is white space on disk and
// dropped in an archive entry. Flags, so that a scan notes an '&' among the
// plain characters without a branch.
enum TextClass : unsigned char
{
    kOther = 0,
    kPlain = 1,
    kSpace = 2,
    kReturn = 4,
    kAmpersand = 8,
};

// Name characters of a plain tag: visible ASCII that none of the loop's
// rules treat specially ('/', '?' and '!' open other forms or close the
// tag). An '&' is a name character of its own class, so that a scan notes
// it without a branch.
enum NameClass : unsigned char
{
    kNotName = 0,
    kNameByte = 1,
    kNameAmp = 2,
};
inline constexpr std::array<unsigned char, 256> kNameClass = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 33; b < 127; ++b)
        table[b] = kNameByte;
    for (unsigned char b : {'"', '<', '>', '=', '/', '?', '!'})
        table[b] = kNotName;
    table['&'] = kNameAmp;
    return table;
}();

inline constexpr std::array<unsigned char, 256> kTextClass = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 33; b < 128; ++b)
        table[b] = kPlain;
    table['"'] = table['<'] = table['>'] = kOther;
    table['&'] = kPlain | kAmpersand;
    for (int b : {9, 10, 11, 12, 32})
        table[b] = kSpace;
    table[13] = kReturn;
    return table;
}();

// The first byte from `at` on that is not white space (a carriage return
// counts as white space), adding the line feeds passed to `lines`; the
// block's sentinel ends the run. Blanks and line feeds, nearly all of it,
// are told apart without the table.
inline const unsigned char* skip_space(const unsigned char* at, int32_t& lines)
{
    for (;;) {
        unsigned char byte = *at;
        if (byte == ' ') {
            ++at;
        } else if (byte == '\n') {
            ++lines;
            ++at;
        } else if (kTextClass[byte] & (kSpace | kReturn)) {
            ++at;
        } else {
            return at;
        }
    }
}

// A text of fewer than sixteen bytes up to its '<', whose words are
// separated by single blanks, from `at` (not white space) to the block's
// `end`: read as the text loop would, sixteen bytes at once. Returns the end
// of its last word, which is the text as it stands, and adds the line feeds
// after it to `lines`, sets `entity` when it has an '&' and `stop` to its
// '<'; null, with nothing changed, for any other text, which the loop reads.
inline const unsigned char* short_text_end(const unsigned char* at, const unsigned char* end, int32_t& lines,
                                           bool& entity, const unsigned char*& stop)
{
#if defined(__SSE2__)
    if (end - at < 16)
        return nullptr;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    auto mask = [](__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); };
    unsigned lt = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
    if (lt == 0)
        return nullptr;
    unsigned before = (lt & -lt) - 1;
    // Tab, line feed, vertical tab, form feed and carriage return are 9 to
    // 13: less 9, the unsigned bytes at most 4.
    __m128i controls = _mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(9)), _mm_set1_epi8(4));
    unsigned blanks = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
    unsigned space = (blanks | mask(_mm_cmpeq_epi8(controls, _mm_setzero_si128()))) & before;
    // Plain: above 32 as signed bytes (so below 0x80), not a quote or '>'.
    unsigned plain = mask(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(32))) &
                     ~mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')))) &
                     before;
    if ((space | plain) != before || (plain & 1) == 0)
        return nullptr;
    // The white space inside the text, before its last word's end.
    unsigned text = (2u << (31 - __builtin_clz(plain))) - 1;
    unsigned inner = space & text;
    if ((inner & ~blanks) != 0 || (inner & (inner >> 1)) != 0)
        return nullptr;
    for (unsigned feeds = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) & before; feeds != 0;
         feeds &= feeds - 1)
        ++lines;
    entity = (mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))) & text) != 0;
    stop = at + __builtin_ctz(lt);
    return at + (32 - __builtin_clz(plain));
#else
    (void)at;
    (void)end;
    (void)lines;
    (void)entity;
    (void)stop;
    return nullptr;
#endif
}

// Characters of a plain quoted value: printable ASCII but the quote.
inline constexpr std::array<bool, 256> kValueByte = [] {
    std::array<bool, 256> table{};
    for (int b = 32; b < 127; ++b)
        table[b] = true;
    table['"'] = false;
    return table;
}();

// The first byte from `at` on that is not a name character; sets `entity`
// when an '&' comes before it. The block ends in a byte that is none (the
// parser's sentinel), so the scan needs no bound. Names are short: a byte at
// a time.
inline const unsigned char* scan_name(const unsigned char* at, bool& entity)
{
    unsigned seen = 0;
    for (unsigned char kind; (kind = kNameClass[*at]) != kNotName; ++at)
        seen |= kind;
    entity = entity || (seen & kNameAmp) != 0;
    return at;
}

// When the bytes from `at` on are `expected` (name characters, no '&')
// followed by a byte that is not a name character, the end of the name:
// what scan_name would find, with no entity, checked in the one pass that
// compares it. Null otherwise. A byte that is no name character ends the
// comparison, so it stops at the block's sentinel.
inline const unsigned char* match_name(const unsigned char* at, const std::wstring& expected)
{
    size_t size = expected.size();
    if (size == 0)
        return nullptr;
    const wchar_t* name = expected.data();
    for (size_t i = 0; i < size; ++i) {
        unsigned char byte = at[i];
        if (kNameClass[byte] != kNameByte || static_cast<wchar_t>(byte) != name[i])
            return nullptr;
    }
    return kNameClass[at[size]] == kNotName ? at + size : nullptr;
}

// The same for the characters of a plain quoted value, sixteen bytes at a
// time where that many are left.
inline const unsigned char* scan_value(const unsigned char* at, const unsigned char* end, bool& entity)
{
#if defined(__SSE2__)
    while (end - at >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Signed bytes: those from 0x80 up are below 32 as well.
        __m128i rejected = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(32)),
                                        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(127)),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
        unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(rejected));
        unsigned amp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))));
        if (stop != 0) {
            int first = __builtin_ctz(stop);
            entity = entity || (amp & ((1u << first) - 1)) != 0;
            return at + first;
        }
        entity = entity || amp != 0;
        at += 16;
    }
#endif
    for (; at < end && kValueByte[*at]; ++at)
        entity = entity || *at == '&';
    return at;
}

// Equal texts, compared inline: these are a few characters long, shorter
// than the call to a library compare.
inline bool same_text(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A name read from the block equals the stored one, without a call for so
// few characters.
inline bool same_name(const std::wstring& stored, const unsigned char* begin, const unsigned char* end)
{
    if (stored.size() != static_cast<size_t>(end - begin))
        return false;
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != static_cast<wchar_t>(begin[i]))
            return false;
    return true;
}

inline bool ends_with(const std::wstring& text, const wchar_t* tail)
{
    std::wstring_view view(text);
    return view.ends_with(tail);
}

// The character an entity's name stands for, or '&' for any other name.
// Compared a character at a time: the names are two to four long.
inline wchar_t entity_character(const wchar_t* name, size_t length)
{
    switch (length) {
    case 2:
        if (name[1] == L't') {
            if (name[0] == L'l')
                return L'<';
            if (name[0] == L'g')
                return L'>';
        } else if (name[0] == L'c' && name[1] == L'r') {
            return L'\n';
        }
        break;
    case 3:
        if (name[0] == L'a' && name[1] == L'm' && name[2] == L'p')
            return L'&';
        break;
    case 4:
        if (name[0] == L'q' && name[1] == L'u' && name[2] == L'o' && name[3] == L't')
            return L'"';
        if (name[0] == L'a' && name[1] == L'p' && name[2] == L'o' && name[3] == L's')
            return L'\'';
        if (name[0] == L'n' && name[1] == L'b' && name[2] == L's' && name[3] == L'p')
            return L' ';
        break;
    default:
        break;
    }
    return L'&';
}

// DecodeXmlEntities in the text's own storage: the output never outruns the
// input, and each entity's name and ';' are read before anything is written
// over them. Most texts have no '&' and stay as they are.
inline void decode_in_place(std::wstring& text)
{
    // Most texts are short and have no '&': an inline search beats a call.
    wchar_t* data = text.data();
    size_t size = text.size();
    size_t i = 0;
    while (i < size && data[i] != L'&')
        ++i;
    if (i == size)
        return;
    size_t out = i;
    for (; i < size; ++i) {
        if (data[i] != L'&') {
            data[out++] = data[i];
            continue;
        }
        size_t end = i + 1;
        while (end < size && data[end] != L';')
            ++end;
        if (end == size) {
            data[out++] = L'&';
            continue;
        }
        data[out++] = entity_character(data + i + 1, end - i - 1);
        i = end;
    }
    text.resize(out);
}

// Bytes as characters of one unit each with their entities decoded, as
// widening them and then decode_in_place would leave them: every byte is one
// character, so the names are compared as bytes.
inline void assign_decoded_bytes(std::wstring& out, const unsigned char* begin, const unsigned char* end)
{
    out.resize(static_cast<size_t>(end - begin));
    wchar_t* to = out.data();
    wchar_t* first = to;
    for (const unsigned char* p = begin; p != end; ++p) {
        if (*p != '&') {
            *to++ = static_cast<wchar_t>(*p);
            continue;
        }
        const unsigned char* semicolon = p + 1;
        while (semicolon != end && *semicolon != ';')
            ++semicolon;
        if (semicolon == end) {
            *to++ = L'&';
            continue;
        }
        wchar_t name[4];
        size_t length = static_cast<size_t>(semicolon - p - 1);
        for (size_t i = 0; i < length && i < 4; ++i)
            name[i] = static_cast<wchar_t>(p[1 + i]);
        *to++ = length <= 4 ? entity_character(name, length) : L'&';
        p = semicolon;
    }
    out.resize(static_cast<size_t>(to - first));
}

} // namespace Kiln::xml_local
