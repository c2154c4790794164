#pragma once
// Operations on pugixml documents by element path: narrow (ANSI) names
// separated by '/', a backslash counting as '/'. Lookups start at the node
// given, so from a document a path begins with the root element's name.
// Wide values are stored as UTF-8 in the document. Main thread only.

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvel::kiln::xml {

// Shown the bytes of a file about to be parsed: the parse works in place, so
// afterwards they are gone.
using XmlBytesInspector = std::function<void(const char* bytes, size_t size)>;

// Reads the file whole through the program-wide file functions and parses it
// with pugixml's default options and automatic encoding detection, after
// showing its bytes to `inspect` when one is given. A missing file gives
// status_file_not_found without touching the document.
pugi::xml_parse_result load_xml_file(const std::string& path, pugi::xml_document& document,
                                     const XmlBytesInspector& inspect = {});
// The same operation under the name the node readers' callers use.
inline pugi::xml_parse_result load_document_file(const std::string& path, pugi::xml_document& document)
{
    return load_xml_file(path, document);
}
// Two-blank indent, byte-order mark, the given encoding; the target is
// replaced only once the new content is fully written.
bool save_xml_file(const std::string& path, const pugi::xml_document& document, pugi::xml_encoding encoding);

pugi::xml_node find_element(const pugi::xml_node& start, const std::string& path);
// True and the value copied when both element and attribute exist.
bool attribute_text(const pugi::xml_node& document, const std::string& path, const std::string& name,
                    std::wstring& value);
// -1 when the element does not exist, else 1 when the attribute was removed
// and 0 when it was not there.
int remove_attribute(const pugi::xml_node& document, const std::string& path, const std::string& name);
pugi::xml_node append_element(pugi::xml_node element, const std::string& name);
void split_path(const std::string& path, std::vector<std::string>& steps);
// Follows existing children and appends missing ones; an empty step gives an
// empty result.
pugi::xml_node make_path(pugi::xml_node start, const std::string& path);
// Steps may carry an index in brackets ("item[3]"); enough elements are
// appended for each step to select one. Empty when a step is empty, is not a
// valid selection, or cannot be satisfied by appending.
pugi::xml_node make_indexed_path(pugi::xml_document& document, const std::string& path);
// Creates the element path when missing and sets the attribute (an existing
// one of that name is overwritten, never doubled).
void set_attribute_at(pugi::xml_node document, const std::string& path, const std::string& name,
                      const std::wstring& value);

// Registers an overlay file merged into the document at document_path every
// time a PugiXmlNodeReader loads it.
void add_overlay(const std::string& document_path, const std::string& overlay_path);
const std::vector<std::string>& overlays_for(const std::string& document_path);
// Merges an overlay element into base: an element found at the same path has
// its attributes replaced, "#prev_value#" in an overlay value standing for
// the value it replaces; a missing element, or one whose name is empty or
// ends with '.', is appended as a copy.
void merge_overlay(pugi::xml_node base, const pugi::xml_node& overlay, const std::string& path);

} // namespace orvel::kiln::xml
