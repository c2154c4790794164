/*
 * Checks that a property file's bytes mean the same to two parsers, and then answers key lookups
 * from the pugixml document. reads_alike comes first: it drops a byte-order mark, passes the
 * buffer through plain_bytes and walks the tags with ByteScan, a cursor that only moves forward.
 * The flag it reports on self-closing tags goes to the constructor, and value and values use it to
 * give an element the empty "/" attribute. value searches from the end and stops at the first hit
 * while values walks forward and overwrites, so both settle on the last value of a key.
 */
#include "properties/ParsedPropertyFile.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel::kiln {
namespace {

// Bytes both readers take as themselves: visible ASCII but '&' (the
// entities they know differ), blanks, tabs and line feeds.
bool plain_bytes(const unsigned char* at, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x1F);
    const __m128i high = _mm_set1_epi8(0x7F);
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i feed = _mm_set1_epi8('\n');
    // Whole blocks only, so no load reads past `end`: of 35 bytes, two blocks go here and the last
    // three through the loop below.
    for (; end - at >= 16; at += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Bytes from 0x80 on are negative as signed, below `low`.
        const __m128i visible = _mm_and_si128(_mm_cmpgt_epi8(b, low), _mm_cmplt_epi8(b, high));
        const __m128i good =
            _mm_or_si128(visible, _mm_or_si128(_mm_cmpeq_epi8(b, tab), _mm_cmpeq_epi8(b, feed)));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(b, amp), good)) != 0xFFFF)
            return false;
    }
#endif
    for (; at != end; ++at)
        if (!((*at >= 0x20 && *at < 0x7F && *at != '&') || *at == '\t' || *at == '\n'))
            return false;
    return true;
}

// Bits of one table entry, so that a byte can be in two classes: a letter has 2 | 4 = 6, a digit
// only 4.
enum ByteClass : unsigned char
{
    kWhite = 1,
    kNameStart = 2,
    kName = 4,
};
constexpr std::array<unsigned char, 256> kBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int b : {' ', '\t', '\n'})
        table[b] = kWhite;
    for (int b = 'a'; b <= 'z'; ++b)
        table[b] = kNameStart | kName;
    for (int b = 'A'; b <= 'Z'; ++b)
        table[b] = kNameStart | kName;
    for (int b = '0'; b <= '9'; ++b)
        table[b] = kName;
    table['_'] = kNameStart | kName;
    table[':'] = kNameStart | kName;
    table['-'] = kName;
    table['.'] = kName;
    return table;
}();

// The tags of bytes that plain_bytes accepted.
class ByteScan
{
public:
    ByteScan(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) {}

    // True when something was skipped. A single blank is the common case;
    // indentation and names go sixteen bytes at a time.
    bool skip(ByteClass kind)
    {
        if (at_ == end_ || !(kBytes[*at_] & kind))
            return false;
        ++at_;
#if defined(__SSE2__)
        for (; end_ - at_ >= 16; at_ += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
            // Blocks know two classes: a kind other than kWhite is tested as kName, so kNameStart
            // must not be passed here; name() tests it by itself.
            const unsigned in = unsigned(_mm_movemask_epi8(kind == kWhite ? white(b) : name_byte(b)));
            if (in != 0xFFFF) {
                // The lowest set bit of ~in is the first byte outside the class: with `in` =
                // 0x0007 the cursor moves by 3.
                at_ += __builtin_ctz(~in);
                return true;
            }
        }
#endif
        while (at_ != end_ && (kBytes[*at_] & kind))
            ++at_;
        return true;
    }
    // A value up to its closing quote, which is not taken: false when there
    // is none, or the value holds what the two readers take apart (a tab or
    // a line feed, which pugixml makes a blank; a '<'), or ends in "/"
    // (which the tokenizer takes for the tag's own).
    bool value()
    {
        const unsigned char* from = at_;
#if defined(__SSE2__)
        for (; end_ - at_ >= 16; at_ += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
            const unsigned quote = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('"'))));
            // plain_bytes let only tabs and line feeds below the blank through.
            const unsigned bad = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(b, _mm_set1_epi8('<')))));
            if (quote) {
                // A mask of the bytes ahead of the first quote: `quote` = 0x0120 gives 0x20 - 1 =
                // 0x1F, the first five. A '<' behind the quote belongs to what follows and does
                // not count.
                const unsigned before = (quote & -quote) - 1;
                if (bad & before)
                    return false;
                at_ += __builtin_ctz(quote);
                return at_ == from || at_[-1] != '/';
            }
            if (bad)
                return false;
        }
#endif
        for (; at_ != end_ && *at_ != '"'; ++at_)
            if (*at_ < ' ' || *at_ == '<')
                return false;
        return at_ != end_ && (at_ == from || at_[-1] != '/');
    }
    // Up to the next `c`, which is not taken; false when there is none.
    bool skip_to(char c)
    {
        const void* found = std::memchr(at_, c, size_t(end_ - at_));
        if (!found)
            return false;
        at_ = static_cast<const unsigned char*>(found);
        return true;
    }
    bool take(char c)
    {
        if (at_ == end_ || *at_ != static_cast<unsigned char>(c))
            return false;
        ++at_;
        return true;
    }
    bool take(const char* text)
    {
        const size_t length = std::strlen(text);
        // The length goes first, so memcmp stays within the buffer. A miss leaves the cursor
        // alone, so that the caller can try another form.
        if (size_t(end_ - at_) < length || std::memcmp(at_, text, length) != 0)
            return false;
        at_ += length;
        return true;
    }
    bool name()
    {
        if (at_ == end_ || !(kBytes[*at_] & kNameStart))
            return false;
        skip(kName);
        return true;
    }
    bool at_end() const
    {
        return at_ == end_;
    }

private:
#if defined(__SSE2__)
    static __m128i white(__m128i b)
    {
        return _mm_or_si128(
            _mm_cmpeq_epi8(b, _mm_set1_epi8(' ')),
            _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\t'))));
    }
    // The bytes in [from, to], of ASCII.
    static __m128i within(__m128i b, char from, char to)
    {
        return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(char(from - 1))),
                             _mm_cmplt_epi8(b, _mm_set1_epi8(char(to + 1))));
    }
    // Has to agree with the kName entries of kBytes, or where a name ends would depend on how many
    // bytes follow it.
    static __m128i name_byte(__m128i b)
    {
        // Upper-case letters are lower-case ones with the bit 0x20 clear.
        const __m128i letter = within(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z');
        // '-' and '.' are neighbours in ASCII, as are '0' to '9' and ':'; the '/' between the two
        // ranges stays out.
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('_')),
                                           _mm_or_si128(within(b, '-', '.'), within(b, '0', ':')));
        return _mm_or_si128(letter, marks);
    }
#endif

    const unsigned char* at_;
    const unsigned char* const end_;
};

std::wstring wide_of_ascii(const char* text)
{
    std::wstring wide;
    wide.resize(std::strlen(text));
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return wide;
}

// `piece` is part of a longer string with no terminator of its own, so the name's must come right
// after the compared bytes: the piece "ab" does not match the name "abc".
bool same_name(const char* name, std::string_view piece)
{
    return std::strncmp(name, piece.data(), piece.size()) == 0 && name[piece.size()] == '\0';
}

} // namespace

ParsedPropertyFile::ParsedPropertyFile(pugi::xml_document&& document, bool spaced_empty_tags)
    : document_(std::move(document)), spaced_empty_tags_(spaced_empty_tags)
{
}

bool ParsedPropertyFile::reads_alike(const char* bytes, size_t size, bool& spaced_empty_tags)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = begin + size;
    if (size >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3;
    // Must come before the scan: ByteScan's signed comparisons and its value check count on bytes
    // from 0x80 and other control characters being gone.
    if (!plain_bytes(begin, end))
        return false;
    ByteScan scan(begin, end);
    bool spaced = false;
    bool tight = false;
    bool empty_pair = false;
    bool element_seen = false;
    // The last tag was a start tag that ">" closed: an end tag right after
    // it makes an empty element that is not self-closing.
    bool open_start = false;
    for (;;) {
        scan.skip(kWhite);
        if (scan.at_end())
            break;
        if (!scan.take('<'))
            return false;
        if (scan.take('?')) {
            if (element_seen)
                return false;
            // A '?' without '>' after it is part of the instruction, and the search goes on from
            // there.
            do {
                if (!scan.skip_to('?'))
                    return false;
                scan.take('?');
            } while (!scan.take('>'));
            continue;
        }
        if (scan.take('/')) {
            if (!scan.name() || !scan.take('>'))
                return false;
            // White space between the two tags was skipped above, so "<a> </a>" counts as an empty
            // pair too.
            empty_pair = empty_pair || open_start;
            open_start = false;
            continue;
        }
        // A "<!" ends here, so comments and declarations are refused.
        if (!scan.name())
            return false;
        element_seen = true;
        open_start = false;
        for (;;) {
            // Needed twice: it tells " />" from "/>", and an attribute must have white space ahead
            // of it, so a="1"b="2" is refused.
            const bool blank = scan.skip(kWhite);
            if (scan.take('>')) {
                open_start = true;
                break;
            }
            if (scan.take("/>")) {
                (blank ? spaced : tight) = true;
                break;
            }
            if (!blank || !scan.name() || !scan.take("=\""))
                return false;
            if (!scan.value())
                return false;
            scan.take('"');
        }
    }
    // Set only when the scan got to the end; an earlier refusal leaves the caller's variable as it
    // was.
    spaced_empty_tags = spaced;
    // "<a/>" beside "<b></b>" passes, as neither form has the "/" attribute; "<a />" beside "<b/>"
    // does not.
    return element_seen && !(spaced && (tight || empty_pair));
}

bool ParsedPropertyFile::value(const std::string& key, std::wstring& value) const
{
    // The names hold neither "/" nor "@": the key's last "/@" ends its path.
    const size_t split = key.rfind("/@");
    if (split == std::string::npos)
        return false;
    const std::string_view name = std::string_view(key).substr(split + 2);
    std::vector<std::string_view> pieces;
    // "skin/button/@width" has its split at 11 and gives the pieces "skin" and "button". At least
    // one piece is pushed, if only an empty one, so pieces[0] exists.
    for (size_t start = 0;;) {
        const size_t slash = key.find('/', start);
        const size_t stop = slash < split ? slash : split;
        pieces.push_back(std::string_view(key).substr(start, stop - start));
        if (stop == split)
            break;
        start = stop + 1;
    }
    const size_t count = pieces.size();
    // The elements of a path that come last in the file are the last ones
    // of the last parents: looked for from the end at each level.
    const bool pseudo = name == "/";
    const char* found = nullptr;
    const auto search = [&](const auto& self, const pugi::xml_node& parent, size_t depth) -> bool {
        for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling()) {
            if (child.type() != pugi::node_element || !same_name(child.name(), pieces[depth]))
                continue;
            if (depth + 1 < count) {
                // A branch without the attribute is no answer: the search goes back to an earlier
                // sibling of the same name.
                if (self(self, child, depth + 1))
                    return true;
                continue;
            }
            if (pseudo) {
                if (spaced_empty_tags_ && !child.first_child()) {
                    found = "";
                    return true;
                }
                continue;
            }
            // From the last one, so that a repeated name gives the same value as in values().
            for (pugi::xml_attribute a = child.last_attribute(); a; a = a.previous_attribute())
                if (same_name(a.name(), name)) {
                    found = a.value();
                    return true;
                }
        }
        return false;
    };
    if (!search(search, document_, 0))
        return false;
    // Copied here, since `found` may point into the document; on a miss the caller's string stays
    // as it was.
    value = wide_of_ascii(found);
    return true;
}

std::map<std::string, std::wstring> ParsedPropertyFile::values() const
{
    std::map<std::string, std::wstring> values;
    // One buffer for the whole walk; each level cuts it back to the length it found, so the
    // recursion leaves it as it was.
    std::string path;
    const auto walk = [&](const auto& self, const pugi::xml_node& parent) -> void {
        const size_t parent_length = path.size();
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            path.resize(parent_length);
            if (!path.empty())
                path += '/';
            path += child.name();
            path += "/@";
            // Child "b" under "a" makes "a/b/@": attribute names go after that length, and two
            // less leaves "a/b" as the path for the children.
            const size_t key_length = path.size();
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                path.resize(key_length);
                path += a.name();
                values.insert_or_assign(path, wide_of_ascii(a.value()));
            }
            if (spaced_empty_tags_ && !child.first_child()) {
                path.resize(key_length);
                values.insert_or_assign(path + "/", std::wstring());
            }
            path.resize(key_length - 2);
            self(self, child);
        }
        path.resize(parent_length);
    };
    walk(walk, document_);
    return values;
}

} // namespace orvel::kiln
