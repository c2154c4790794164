/*
 * Loads, saves, searches, edits and merges pugixml documents. Names and paths arrive as ANSI text
 * and are converted to the document's UTF-8 before each lookup; attribute values cross the border
 * as wide text. Loading hands the file's bytes to the document, which then owns them. Overlays are
 * registered by document path in one table, looked up by the loader's caller and merged element by
 * element, matched by their path from the root.
 */
#include "orvel_kiln/XmlDocumentOps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "kiln/base/PakFile.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/XmlSaveFile.h"
#include "orvel_kiln/XmlText.h"

namespace orvel::kiln::xml {
namespace {

// In an overlay's attribute this marker stands for the value the attribute had before: "a"
// overlaid with "#prev_value# b" gives "a b".
constexpr const char* kPrevValue = "#prev_value#";
// Deeper overlay elements are not merged: the merge recurses per level.
constexpr int kMaxMergeDepth = 256;

// Narrow ANSI names and paths as the document stores them.
std::string utf8_of(const std::string& ansi)
{
    return to_utf8(orvel::to_wide(ansi));
}

std::map<std::string, std::vector<std::string>>& overlay_table()
{
    // Created on first use, so overlays can be registered even while other files' globals are
    // being constructed.
    static std::map<std::string, std::vector<std::string>> table;
    return table;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the marker
    // itself is not expanded again. The text to replace must not be empty, or the loop would never
    // end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void merge_attributes(pugi::xml_node target, const pugi::xml_node& overlay)
{
    for (pugi::xml_attribute attribute : overlay.attributes()) {
        pugi::xml_attribute old = target.attribute(attribute.name());
        if (!old)
            old = target.append_attribute(attribute.name());
        // The new text is complete before set_value overwrites the old one it is built from. For
        // an attribute just appended the old value is empty, so the marker vanishes.
        old.set_value(replace_all(attribute.value(), kPrevValue, old.value()).c_str());
    }
}

void copy_element(pugi::xml_node target, const pugi::xml_node& overlay, int depth)
{
    target.set_value(overlay.value());
    // Attributes go through the merge rather than a plain copy, so that no marker is left in the
    // document.
    merge_attributes(target, overlay);
    // An element at the depth limit keeps its attributes but loses its children.
    if (depth >= kMaxMergeDepth)
        return;
    for (pugi::xml_node child : overlay.children()) {
        if (child.type() == pugi::node_element)
            copy_element(target.append_child(child.name()), child, depth + 1);
        else
            target.append_copy(child);
    }
}

// Merges one overlay element and, recursively, its child elements. The target is searched from the
// root by its full path, so `path` must be the path of `base`; `base` itself only receives what
// has to be appended. Of several elements with the same path, the first one found is the target.
void merge_at(pugi::xml_node base, const pugi::xml_node& overlay, const std::string& path,
              std::set<pugi::xml_node_struct*>& made, int depth)
{
    if (depth >= kMaxMergeDepth)
        return;
    std::string name = overlay.name();
    std::string here = path.empty() ? name : path + "/" + name;
    pugi::xml_node target;
    // An element whose name is empty or ends in a dot is never looked up, so it is appended each
    // time.
    if (!name.empty() && name.back() != '.')
        target = base.root().first_element_by_path(here.c_str(), '/');
    if (!target) {
        target = base.append_child(name.c_str());
        made.insert(target.internal_object());
        copy_element(target, overlay, depth);
        return;
    }
    // An element that this merge appended already has its overlay attributes. A further overlay
    // element with the same path leaves them alone and merges only its children.
    if (!made.count(target.internal_object()))
        merge_attributes(target, overlay);
    for (pugi::xml_node child : overlay.children())
        if (child.type() == pugi::node_element)
            merge_at(target, child, here, made, depth + 1);
}

} // namespace

pugi::xml_parse_result load_xml_file(const std::string& path, pugi::xml_document& document,
                                     const XmlBytesInspector& inspect)
{
    pugi::xml_parse_result result;
    // Tells a missing file from one that cannot be opened: PugiXmlNodeReader::load accepts the
    // first as an empty document and throws for the second.
    if (!Kiln::pak_file_exists(path.c_str())) {
        result.status = pugi::status_file_not_found;
        return result;
    }
    Kiln::PakFileHandle* file = Kiln::pak_file_open(path.c_str(), "r");
    if (!file) {
        result.status = pugi::status_io_error;
        return result;
    }
    // The bytes go into one block of pugixml's own memory, sized by the
    // file's length where it tells it, which the document then parses in
    // place and keeps: no copy, and no growing buffer that the system must
    // map afresh at each step. A file longer than it told is read on.
    const auto allocate = pugi::get_memory_allocation_function();
    const auto deallocate = pugi::get_memory_deallocation_function();
    size_t capacity = 64 * 1024;
    if (Kiln::pak_file_seek(file, 0, SEEK_END) == 0) {
        const int32_t length = Kiln::pak_file_tell(file);
        // The spare byte lets the end be noticed without enlarging the block. A file of 1000 bytes
        // gets 1001: the first read brings 1000, the second asks for 1 and gets 0. It also keeps
        // the block of an empty file from having size 0.
        if (length >= 0)
            capacity = size_t(length) + 1;
    }
    Kiln::pak_file_seek(file, 0, SEEK_SET);
    char* bytes = static_cast<char*>(allocate(capacity));
    size_t size = 0;
    for (;;) {
        // Catches a failed first allocation as well as a failed enlargement below, which has
        // already released the old block.
        if (!bytes) {
            Kiln::pak_file_close(file);
            result.status = pugi::status_out_of_memory;
            return result;
        }
        // The read takes an int, hence the limit of 1 GiB per call. The request is at least 1,
        // because a full block is doubled before the loop comes round.
        const int want = int(std::min<size_t>(capacity - size, size_t(1) << 30));
        const int read = Kiln::pak_file_read(bytes + size, 1, want, file);
        if (read <= 0)
            break;
        size += size_t(read);
        if (size == capacity) {
            char* larger = static_cast<char*>(allocate(capacity * 2));
            if (larger)
                std::memcpy(larger, bytes, size);
            deallocate(bytes);
            bytes = larger;
            capacity *= 2;
        }
    }
    Kiln::pak_file_close(file);
    // Must come before the parse, which works in place and alters these bytes.
    if (inspect)
        inspect(bytes, size);
    // The document takes the block over, even when parsing fails, and releases it with pugixml's
    // deallocation function. It must therefore come from the matching allocation function and not
    // be freed here.
    return document.load_buffer_inplace_own(bytes, size, pugi::parse_default, pugi::encoding_auto);
}

bool save_xml_file(const std::string& path, const pugi::xml_document& document, pugi::xml_encoding encoding)
{
    // The whole text is produced in memory first, so the file is replaced only with a finished
    // document.
    std::ostringstream stream;
    document.save(stream, "  ", pugi::format_indent | pugi::format_write_bom, encoding);
    return save_file_atomically(path, stream.str());
}

pugi::xml_node find_element(const pugi::xml_node& start, const std::string& path)
{
    return start.first_element_by_path(utf8_of(slashed(path)).c_str(), '/');
}

bool attribute_text(const pugi::xml_node& document, const std::string& path, const std::string& name,
                    std::wstring& value)
{
    // A missing element gives an empty handle whose attribute is empty too, so one test covers
    // both cases. `value` is untouched when the result is false.
    pugi::xml_attribute attribute = find_element(document, path).attribute(utf8_of(name).c_str());
    if (!attribute)
        return false;
    value = from_utf8(attribute.value());
    return true;
}

// Returns 1 when the attribute was removed, 0 when the element has none of that name, and -1 when
// there is no such element.
int remove_attribute(const pugi::xml_node& document, const std::string& path, const std::string& name)
{
    pugi::xml_node element = find_element(document, path);
    if (!element)
        return -1;
    return element.remove_attribute(utf8_of(name).c_str()) ? 1 : 0;
}

pugi::xml_node append_element(pugi::xml_node element, const std::string& name)
{
    return element.append_child(utf8_of(name).c_str());
}

// Empty steps are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty step. The
// two path makers below rely on this to refuse such paths.
void split_path(const std::string& path, std::vector<std::string>& steps)
{
    steps.clear();
    std::string text = slashed(path);
    size_t start = 0;
    for (;;) {
        size_t slash = text.find('/', start);
        steps.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return;
        start = slash + 1;
    }
}

// Follows the first child of each name and appends those that are missing. An empty step gives an
// empty node, but elements appended for earlier steps stay.
pugi::xml_node make_path(pugi::xml_node start, const std::string& path)
{
    std::vector<std::string> steps;
    split_path(path, steps);
    pugi::xml_node node = start;
    for (const auto& step : steps) {
        if (step.empty())
            return pugi::xml_node();
        std::string name = utf8_of(step);
        pugi::xml_node child = node.child(name.c_str());
        node = child ? child : node.append_child(name.c_str());
    }
    return node;
}

// Like make_path, but steps may carry an XPath index. The selection grows by one step per round
// and is evaluated from the document, while missing elements are appended to the node reached in
// the round before.
pugi::xml_node make_indexed_path(pugi::xml_document& document, const std::string& path)
{
    std::vector<std::string> steps;
    split_path(path, steps);
    pugi::xml_node reached = document;
    std::string selection;
    for (const auto& step : steps) {
        if (step.empty())
            return pugi::xml_node();
        if (!selection.empty())
            selection += '/';
        selection += utf8_of(step);
        size_t bracket = step.find('[');
        std::string name = utf8_of(step.substr(0, bracket));
        // Appending can satisfy a plain index only; anything else gets one
        // try, so a selection that never matches cannot loop for ever.
        long appends_left = 1;
        if (bracket != std::string::npos) {
            std::string index = step.substr(bracket + 1, step.find(']', bracket) - bracket - 1);
            // At most five digits are accepted, so the conversion cannot overflow. An index of 0
            // allows no appends, and as XPath counts from 1 it matches nothing.
            if (!index.empty() && index.size() < 6 && std::all_of(index.begin(), index.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                appends_left = std::stol(index);
        }
        try {
            pugi::xpath_node found;
            // Selects first and appends only on a miss. For "b[3]" with one "b" present, two
            // appends of the three allowed make it match.
            while (!(found = document.select_node(selection.c_str())) && appends_left-- > 0)
                reached.append_child(name.c_str());
            // A step can also match an attribute, which has no node to continue from.
            if (!found.node())
                return pugi::xml_node();
            reached = found.node();
        } catch (const pugi::xpath_exception&) {
            return pugi::xml_node();
        }
    }
    // A path such as "." selects the document itself, which does not count as a reached element.
    return reached == document ? pugi::xml_node() : reached;
}

void set_attribute_at(pugi::xml_node document, const std::string& path, const std::string& name,
                      const std::wstring& value)
{
    // The search comes before make_path because it tries every branch. If only the second of two
    // "a" elements has a "b", the search for "a/b" finds it, whereas make_path would add another
    // "b" to the first "a".
    pugi::xml_node element = find_element(document, path);
    if (!element)
        element = make_path(document, path);
    if (!element)
        return;
    std::string attribute_name = utf8_of(name);
    pugi::xml_attribute attribute = element.attribute(attribute_name.c_str());
    if (!attribute)
        attribute = element.append_attribute(attribute_name.c_str());
    attribute.set_value(to_utf8(value).c_str());
}

void add_overlay(const std::string& document_path, const std::string& overlay_path)
{
    // The same overlay registered twice is kept, and merged, twice.
    overlay_table()[slashed(document_path)].push_back(overlay_path);
}

const std::vector<std::string>& overlays_for(const std::string& document_path)
{
    static const std::vector<std::string> none;
    auto& table = overlay_table();
    auto it = table.find(slashed(document_path));
    // Returns a reference into the table, so no overlay may be added for the same document while a
    // caller walks the list.
    return it == table.end() ? none : it->second;
}

void merge_overlay(pugi::xml_node base, const pugi::xml_node& overlay, const std::string& path)
{
    // Starts empty for each call: what one call appended is ordinary base content to the next, and
    // its attributes can be overlaid.
    std::set<pugi::xml_node_struct*> made;
    merge_at(base, overlay, path, made, 0);
}

} // namespace orvel::kiln::xml
