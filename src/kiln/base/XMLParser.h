#pragma once
// The framework's XML tokenizer: a small, tolerant, single-pass reader of
// XML-like text files, one element at a time. No document type declarations,
// character-data sections, namespaces or numeric character references; seven
// named entities; whitespace-normalised text. Every end tag is checked
// against its start tag through the section path of open elements.
//
// Files are read through the program-wide file functions (PakFile.h), so they
// may lie in a pack archive or on disk. Characters are 16-bit units. A parser
// reads one file and is used by one thread. Nothing is thrown: failures set
// the failed flag, the error message and leave the line number at the fault.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/base/PakFile.h"

namespace Kiln {

struct ParsedXMLElement
{
    enum Type : int32_t
    {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5,
    };

    int32_t type = TYPE_NONE;
    // The parser's section when the element began: for a start tag the path
    // of the enclosing elements, for an end tag the path including the
    // element it closes.
    std::wstring section;
    // Tag name, text, instruction target, or "!--" for a comment.
    std::wstring value;
    // The rest of an instruction after its target, or a comment's text.
    std::wstring instruction;
    std::map<std::wstring, std::wstring> attributes;
    // Names in the order they appeared; a repeated name is listed twice.
    std::vector<std::wstring> attribute_order;
};

class XMLParser
{
public:
    enum class CharReader
    {
        Byte,
        Utf8,
        Utf16,
    };

    XMLParser() = default;
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens the file in mode "r" and, unless an encoding is forced, chooses
    // the character reader from its byte-order mark: FF FE or FE FF UTF-16,
    // EF BB BF UTF-8, anything else one byte per character.
    bool OpenFile(const std::string& file_name);
    // True when an element was read; false at the end of the text between
    // elements (no error) or on an error (HasFailed, the element partly
    // filled).
    bool ReadNextElement(ParsedXMLElement& element);

    // Inserts or overwrites the attribute; lists the name in the order list
    // unless it is "/". True when the name was new.
    bool AddAttribute(ParsedXMLElement& element, const std::wstring& name, const std::wstring& value) const;

    std::wstring ErrorMessage() const { return error_message_; }
    std::string SourceName() const { return source_name_; }
    bool HasFailed() const { return failed_; }
    int32_t LineNumber() const { return line_number_; }
    // The names of the open elements joined with "/".
    const std::wstring& Section() const { return section_; }
    CharReader Reader() const { return reader_; }
    // When set, comments are returned as elements instead of skipped.
    void SetKeepComments(bool keep) { keep_comments_ = keep; }
    // Makes the next OpenFile use this reader and skip the byte-order mark test.
    void ForceReader(CharReader reader)
    {
        reader_ = reader;
        forced_encoding_ = true;
    }

private:
    // Each reader delivers one 16-bit character and returns true; false with
    // the error flag clear is the end of the input, with it set an illegal
    // encoded character.
    bool ReadByteCharacter(wchar_t& character, bool& error);
    bool ReadUTF8Character(wchar_t& character, bool& error);
    bool ReadUTF16Character(wchar_t& character, bool& error);
    // The common case, a character of one byte already in the block, inline.
    bool GetChar(wchar_t& character, bool& error)
    {
        if (block_at_ < block_end_ && pushed_back_.empty() && reader_ != CharReader::Utf16) {
            unsigned char byte = block_[block_at_];
            if (byte < 0x80 && byte != 13) {
                ++block_at_;
                error = false;
                character = static_cast<wchar_t>(byte);
                if (byte == '\n')
                    ++line_number_;
                return true;
            }
        }
        return GetCharSlow(character, error);
    }
    bool GetCharSlow(wchar_t& character, bool& error);
    // Appends to `out` the run of block bytes that GetChar would deliver one
    // by one as themselves and that `plain` accepts; stops before a line
    // feed, a carriage return and any byte above 0x7F, which GetChar handles.
    template <class Plain> void TakeRun(std::wstring& out, Plain plain)
    {
        if (!pushed_back_.empty() || reader_ == CharReader::Utf16)
            return;
        size_t at = block_at_;
        while (at < block_end_) {
            unsigned char byte = block_[at];
            if (byte >= 0x80 || byte == '\n' || byte == 13 || !plain(byte))
                break;
            ++at;
        }
        append_bytes(out, block_.get() + block_at_, block_.get() + at);
        block_at_ = at;
    }
    // Bytes as characters of one unit each, in the string's own storage
    // (assign and append from byte iterators would build a temporary first).
    static void append_bytes(std::wstring& out, const unsigned char* begin, const unsigned char* end)
    {
        size_t old_size = out.size();
        out.resize(old_size + static_cast<size_t>(end - begin));
        wchar_t* to = out.data() + old_size;
        for (const unsigned char* p = begin; p != end; ++p)
            *to++ = static_cast<wchar_t>(*p);
    }
    // Sized first and then written whole: a string that shrinks or keeps its
    // length is not filled with zeros on the way.
    static void assign_bytes(std::wstring& out, const unsigned char* begin, const unsigned char* end)
    {
        out.resize(static_cast<size_t>(end - begin));
        wchar_t* to = out.data();
        for (const unsigned char* p = begin; p != end; ++p)
            *to++ = static_cast<wchar_t>(*p);
    }
    // Right after the '<' of an element, with the whole tag in the block and
    // in the plainest form (one-byte characters, no line breaks, a name and
    // quoted attributes separated by blanks, maybe closed by "/>"): reads it
    // as the character loop would. For a start tag, fills the element, the
    // section and the block position and returns 1 (a tag closed by "/>"
    // leaves its end to be read next); for an end tag, fills its name and leaves the
    // block at its '>' for the loop to match, returning 2; 0 with nothing
    // changed for any other form.
    // `value_entity` tells whether the name read has an '&' in it.
    int ReadPlainTag(ParsedXMLElement& element, size_t& order_count, bool& value_entity);
    // At the start of an element, with nothing pushed back and a one-byte
    // reader: skips the white space in the block before it and, when a text
    // up to the next '<', a plain start tag or a plain end tag that closes
    // the innermost element lies whole in the block, reads it as the
    // character loop would. True with the element complete (its value not
    // yet decoded; `value_entity` tells whether it has an '&' in it); false
    // with the loop's state as after the characters taken (white space, or
    // '<' and a tag the loop goes on with).
    bool ReadPlainElement(ParsedXMLElement& element, size_t& order_count, bool& value_entity);
    // Decodes the scratch name and value and stores them as AddAttribute
    // does, reusing the element's storage from its previous use; the scratch
    // strings are left with unspecified contents.
    // Without `decode` the strings hold no entity.
    void AddScratchAttribute(ParsedXMLElement& element, size_t& order_count, bool decode = true);
    // An attribute of a plain start tag, as bytes in the block.
    struct PlainAttribute;
    static constexpr int kMaxPlainAttributes = 16;
    // A map of an earlier element, its entries kept whole for a later
    // element with the same names; `used` orders the sets by their release.
    struct HeldSet
    {
        std::map<std::wstring, std::wstring> attributes;
        uint64_t used = 0;
        // The document positions of the map's names, in the map's order, as
        // the last element stored them (sorted_count 0: not known).
        uint8_t sorted[kMaxPlainAttributes + 1] = {};
        int sorted_count = 0;
    };
    // Empties the element's attributes into a held set: an empty one, or
    // the one released longest ago, whose entries become spares.
    void ReleaseAttributes(ParsedXMLElement& element);
    // The entries of the set released longest ago become spares.
    void SpareHeldAttributes();
    void SpareSet(HeldSet& set);
    // Stores a plain start tag's attributes (no entity in their names) as
    // the character loop would: takes a held set with the same names or
    // makes the entries in the map's order, and sets the order list (a last
    // attribute named "/" is stored but not listed). False, with nothing
    // changed, when a name repeats.
    // True when the map's names are, in its order, the attributes' names at
    // the positions `sorted` gives: then the attributes are the map's names,
    // each once.
    static bool NamesMatch(const std::map<std::wstring, std::wstring>& map, const PlainAttribute* attributes,
                           const uint8_t* sorted, int count);
    bool StorePlainAttributes(ParsedXMLElement& element, const PlainAttribute* attributes, int count,
                              size_t& order_count);
    // When the set holds exactly the attributes' names at the positions its
    // `sorted` gives, stores the values in its entries and each position's
    // entry name in `names`; false otherwise, with some of the set's values
    // overwritten (a held set's values are never read).
    static bool TakeHeldValues(HeldSet& set, const PlainAttribute* attributes, int count,
                               const std::wstring** names);
    // Sets the order list from the entry names of the attributes' positions.
    bool StoreOrder(ParsedXMLElement& element, const PlainAttribute* attributes, int count,
                    const std::wstring* const* names, size_t& order_count);
    // Order entries keep their storage: a list emptied whole is held for the
    // next one, an entry trimmed off goes to the spare names, and a new one
    // is taken from there.
    void SetOrderEntry(std::vector<std::wstring>& order, size_t index, const std::wstring& name);
    void TrimOrder(std::vector<std::wstring>& order, size_t count);
    // The file's bytes a block at a time, as the byte and 16-bit file
    // functions would deliver them: an archive entry drops carriage returns
    // (a byte 13, or a 16-bit unit 13). -1 / false at the end.
    int NextByte();
    bool NextUnit(uint32_t& unit);
    int NextRawByte()
    {
        if (block_at_ == block_end_ && !FillBlock())
            return -1;
        return block_[block_at_++];
    }
    bool FillBlock();
    void PushBack(const std::wstring& text);
    bool Fail(const std::wstring& message);
    void CloseFile();

    std::string source_name_;
    std::wstring error_message_;
    int32_t line_number_ = 0;
    PakFileHandle* file_ = nullptr;
    bool failed_ = false;
    bool keep_comments_ = false;
    std::vector<wchar_t> pushed_back_;
    // A plain start tag closed itself: the next element is its end, read
    // before anything else (it stands for the "</name>" the loop would push
    // back, and nothing is pushed back while it is set).
    bool end_pending_ = false;
    std::wstring section_;
    CharReader reader_ = CharReader::Utf8;
    bool forced_encoding_ = false;
    bool first_character_ = false;
    bool byte_swap_ = false;
    // Scratch text of the element being read, kept so its storage is reused.
    std::wstring attribute_name_;
    std::wstring attribute_value_;
    std::wstring last_attribute_name_;
    std::wstring last_attribute_raw_value_;
    std::wstring saved_attribute_name_;
    std::vector<std::map<std::wstring, std::wstring>::node_type> spare_attributes_;
    // Enough for the kinds of element a manifest or property file mixes.
    std::array<HeldSet, 4> held_sets_;
    // The `sorted` of the map in the element, when a plain tag stored it.
    uint8_t element_sorted_[kMaxPlainAttributes + 1] = {};
    int element_sorted_count_ = 0;
    uint64_t held_clock_ = 0;
    std::vector<std::wstring> spare_order_;
    std::vector<std::wstring> held_order_;
    static constexpr size_t kBlockSize = 65536;
    // The bytes read, followed by a 0 at block_end_: a sentinel that ends
    // the fast scans, none of which takes a 0 byte.
    std::unique_ptr<unsigned char[]> block_;
    size_t block_at_ = 0;
    size_t block_end_ = 0;
    bool entry_ = false;
};

// Replaces the entities lt, amp, gt, quot, apos, nbsp (a space) and cr (a
// line feed); any other name between "&" and the next ";" becomes a single
// "&". An "&" without a later ";" is kept.
std::wstring DecodeXmlEntities(const std::wstring& text);

} // namespace Kiln
