#include "kiln/base/XMLParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {
namespace {

// The C locale's white space, whatever locale the process runs in.
bool is_space(wchar_t c)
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
constexpr std::array<unsigned char, 256> kNameClass = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 33; b < 127; ++b)
        table[b] = kNameByte;
    for (unsigned char b : {'"', '<', '>', '=', '/', '?', '!'})
        table[b] = kNotName;
    table['&'] = kNameAmp;
    return table;
}();

constexpr std::array<unsigned char, 256> kTextClass = [] {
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
constexpr std::array<bool, 256> kValueByte = [] {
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
bool same_name(const std::wstring& stored, const unsigned char* begin, const unsigned char* end)
{
    if (stored.size() != static_cast<size_t>(end - begin))
        return false;
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != static_cast<wchar_t>(begin[i]))
            return false;
    return true;
}

bool ends_with(const std::wstring& text, const wchar_t* tail)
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
void decode_in_place(std::wstring& text)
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
void assign_decoded_bytes(std::wstring& out, const unsigned char* begin, const unsigned char* end)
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

} // namespace

std::wstring DecodeXmlEntities(const std::wstring& text)
{
    static const struct
    {
        const wchar_t* name;
        wchar_t character;
    } kEntities[] = {
        {L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'},  {L"quot", L'"'},
        {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'},
    };
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out += text[i];
            continue;
        }
        size_t end = text.find(L';', i + 1);
        if (end == std::wstring::npos) {
            out += L'&';
            continue;
        }
        std::wstring_view name(text.data() + i + 1, end - i - 1);
        wchar_t replacement = L'&';
        for (const auto& entity : kEntities)
            if (name == entity.name)
                replacement = entity.character;
        out += replacement;
        i = end;
    }
    return out;
}

bool XMLParser::AddAttribute(ParsedXMLElement& element, const std::wstring& name,
                             const std::wstring& value) const
{
    auto [it, inserted] = element.attributes.insert_or_assign(name, value);
    (void)it;
    if (name != L"/")
        element.attribute_order.push_back(name);
    return inserted;
}

bool XMLParser::GetCharSlow(wchar_t& character, bool& error)
{
    error = false;
    bool ok;
    if (!pushed_back_.empty()) {
        character = pushed_back_.back();
        pushed_back_.pop_back();
        ok = true;
    } else if (!file_) {
        ok = false;
    } else {
        switch (reader_) {
        case CharReader::Byte:
            ok = ReadByteCharacter(character, error);
            break;
        case CharReader::Utf16:
            ok = ReadUTF16Character(character, error);
            break;
        default:
            ok = ReadUTF8Character(character, error);
            break;
        }
    }
    if (ok && character == L'\n')
        ++line_number_;
    return ok;
}

void XMLParser::PushBack(const std::wstring& text)
{
    pushed_back_.insert(pushed_back_.end(), text.rbegin(), text.rend());
}

bool XMLParser::Fail(const std::wstring& message)
{
    failed_ = true;
    error_message_ = message;
    return false;
}

void XMLParser::AddScratchAttribute(ParsedXMLElement& element, size_t& order_count, bool decode)
{
    if (decode) {
        decode_in_place(attribute_name_);
        decode_in_place(attribute_value_);
    }
    if (attribute_name_.size() != 1 || attribute_name_[0] != L'/')
        SetOrderEntry(element.attribute_order, order_count++, attribute_name_);
    if (spare_attributes_.empty())
        SpareHeldAttributes();
    // The scratch strings trade storage with the element's: neither allocates
    // once both have grown to the document's usual sizes. The lower bound is
    // where a new entry goes, so the insertion need not search again.
    auto& attributes = element.attributes;
    auto it = attributes.lower_bound(attribute_name_);
    if (it != attributes.end() && it->first == attribute_name_) {
        it->second.swap(attribute_value_);
    } else if (!spare_attributes_.empty()) {
        auto node = std::move(spare_attributes_.back());
        spare_attributes_.pop_back();
        node.key().swap(attribute_name_);
        node.mapped().swap(attribute_value_);
        attributes.insert(it, std::move(node));
    } else {
        attributes.emplace_hint(it, attribute_name_, attribute_value_);
    }
}

void XMLParser::ReleaseAttributes(ParsedXMLElement& element)
{
    if (element.attributes.empty())
        return;
    if (!held_attributes_.empty())
        SpareHeldAttributes();
    held_attributes_.swap(element.attributes);
}

void XMLParser::SpareHeldAttributes()
{
    while (!held_attributes_.empty())
        spare_attributes_.push_back(held_attributes_.extract(held_attributes_.begin()));
}

void XMLParser::SetOrderEntry(std::vector<std::wstring>& order, size_t index, const std::wstring& name)
{
    if (index == 0 && order.empty() && !held_order_.empty())
        order.swap(held_order_);
    if (index < order.size()) {
        std::wstring& entry = order[index];
        if (!same_text(entry, name))
            entry = name;
        return;
    }
    if (spare_order_.empty()) {
        order.push_back(name);
        return;
    }
    order.push_back(std::move(spare_order_.back()));
    spare_order_.pop_back();
    std::wstring& entry = order.back();
    if (!same_text(entry, name))
        entry = name;
}

void XMLParser::TrimOrder(std::vector<std::wstring>& order, size_t count)
{
    // An element without attributes after one with them, the usual case:
    // the entries are held whole for the next start tag.
    if (count == 0 && !order.empty() && held_order_.empty()) {
        order.swap(held_order_);
        return;
    }
    while (order.size() > count) {
        spare_order_.push_back(std::move(order.back()));
        order.pop_back();
    }
}

int XMLParser::ReadPlainTag(ParsedXMLElement& element, size_t& order_count, bool& value_entity)
{
    if (!pushed_back_.empty() || reader_ == CharReader::Utf16)
        return 0;
    const unsigned char* at = block_.get() + block_at_;
    const unsigned char* end = block_.get() + block_end_;
    auto blank = [](unsigned char b) { return b == ' ' || b == '\t' || b == 11 || b == 12; };
    if (*at == '/') {
        const unsigned char* name = ++at;
        bool entity = false;
        at = scan_name(at, entity);
        value_entity = entity;
        if (at == name || *at != '>')
            return 0;
        element.type = ParsedXMLElement::TYPE_END;
        assign_bytes(element.value, name, at);
        block_at_ = size_t(at - block_.get());
        return 2;
    }
    const unsigned char* name = at;
    bool entity = false;
    // Mostly the name of the element just ended, still in the value.
    const unsigned char* known_name = match_name(at, element.value);
    at = known_name ? known_name : scan_name(at, entity);
    if (at == name)
        return 0;
    value_entity = entity;
    const unsigned char* name_end = at;
    constexpr int kMaxAttributes = 16;
    struct Span
    {
        const unsigned char *name, *name_end, *value, *value_end;
        bool entity;
        // The name is the order list's entry at this position.
        bool listed;
    } attributes[kMaxAttributes];
    int count = 0;
    bool name_entity = false;
    // The order list a tag with the held names takes over: mostly the names
    // come as they did there, and are compared with it as they are read.
    const std::vector<std::wstring>& listed =
        element.attribute_order.empty() ? held_order_ : element.attribute_order;
    // The block's sentinel 0 at `end` is no blank, name, value character,
    // '=', quote or '>': every check below fails on it, so none needs the
    // bound.
    for (;;) {
        if (*at == '>')
            break;
        if (!blank(*at))
            return 0;
        do
            ++at;
        while (blank(*at));
        if (*at == '>')
            break;
        if (count == kMaxAttributes)
            return 0;
        Span& span = attributes[count];
        span.name = at;
        span.entity = false;
        const unsigned char* known =
            size_t(count) < listed.size() ? match_name(at, listed[size_t(count)]) : nullptr;
        ++count;
        span.listed = known != nullptr;
        at = known ? known : scan_name(at, span.entity);
        span.name_end = at;
        if (span.name == at || at[0] != '=' || at[1] != '"')
            return 0;
        name_entity = name_entity || span.entity;
        at += 2;
        span.value = at;
        at = scan_value(at, end, span.entity);
        if (*at != '"')
            return 0;
        span.value_end = at++;
    }
    // A last value ending in '/' closes the element: the loop's rule.
    if (count > 0 && attributes[count - 1].value_end > attributes[count - 1].value &&
        attributes[count - 1].value_end[-1] == '/')
        return 0;
    element.type = ParsedXMLElement::TYPE_START;
    if (!known_name)
        assign_bytes(element.value, name, name_end);
    // An element with the same names as the last one that had attributes
    // (no entity in them, none repeated) takes that one's entries whole and
    // gives them the new values.
    ReleaseAttributes(element);
    auto& held = held_attributes_;
    bool reused = false;
    if (!name_entity && count > 0 && held.size() == size_t(count)) {
        // Each held name matched to a different name of the tag: the two
        // sets are the same.
        std::pair<const std::wstring, std::wstring>* found[kMaxAttributes];
        bool matched[kMaxAttributes] = {};
        reused = true;
        for (auto it = held.begin(); it != held.end() && reused; ++it) {
            reused = false;
            for (int i = 0; i < count && !reused; ++i)
                if (!matched[i] && same_name(it->first, attributes[i].name, attributes[i].name_end)) {
                    matched[i] = reused = true;
                    found[i] = &*it;
                }
        }
        if (reused) {
            element.attributes.swap(held);
            auto& order = element.attribute_order;
            if (order.empty())
                order.swap(held_order_);
            for (int i = 0; i < count; ++i) {
                if (attributes[i].entity)
                    assign_decoded_bytes(found[i]->second, attributes[i].value, attributes[i].value_end);
                else
                    assign_bytes(found[i]->second, attributes[i].value, attributes[i].value_end);
                // Mostly the names come in the order of the last such tag.
                if (!attributes[i].listed &&
                    (size_t(i) >= order.size() || !same_text(order[size_t(i)], found[i]->first)))
                    SetOrderEntry(order, size_t(i), found[i]->first);
            }
            order_count = size_t(count);
        }
    }
    if (!reused) {
        for (int i = 0; i < count; ++i) {
            assign_bytes(attribute_name_, attributes[i].name, attributes[i].name_end);
            assign_bytes(attribute_value_, attributes[i].value, attributes[i].value_end);
            AddScratchAttribute(element, order_count, attributes[i].entity);
        }
    }
    attribute_name_.clear();
    attribute_value_.clear();
    if (!section_.empty())
        section_ += L'/';
    section_ += element.value;
    block_at_ = size_t(at + 1 - block_.get());
    return 1;
}

// Inlined into its one caller: the call and the saving of registers around
// it cost as much as a short element.
[[gnu::always_inline]] inline bool XMLParser::ReadPlainElement(ParsedXMLElement& element, size_t& order_count,
                                                               bool& value_entity)
{
    if (!pushed_back_.empty() || reader_ == CharReader::Utf16)
        return false;
    const unsigned char* block = block_.get();
    if (!block)
        return false;
    size_t at = block_at_;
    // White space before an element is skipped, a carriage return delivered
    // or dropped alike.
    // The sentinel ends the run at the block's end.
    int32_t skipped_lines = 0;
    at = static_cast<size_t>(skip_space(block + at, skipped_lines) - block);
    line_number_ += skipped_lines;
    block_at_ = at;
    if (at == block_end_)
        return false;
    if (block[at] == '<') {
        block_at_ = at + 1;
        int plain = ReadPlainTag(element, order_count, value_entity);
        if (plain == 1)
            return true;
        if (plain == 0) {
            element.type = ParsedXMLElement::TYPE_START;
            return false;
        }
        // An end tag with its '>' next: one that closes the innermost open
        // element is done here, anything else is the loop's to report.
        // The name has no '/': it is the innermost element's when the
        // section is that name or ends in '/' and that name.
        size_t length = element.value.size(), kept = section_.size();
        if (length > kept || (length < kept && section_[kept - length - 1] != L'/') ||
            !same_text(std::wstring_view(section_).substr(kept - length), element.value))
            return false;
        section_.resize(length < kept ? kept - length - 1 : 0);
        ++block_at_;
        return true;
    }
    // A text: words of plain characters joined by one space for each run of
    // white space between them, up to the '<' that ends it, which stays for
    // the next element (the loop pushes it back).
    const unsigned char* begin = block + at;
    const unsigned char* stop = nullptr;
    if (const unsigned char* text_end =
            short_text_end(begin, block + block_end_, line_number_, value_entity, stop)) {
        assign_bytes(element.value, begin, text_end);
        block_at_ = static_cast<size_t>(stop - block);
        element.type = ParsedXMLElement::TYPE_TEXT;
        return true;
    }
    stop = static_cast<const unsigned char*>(std::memchr(begin, '<', block_end_ - at));
    if (!stop)
        return false;
    std::wstring& value = element.value;
    value.resize(static_cast<size_t>(stop - begin));
    wchar_t* out = value.data();
    unsigned seen = 0;
    int32_t lines = 0;
    const unsigned char* p = begin;
    for (;;) {
        // A word; the '<' at `stop` is no plain character.
        for (unsigned char kind; (kind = kTextClass[*p]) & kPlain; ++p) {
            seen |= kind;
            *out++ = static_cast<wchar_t>(*p);
        }
        if (p == stop)
            break;
        // The white space after it, one space if a word follows.
        bool space = false;
        for (unsigned char kind; (kind = kTextClass[*p]) & (kSpace | kReturn); ++p) {
            space = space || kind == kSpace || !entry_;
            lines += *p == '\n';
        }
        if (p == stop)
            break;
        if (!(kTextClass[*p] & kPlain)) {
            value.clear();
            return false;
        }
        if (space)
            *out++ = L' ';
    }
    bool entity = (seen & kAmpersand) != 0;
    value.resize(static_cast<size_t>(out - value.data()));
    line_number_ += lines;
    block_at_ = static_cast<size_t>(stop - block);
    element.type = ParsedXMLElement::TYPE_TEXT;
    value_entity = entity;
    return true;
}

bool XMLParser::ReadNextElement(ParsedXMLElement& element)
{
    using E = ParsedXMLElement;
    for (;;) {
        element.type = E::TYPE_NONE;
        element.section = section_;
        // The value is written whole by the fast read or cleared for the
        // loop below: a value kept until then need not grow back from empty.
        element.instruction.clear();
        size_t order_count = 0;
        struct OrderTrim
        {
            XMLParser& parser;
            std::vector<std::wstring>& order;
            size_t& count;
            ~OrderTrim()
            {
                // The list of a start tag before an element without
                // attributes, the usual case, is held whole for the next.
                if (count == 0 && !order.empty() && parser.held_order_.empty())
                    order.swap(parser.held_order_);
                else if (order.size() != count)
                    parser.TrimOrder(order, count);
            }
        } order_trim{*this, element.attribute_order, order_count};

        // Entities are decoded in the value unless the fast read saw none.
        if (bool value_entity = true; ReadPlainElement(element, order_count, value_entity)) {
            if (element.type != E::TYPE_START)
                ReleaseAttributes(element);
            if (value_entity)
                decode_in_place(element.value);
            return true;
        }
        // An end tag the fast read left to the loop has its name read.
        if (element.type != E::TYPE_END)
            element.value.clear();

        bool after_space = false;
        bool in_quote = false;
        bool quote_closed = false;
        bool in_attributes = false;
        bool in_attribute_value = false;
        std::wstring& attribute_name = attribute_name_;
        std::wstring& attribute_value = attribute_value_;
        std::wstring& last_attribute_name = last_attribute_name_;
        std::wstring& last_attribute_raw_value = last_attribute_raw_value_;
        attribute_name.clear();
        attribute_value.clear();
        last_attribute_name.clear();
        last_attribute_raw_value.clear();

        auto complete_attribute = [&] {
            last_attribute_raw_value = attribute_value;
            AddScratchAttribute(element, order_count);
            attribute_name.clear();
            attribute_value.clear();
            last_attribute_name = attribute_name;
        };

        // The previous attributes' storage is kept for this element's; a
        // plain start tag takes care of them itself.
        ReleaseAttributes(element);
        bool finished = false;
        while (!finished) {
            // Runs of characters that each take the same plain path below
            // (text, a tag or attribute name, a quoted value) go in at once.
            if (block_at_ < block_end_ && !after_space) {
                if (element.type == E::TYPE_TEXT && !in_quote) {
                    TakeRun(element.value,
                            [](unsigned char b) { return b > 32 && b != '"' && b != '<' && b != '>'; });
                } else if (element.type == E::TYPE_START) {
                    if (in_quote && in_attributes && in_attribute_value)
                        TakeRun(attribute_value, [](unsigned char b) { return b != '"'; });
                    else if (!in_quote && !in_attributes && !element.value.empty())
                        TakeRun(element.value,
                                [](unsigned char b) { return b > 32 && b != '"' && b != '<' && b != '>'; });
                    else if (!in_quote && in_attributes && !in_attribute_value)
                        TakeRun(attribute_name, [](unsigned char b) {
                            return b > 32 && b != '"' && b != '<' && b != '>' && b != '=';
                        });
                }
            }
            wchar_t c = 0;
            bool error = false;
            if (!GetChar(c, error)) {
                if (element.type != E::TYPE_NONE)
                    return Fail(L"Unexpected End of File");
                if (error)
                    return Fail(L"Illegal Character");
                return false;
            }

            if (element.type == E::TYPE_COMMENT) {
                element.instruction += c;
                if (c == L'>' && ends_with(element.instruction, L"-->")) {
                    element.instruction.resize(element.instruction.size() - 3);
                    finished = true;
                }
                continue;
            }
            if (element.type == E::TYPE_INSTRUCTION) {
                std::wstring* target = &element.instruction;
                if (element.instruction.empty() && !is_space(c))
                    target = &element.value;
                *target += c;
                if (c == L'>' && ends_with(*target, L"?>")) {
                    target->resize(target->size() - 2);
                    finished = true;
                }
                continue;
            }

            bool in_tag = element.type == E::TYPE_START || element.type == E::TYPE_END;
            if (c == L'"') {
                in_quote = !in_quote;
                if (!in_quote)
                    quote_closed = true;
                if (in_tag)
                    continue;
            } else if (!in_quote) {
                if (c == L'<') {
                    if (element.type == E::TYPE_TEXT) {
                        pushed_back_.push_back(c);
                        break;
                    }
                    if (element.type == E::TYPE_NONE) {
                        bool entity = true;
                        int plain = ReadPlainTag(element, order_count, entity);
                        if (plain == 1)
                            break;
                        if (plain == 0)
                            element.type = E::TYPE_START;
                        continue;
                    }
                    return Fail(L"Unexpected '<'");
                }
                if (c == L'>') {
                    if (element.type == E::TYPE_START) {
                        quote_closed = false;
                        bool self_closing = false;
                        if (attribute_name != L"/") {
                            if (!attribute_name.empty()) {
                                saved_attribute_name_ = attribute_name;
                                complete_attribute();
                                last_attribute_name.swap(saved_attribute_name_);
                            }
                            if (last_attribute_name.empty()) {
                                if (ends_with(element.value, L"/")) {
                                    element.value.pop_back();
                                    self_closing = true;
                                }
                            } else if (ends_with(last_attribute_raw_value, L"/")) {
                                last_attribute_raw_value.pop_back();
                                element.attributes[DecodeXmlEntities(last_attribute_name)] =
                                    DecodeXmlEntities(last_attribute_raw_value);
                                self_closing = true;
                            }
                        } else {
                            self_closing = true;
                        }
                        if (self_closing)
                            PushBack(L"</" + element.value + L">");
                        if (!section_.empty())
                            section_ += L'/';
                        section_ += element.value;
                        break;
                    }
                    if (element.type == E::TYPE_END) {
                        size_t slash = section_.rfind(L'/');
                        if (slash == std::wstring::npos && section_.empty())
                            return Fail(L"Unexpected End");
                        std::wstring_view innermost(section_);
                        if (slash != std::wstring::npos)
                            innermost.remove_prefix(slash + 1);
                        if (innermost != element.value)
                            return Fail(L"End '" + element.value + L"' Doesn't Match Start '" +
                                        std::wstring(innermost) + L"'");
                        section_.resize(slash == std::wstring::npos ? 0 : slash);
                        break;
                    }
                    return Fail(L"Unexpected '>'");
                }
                if (c == L'/' && element.type == E::TYPE_START && element.value.empty()) {
                    element.type = E::TYPE_END;
                    continue;
                }
                if (c == L'?' && element.type == E::TYPE_START && element.value.empty()) {
                    element.type = E::TYPE_INSTRUCTION;
                    continue;
                }
                if (is_space(c)) {
                    if (!element.value.empty())
                        after_space = true;
                    if (element.type == E::TYPE_START && element.value == L"!--")
                        element.type = E::TYPE_COMMENT;
                    continue;
                }
                if (c <= 32)
                    return Fail(L"Illegal Character");
            }

            if (element.type == E::TYPE_NONE)
                element.type = E::TYPE_TEXT;
            if (element.type == E::TYPE_TEXT || element.type == E::TYPE_END) {
                if (after_space) {
                    element.value += L' ';
                    after_space = false;
                }
                element.value += c;
                continue;
            }
            if (after_space) {
                if (!in_attributes) {
                    in_attributes = true;
                    in_attribute_value = false;
                } else if (!in_attribute_value && c != L'=') {
                    complete_attribute();
                    in_attribute_value = false;
                } else if (in_attribute_value && (!attribute_value.empty() || quote_closed)) {
                    complete_attribute();
                    in_attribute_value = false;
                }
                after_space = false;
            }
            if (!in_attributes)
                element.value += c;
            else if (c == L'=' && !in_quote) {
                in_attribute_value = true;
                quote_closed = false;
            } else if (in_attribute_value)
                attribute_value += c;
            else
                attribute_name += c;
        }

        if (!attribute_name.empty())
            AddScratchAttribute(element, order_count);
        decode_in_place(element.value);
        if (element.type != E::TYPE_COMMENT || keep_comments_)
            return true;
    }
}

} // namespace Kiln
