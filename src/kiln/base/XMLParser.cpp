/*
 * Turns XML characters into elements, one start tag, end tag, text, comment or instruction for
 * each successful ReadNextElement call. A fast read over the bytes of the current block is tried
 * first; what it cannot finish goes to a loop that takes characters through a few state flags. An
 * end tag must match the last name in section_, which holds the names of the open elements joined
 * by '/'. Text that has to be read again is pushed back and comes before the file's own
 * characters.
 */
#include "kiln/base/XMLParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "kiln/base/XMLParser_local.h"

namespace Kiln {

// Works in one pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". An '&' with no ';' after it is copied as ordinary text.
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

// A repeated name takes the later value and gives false. The name "/", which a self-closing tag
// can leave as if it were an attribute, goes into the map but not into the order.
bool XMLParser::AddAttribute(ParsedXMLElement& element, const std::wstring& name,
                             const std::wstring& value) const
{
    auto [it, inserted] = element.attributes.insert_or_assign(name, value);
    (void)it;
    if (name != L"/")
        element.attribute_order.push_back(name);
    return inserted;
}

// Pushed-back characters come first, from the back of the buffer, and only then the file. Having
// no file is a plain end: false, with error left false.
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

// Stored reversed because reading takes from the back: "</a>" is kept as '>', 'a', '/', '<'. Text
// pushed later is read sooner.
void XMLParser::PushBack(const std::wstring& text)
{
    pushed_back_.insert(pushed_back_.end(), text.rbegin(), text.rend());
}

// Gives false so that a caller can return it directly. failed_ tells a failure from the ordinary
// end of input, where ReadNextElement gives false as well.
bool XMLParser::Fail(const std::wstring& message)
{
    failed_ = true;
    error_message_ = message;
    return false;
}

// Gives true when it has read a whole element. On false the loop carries on from block_at_ and the
// type left in the element: a start tag whose '<' is taken, an end tag whose name is in the value,
// or nothing begun yet.
[[gnu::always_inline]] inline bool XMLParser::ReadPlainElement(ParsedXMLElement& element, size_t& order_count,
                                                               bool& value_entity)
{
    using namespace xml_local;
    if (end_pending_) {
        // The end of the self-closed innermost element, as the loop would
        // read it from the pushed-back text.
        end_pending_ = false;
        size_t slash = section_.rfind(L'/');
        size_t from = slash == std::wstring::npos ? 0 : slash + 1;
        element.type = ParsedXMLElement::TYPE_END;
        element.value.assign(section_, from, std::wstring::npos);
        // With section_ "root/item" the value becomes "item" and section_ "root"; without a slash
        // the whole section is the name and nothing stays open.
        section_.resize(slash == std::wstring::npos ? 0 : slash);
        value_entity = false;
        return true;
    }
    // Pushed-back text comes before the block's bytes, and UTF-16 input is not one character per
    // byte, so both belong to the loop.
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
    // The lines and the position are stored before any return below, so the loop neither counts
    // nor reads the skipped space again.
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
        // For section_ "root/item" and the name "item", the character at 9 - 4 - 1 = 4 must be
        // '/'. Without that test "item" would also close an element named "myitem".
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
    // When the text runs past the block, none of it has been taken yet, and the loop reads it from
    // its start.
    if (!stop)
        return false;
    std::wstring& value = element.value;
    // The byte count is an upper bound, since a byte gives at most one character; the surplus is
    // cut off after the loop.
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
            // When entry_ is set, a run of carriage returns alone adds no space between the words.
            space = space || kind == kSpace || !entry_;
            lines += *p == '\n';
        }
        if (p == stop)
            break;
        // Some other byte, which the loop must judge. block_at_ and line_number_ still stand at
        // the start of the text, so it reads everything again from there.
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

// Gives true with one element filled in, or false at the end of input or after Fail. Each pass of
// the outer loop reads one element; another pass follows only when that was a comment and comments
// are not kept.
bool XMLParser::ReadNextElement(ParsedXMLElement& element)
{
    using namespace xml_local;
    using E = ParsedXMLElement;
    for (;;) {
        element.type = E::TYPE_NONE;
        // Taken before the tag changes section_: for an item inside root, the start tag carries
        // "root" and its end tag "root/item".
        element.section = section_;
        // The value is written whole by the fast read or cleared for the
        // loop below: a value kept until then need not grow back from empty.
        element.instruction.clear();
        size_t order_count = 0;
        // The destructor runs on every way out of the pass, failures included. Names past
        // order_count are left from an earlier element; they stay during the read and are dropped
        // or set aside here.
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
        // Tells an empty quoted value from one not yet begun: in b="" c the second name must
        // finish b, while in b= "x" the space before the quote must not.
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
                    // A tag's first character is not taken in a run, because a '/' or '?' there
                    // changes the element's type.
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
                // Input may end only before an element has begun. Trailing white space begins
                // none, but a text with no '<' after it does, and fails here.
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
                // The first white space goes to instruction, which from then on is not empty and
                // takes the rest: xml version="1.0" gives the value "xml" and an instruction that
                // starts with the space before version.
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
                // In a tag the quotes only delimit. In text they are kept, and white space and '<'
                // between them are taken as they are.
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
                                // complete_attribute leaves last_attribute_name empty, so the name
                                // is saved and put back for the test below.
                                saved_attribute_name_ = attribute_name;
                                complete_attribute();
                                last_attribute_name.swap(saved_attribute_name_);
                            }
                            if (last_attribute_name.empty()) {
                                // No attribute was finished at this '>', so the '/' is looked for
                                // at the end of the tag name: "br/" becomes "br".
                                if (ends_with(element.value, L"/")) {
                                    element.value.pop_back();
                                    self_closing = true;
                                }
                            } else if (ends_with(last_attribute_raw_value, L"/")) {
                                // In b="c"/ the '/' follows the quote without a space and joins
                                // the value, giving "c/". It is cut off and the attribute stored
                                // again as "c".
                                last_attribute_raw_value.pop_back();
                                element.attributes[DecodeXmlEntities(last_attribute_name)] =
                                    DecodeXmlEntities(last_attribute_raw_value);
                                self_closing = true;
                            }
                        } else {
                            self_closing = true;
                        }
                        // The next read then finds an ordinary end tag, which takes the name off
                        // section_ again.
                        if (self_closing)
                            PushBack(L"</" + element.value + L">");
                        if (!section_.empty())
                            section_ += L'/';
                        // Added undecoded, as the end tag's name is also compared undecoded; the
                        // value is decoded only after the loop.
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
                    // Leading space is dropped. Later space is only remembered, so a run shrinks
                    // to one space and a text's trailing space vanishes.
                    if (!element.value.empty())
                        after_space = true;
                    // The switch comes at the white space after "!--"; from the next character on,
                    // everything goes to instruction until "-->".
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
            // The space is judged by what follows it. After the tag name it opens the attributes.
            // After an attribute name it finishes that attribute with an empty value unless '='
            // comes, so b = c is one attribute. After '=' it is skipped until the value has
            // characters or its quote has closed.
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
                // Reset for the new value: left true from the attribute before, it would finish
                // this one at a space right after its '='.
                quote_closed = false;
            } else if (in_attribute_value)
                attribute_value += c;
            else
                attribute_name += c;
        }

        // After a '>' the name left here is the lone "/" of a self-closing tag, since other names
        // were finished there.
        if (!attribute_name.empty())
            AddScratchAttribute(element, order_count);
        decode_in_place(element.value);
        if (element.type != E::TYPE_COMMENT || keep_comments_)
            return true;
    }
}

} // namespace Kiln
