#include "properties/KilnPropertyManager.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "kiln/base/PakFile.h"
#include "orvel_kiln/PugiXmlNodeReader.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "properties/ParsedPropertyFile.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyFileText.h"

namespace orvel::kiln {
namespace {

// The numbers of list items by the path of their stem ("screen/item."),
// counted over the whole file. The items of a list mostly come one after
// another, so the last stem counted is tried before the map.
class ListNumbers
{
public:
    unsigned next(const std::string& stem)
    {
        if (!last_ || stem != last_stem_) {
            last_ = &numbers_[stem];
            last_stem_ = stem;
        }
        return ++*last_;
    }

private:
    std::map<std::string, unsigned> numbers_;
    // Map entries stay where they are while the map grows.
    unsigned* last_ = nullptr;
    std::string last_stem_;
};

// A node read from the file, with its properties still outside it: this
// many from this place on in the file's one list of properties.
struct FileNode
{
    boost::shared_ptr<properties::Properties> node;
    size_t first = 0;
    size_t count = 0;
};

struct Pending
{
    pugi::xml_node element;
    // The parent's path is this long a start of the path being built.
    size_t parent_length = 0;
    int depth = 0;
};

// True for a file that holds no element, only white space, its declaration,
// comments or processing instructions: what a save of a manager without a
// node that has properties writes, and an empty file. The XML reader
// refuses such a document; it reads as a file without nodes.
bool holds_no_element(const char* file)
{
    Kiln::PakFileHandle* handle = Kiln::pak_file_open(file, "r");
    if (!handle)
        return false;
    std::string bytes;
    char chunk[4096];
    for (int read; (read = Kiln::pak_file_read(chunk, 1, sizeof chunk, handle)) > 0;)
        bytes.append(chunk, static_cast<size_t>(read));
    Kiln::pak_file_close(handle);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_fragment | pugi::parse_declaration |
                             pugi::parse_comments | pugi::parse_pi;
    if (!document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto))
        return false;
    // Text outside any element, or bytes the parser stopped at (it ends at
    // a zero), are damage, not an empty file.
    bool markup = false;
    for (pugi::xml_node child : document.children()) {
        const pugi::xml_node_type type = child.type();
        if (type != pugi::node_declaration && type != pugi::node_comment && type != pugi::node_pi)
            return false;
        markup = true;
    }
    return markup;
}

// The paths of the nodes made so far, so that the first element of a path
// makes its node: open addressing on the nodes' own names, no copies.
class KnownPaths
{
public:
    explicit KnownPaths(const std::vector<FileNode>& nodes) : nodes_(nodes) {}

    bool contains(std::string_view path, size_t hash) const
    {
        if (slots_.empty())
            return false;
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0)
                return false;
            if (slot.hash == uint32_t(hash) && nodes_[slot.entry - 1].node->name() == path)
                return true;
        }
    }
    // The node of this index in the list was made for a path not known yet,
    // whose hash is given.
    void add(size_t index, size_t hash)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        place({uint32_t(hash), uint32_t(index + 1)});
        ++count_;
    }

private:
    struct Slot
    {
        uint32_t hash = 0;
        // Index + 1 in the node list; 0 is free.
        uint32_t entry = 0;
    };
    void place(Slot slot)
    {
        size_t at = slot.hash & mask_;
        while (slots_[at].entry != 0)
            at = (at + 1) & mask_;
        slots_[at] = slot;
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old)
            if (slot.entry != 0)
                place(slot);
    }

    const std::vector<FileNode>& nodes_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// Any name of the document in the tree's text: converted from UTF-8, with
// the escapes of names that are not XML names undone (xml_name_of).
std::string name_in_tree_general(const char* name)
{
    return std::strstr(name, "_x") ? name_of_xml_name(ansi_of_utf8(name)) : ansi_of_utf8(name);
}

// The length of a document name that reads as it stands: ASCII (no
// conversion) without "_x" (no escape to undo); npos for any other name.
size_t plain_name_length(const char* name)
{
    const char* at = name;
    for (; *at; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c >= 0x80 || (c == '_' && at[1] == 'x'))
            return std::string::npos;
    }
    return size_t(at - name);
}

// A name of the document appended to a path in the tree's text, with the
// escapes of names that are not XML names undone (xml_name_of).
void append_document_name(std::string& path, const char* name)
{
    if (const size_t length = plain_name_length(name); length != std::string::npos)
        path.append(name, length);
    else
        path += name_in_tree_general(name);
}

std::string name_in_tree(const char* name)
{
    const size_t length = plain_name_length(name);
    return length != std::string::npos ? std::string(name, length) : name_in_tree_general(name);
}

// Reads the file into the reader as a property file: false for one
// without any element (it has no nodes); a malformed one throws.
bool read_document(xml::PugiXmlNodeReader& reader, const char* file,
                   const xml::XmlBytesInspector& inspect = {})
{
    try {
        reader.load(file, inspect);
    } catch (const std::runtime_error&) {
        if (holds_no_element(file))
            return false;
        throw;
    }
    return true;
}

[[noreturn]] void throw_too_deep(const char* file)
{
    throw std::runtime_error("Error loading " + std::string(file) + ": elements nested deeper than " +
                             std::to_string(KilnPropertyManager::kMaxDepth));
}

// Stops at the first element, in document order, nested deeper than a
// property file may be.
class DepthCheck : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node& node) override
    {
        // The walk counts the document's children as depth 0, the load as 1.
        if (depth() + 1 > KilnPropertyManager::kMaxDepth && node.type() == pugi::node_element) {
            too_deep = true;
            return false;
        }
        return true;
    }

    bool too_deep = false;
};

} // namespace

KilnPropertyManager::~KilnPropertyManager()
{
    save();
}

void KilnPropertyManager::check_file(const char* file)
{
    xml::PugiXmlNodeReader reader;
    if (!read_document(reader, file))
        return;
    // Only elements have children, so a node's depth in the tree is its
    // element depth. The document's own walk visits every node with its
    // depth, without a call into the library for each step.
    DepthCheck check;
    reader.document().traverse(check);
    if (check.too_deep)
        throw_too_deep(file);
}

void KilnPropertyManager::load_file(const char* file)
{
    parsed_.reset();
    xml::PugiXmlNodeReader reader;
    bool alike = false;
    bool spaced_empty_tags = false;
    // Every property is an attribute, every node an element with one, so
    // the file's '=' and '<' bound their numbers (comments and texts only
    // add to the bounds): the lists below are made once at about their
    // size rather than grown, which at a large file's size maps fresh
    // memory at every doubling (a bound beyond the need is never touched).
    size_t equals = 0;
    size_t opens = 0;
    const xml::XmlBytesInspector inspect = [&](const char* bytes, size_t size) {
        equals = size_t(std::count(bytes, bytes + size, '='));
        opens = size_t(std::count(bytes, bytes + size, '<'));
        if (keep_parsed_)
            alike = ParsedPropertyFile::reads_alike(bytes, size, spaced_empty_tags);
        };
    if (!read_document(reader, file, inspect))
        return;

    // The whole file is read before the first node joins the manager, so a
    // file that fails half-way adds nothing.
    std::vector<FileNode> nodes;
    std::vector<boost::shared_ptr<properties::Property>> properties;
    nodes.reserve(opens);
    properties.reserve(equals);
    KnownPaths known(nodes);
    ListNumbers numbers;
    std::vector<Pending> stack;
    for (pugi::xml_node child = reader.document().last_child(); child; child = child.previous_sibling())
        if (child.type() == pugi::node_element)
            stack.push_back({child, 0, 1});
    // Depth first: the path of the element before holds its parent's path
    // at its start.
    std::string path;
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        if (at.depth > kMaxDepth)
            throw_too_deep(file);
        path.resize(at.parent_length);
        if (!path.empty())
            path += '/';
        append_document_name(path, at.element.name());
        if (!path.empty() && path.back() == '.')
            append_list_number(path, numbers.next(path));
        pugi::xml_attribute attribute = at.element.first_attribute();
        const size_t hash = attribute ? std::hash<std::string_view>()(path) : 0;
        if (attribute && !known.contains(path, hash)) {
            FileNode node{boost::make_shared<properties::Properties>(path), properties.size(), 0};
            for (; attribute; attribute = attribute.next_attribute())
                properties.push_back(boost::make_shared<properties::Property>(
                    name_in_tree(attribute.name()), ansi_of_utf8(attribute.value())));
            node.count = properties.size() - node.first;
            nodes.push_back(std::move(node));
            known.add(nodes.size() - 1, hash);
        }
        for (pugi::xml_node child = at.element.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element)
                stack.push_back({child, path.size(), at.depth + 1});
    }
    // Registered first and then filled, so that the manager's listeners hear
    // each node and then each of its properties, as with any other addition.
    // The lists hand their references over as they go: dropped at the end,
    // they would each touch every node and property once more.
    for (FileNode& node : nodes) {
        add_properties(node.node);
        for (size_t i = node.first; i < node.first + node.count; ++i)
            node.node->add_property(std::move(properties[i]));
        node.node.reset();
    }
    // The nodes hold copies of the texts: the document is the file's alone.
    if (alike && xml::overlays_for(file).empty())
        parsed_ =
            boost::make_shared<const ParsedPropertyFile>(std::move(reader.document()), spaced_empty_tags);
}

bool property_path_pieces(const std::string& path, std::vector<PropertyPathPiece>& pieces, bool& indexed)
{
    pieces.clear();
    indexed = false;
    bool has_empty = false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        PropertyPathPiece piece;
        piece.name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        has_empty = has_empty || piece.name.empty();
        const size_t dot = piece.name.rfind('.');
        if (dot != std::string::npos && piece.name.size() - dot - 1 == 5) {
            unsigned number = 0;
            bool digits = true;
            for (size_t i = dot + 1; i < piece.name.size(); ++i) {
                const char c = piece.name[i];
                digits = digits && c >= '0' && c <= '9';
                number = number * 10 + unsigned(c - '0');
            }
            if (digits && number >= 1) {
                piece.name.resize(dot + 1);
                piece.index = number;
                indexed = true;
            }
        }
        pieces.push_back(std::move(piece));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return !has_empty;
}

} // namespace orvel::kiln
