#pragma once
// orvel::kiln::ParsedPropertyFile: a property file's document as the
// property manager parsed it, kept so that the skin, which reads the same
// file's design values, asks it instead of reading and parsing the file a
// second time with the framework's XML tokenizer (Kiln::XMLParser).
//
// It answers with the tokenizer's values: the key of an attribute is the
// element's path of names joined with "/", then "/@" and the attribute's
// name; of the elements sharing a path the last one in the file that has
// the attribute gives its value. The tokenizer lists a tag closed by a blank
// and "/>" with one more attribute, "/", that is empty. Only a file both
// read alike is kept (reads_alike): the tokenizer knows fewer entities,
// keeps line breaks in values, reads single quotes, comments and texts its
// own way, and pugixml undoes none of that in its document.
//
// Unchanged once made: any thread may read it.

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <string>

namespace orvel::kiln {

class ParsedPropertyFile
{
public:
    // The document of the bytes that reads_alike accepted, and what it
    // told of their self-closing tags.
    ParsedPropertyFile(pugi::xml_document&& document, bool spaced_empty_tags);
    ParsedPropertyFile(const ParsedPropertyFile&) = delete;
    ParsedPropertyFile& operator=(const ParsedPropertyFile&) = delete;

    // True when the tokenizer reads the bytes, as pugixml does, as elements
    // with attributes and nothing else: ASCII (after a UTF-8 byte-order
    // mark) without a character the two treat apart (an '&', a carriage
    // return, a control character in a value), names of letters, digits,
    // "_", ":", "-" and ".", values in double quotes not ending in "/" (the
    // tokenizer takes such a "/" for the tag's own), no comment, text or
    // declaration block, instructions only ahead of the first element.
    // `spaced_empty_tags` tells whether the self-closing tags have a blank
    // before "/>"; bytes that mix that with ones without the blank, or with
    // an empty element written as a start and an end tag, are refused, as
    // the document could not tell which element has the "/" attribute.
    static bool reads_alike(const char* bytes, size_t size, bool& spaced_empty_tags);

    // The value of the key, when the file has it.
    bool value(const std::string& key, std::wstring& value) const;
    // Every value by key.
    std::map<std::string, std::wstring> values() const;

private:
    pugi::xml_document document_;
    bool spaced_empty_tags_ = false;
};

} // namespace orvel::kiln
