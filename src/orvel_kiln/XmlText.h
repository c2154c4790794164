#pragma once
// Text conversions shared by the XML readers and writers of this library.

#include <string>

namespace orvel::kiln::xml {

// UTF-16 units to UTF-8 and back. A lone surrogate becomes U+FFFD; bytes
// that are not UTF-8 become U+FFFD each.
std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);

// Text that the framework tokenizer delivered one byte per character (a file
// without a byte-order mark) holds the file's ANSI bytes; any other text is
// real UTF-16. These give the narrow ANSI form and the wide form of either.
std::string parsed_to_narrow(const std::wstring& text, bool byte_input);
std::wstring parsed_to_wide(const std::wstring& text, bool byte_input);
// The same into an existing string, replacing its contents in its own
// storage: the node reader writes names and values straight into the tree.
void parsed_to_narrow(const std::wstring& text, bool byte_input, std::string& out);
void parsed_to_wide(const std::wstring& text, bool byte_input, std::wstring& out);

// Escapes the five characters XML reserves (the ampersand first, so that an
// entity already in the text survives as text) and, when asked, the line
// feed as "&cr;", which the tokenizer reads back as a line feed.
std::wstring escape_xml(const std::wstring& text, bool line_feed);
std::string escape_xml(const std::string& text);

// A slash path as the lookups walk it: every backslash made a slash.
std::string slashed(const std::string& path);

} // namespace orvel::kiln::xml
