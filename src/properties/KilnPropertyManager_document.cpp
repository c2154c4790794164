// The document the property file holds, built from the registry: the
// elements the node paths name, laid out and escaped as pugixml saves a
// document indented by two blanks with a byte-order mark (names that are
// not XML names escaped, xml_name_of), written straight into the text
// without building a pugixml document first.

#include "properties/KilnPropertyManager.h"

#include <array>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyFileText.h"

namespace orvel::kiln {
namespace {

// One piece of a node path, in the path's own storage: "item.00012" is the
// list item name "item." and the number 12; any other piece is itself with
// the number 0 (property_path_pieces, without the copies).
struct PathPiece
{
    std::string_view name;
    unsigned index = 0;
};

// False when a piece is empty.
bool split_path(std::string_view path, std::vector<PathPiece>& pieces, bool& indexed)
{
    pieces.clear();
    indexed = false;
    bool whole = true;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        PathPiece piece{
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)};
        whole = whole && !piece.name.empty();
        // A list item's last dot stands six from the end, before five
        // digits (which hold no dot): looked at there, not searched for.
        const size_t dot = piece.name.size() >= 6 ? piece.name.size() - 6 : std::string_view::npos;
        if (dot != std::string_view::npos && piece.name[dot] == '.') {
            unsigned number = 0;
            bool digits = true;
            for (size_t i = dot + 1; i < piece.name.size(); ++i) {
                const char c = piece.name[i];
                digits = digits && c >= '0' && c <= '9';
                number = number * 10 + unsigned(c - '0');
            }
            if (digits && number >= 1) {
                piece.name = piece.name.substr(0, dot + 1);
                piece.index = number;
                indexed = true;
            }
        }
        pieces.push_back(piece);
        if (end == std::string_view::npos)
            return whole;
        start = end + 1;
    }
}

// What an attribute value's byte becomes in the text: itself (0), or the
// escape written in its place.
constexpr std::array<unsigned char, 256> kEscaped = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 1; b < 32; ++b)
        table[b] = 1;
    table['&'] = table['<'] = table['"'] = 1;
    return table;
}();

void append_escaped(std::string& out, std::string_view text)
{
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!kEscaped[c])
            continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default: {
            const char code[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
            out.append(code, sizeof code);
        }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}

bool is_ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The text in UTF-8 up to its first 0 (the saved document holds C
// strings), an empty name as the saved document writes it.
void append_utf8_general(std::string& out, std::string_view ansi, bool escape)
{
    ansi = ansi.substr(0, ansi.find('\0'));
    if (!is_ascii(ansi)) {
        const std::string utf8 = utf8_of_ansi(std::string(ansi));
        if (escape)
            append_escaped(out, utf8);
        else
            out += utf8;
    } else if (escape) {
        append_escaped(out, ansi);
    } else {
        out.append(ansi);
    }
}

// What a byte of a value or a name is to the fast writes: kCare marks the
// bytes of a value that take the general path (a 0 ends the text, bytes
// from 0x80 are converted) and kEscape those written as an escape; kFirst
// and kNext the ASCII characters of an XML name that stand as they are at
// its start and after it.
enum TextByte : unsigned char
{
    kCare = 1,
    kEscape = 2,
    kFirst = 4,
    kNext = 8,
    kUnderscore = 16,
};
constexpr std::array<unsigned char, 256> kTextBytes = [] {
    std::array<unsigned char, 256> table{};
    table[0] = kCare;
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = kCare;
    for (int b = 0; b < 0x100; ++b)
        if (kEscaped[b])
            table[b] |= kEscape;
    for (int b = 'a'; b <= 'z'; ++b)
        table[b] |= kFirst | kNext;
    for (int b = 'A'; b <= 'Z'; ++b)
        table[b] |= kFirst | kNext;
    for (int b = '0'; b <= '9'; ++b)
        table[b] |= kNext;
    table['_'] |= kFirst | kNext | kUnderscore;
    table['-'] |= kNext;
    table['.'] |= kNext;
    return table;
}();

// The document's bytes written through a cursor into the string's own
// storage: a piece makes room for its largest form once, instead of each
// append checking the room and ending the string anew.
class TextOut
{
public:
    // Room for about `expected` bytes from the start.
    TextOut(std::string& out, size_t expected) : out_(out) { out_.resize(expected); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    // At least `bytes` of room at the cursor; the piece written there is
    // kept by advance().
    char* room(size_t bytes)
    {
        if (out_.size() - used_ < bytes)
            out_.resize(std::max(out_.size() * 2, used_ + bytes + 4096));
        return out_.data() + used_;
    }
    void advance(const char* to) { used_ = size_t(to - out_.data()); }
    void put(std::string_view text)
    {
        char* to = room(text.size());
        std::memcpy(to, text.data(), text.size());
        advance(to + text.size());
    }
    // The string holds what was written, and only that.
    void finish() { out_.resize(used_); }

private:
    std::string& out_;
    size_t used_ = 0;
};

// A value as append_utf8_general writes it with escapes: the common value,
// ASCII without a 0, is scanned once and written as it stands or escaped,
// without the search for the 0 and the test for a conversion. The scans
// stop at the first byte that matters: a loop over the whole text is made
// into vector code that costs more than it saves on texts this short.
void put_value(TextOut& out, std::string_view ansi)
{
    const auto* at = reinterpret_cast<const unsigned char*>(ansi.data());
    const auto* const end = at + ansi.size();
    while (at != end && !(kTextBytes[*at] & (kCare | kEscape)))
        ++at;
    if (at == end) {
        out.put(ansi);
        return;
    }
    while (at != end && !(kTextBytes[*at] & kCare))
        ++at;
    std::string text;
    if (at != end)
        append_utf8_general(text, ansi, true);
    else
        append_escaped(text, ansi);
    out.put(text);
}

// An empty name as the saved document writes it; any other as an XML name
// the reader takes back (xml_name_of): "1_place" or "my prop" written as
// they are would make the whole file unreadable, and its save be refused.
void append_name_general(std::string& out, std::string_view ansi)
{
    ansi = ansi.substr(0, ansi.find('\0'));
    if (ansi.empty())
        out += ":anonymous";
    else if (xml_name_needs_escape(ansi))
        append_utf8_general(out, xml_name_of(ansi), false);
    else
        append_utf8_general(out, ansi, false);
}

// The same: a name of ASCII name characters that starts as an XML name and
// holds no "_x" (which xml_name_of escapes) is written as it stands, every
// other goes the general way.
void put_name(TextOut& out, std::string_view ansi)
{
    // Stops at the first byte that is not a name character (see put_value).
    const auto* at = reinterpret_cast<const unsigned char*>(ansi.data());
    const auto* const end = at + ansi.size();
    bool plain = at != end && (kTextBytes[*at] & kFirst);
    unsigned underscore = 0;
    for (; plain && at != end; ++at) {
        const unsigned byte = kTextBytes[*at];
        plain = byte & kNext;
        underscore |= byte & kUnderscore;
    }
    if (plain && (!underscore || ansi.find("_x") == std::string_view::npos)) {
        out.put(ansi);
    } else {
        std::string name;
        append_name_general(name, ansi);
        out.put(name);
    }
}

// Two blanks a level, and the text after them.
void put_indented(TextOut& out, size_t depth, std::string_view text)
{
    char* to = out.room(depth * 2 + text.size());
    std::memset(to, ' ', depth * 2);
    to += depth * 2;
    std::memcpy(to, text.data(), text.size());
    out.advance(to + text.size());
}

// The elements of the document in the order they are made: for each node in
// the registry's order, the element its path names, made with the empty
// parents and list items before it that it needs. Every element is made
// through here, and the children of a parent with one name are found by
// their number without scanning the parent's other children.
class DocumentTree
{
public:
    DocumentTree(size_t budget, size_t nodes) : budget_(budget)
    {
        elements_.reserve(2 * nodes + 16);
        elements_.push_back(Element{});
    }

    // The element of the node's path, or -1 when the node is not written.
    // The path's storage must stay while the tree lives: the element names
    // are kept as pieces of it.
    int element_of(std::string_view path)
    {
        bool indexed = false;
        const bool whole = split_path(path, pieces_, indexed);
        const bool dotted = path.find('.') != std::string_view::npos;
        if (dotted && !whole)
            return -1;
        if (recent_.size() < pieces_.size())
            recent_.resize(pieces_.size());
        int at = 0;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const std::string_view name = pieces_[i].name;
            if (indexed) {
                at = nth_recent(i, at, name, pieces_[i].index ? pieces_[i].index : 1);
                continue;
            }
            // An empty piece ends the walk; what was made for the pieces
            // before it stays, empty.
            if (name.empty())
                return -1;
            at = i + 1 < pieces_.size() ? nth_recent(i, at, name, 1) : make(at, name);
        }
        return at;
    }

    // The node's properties go on the element, after those of any node
    // whose path named it before.
    void add_node(int element, const properties::Properties* node)
    {
        Element& e = elements_[size_t(element)];
        const int group = int(groups_.size());
        if (groups_.empty())
            groups_.reserve(elements_.capacity() / 2);
        groups_.push_back({node, -1});
        if (e.last_group < 0)
            e.first_group = group;
        else
            groups_[size_t(e.last_group)].next = group;
        e.last_group = group;
    }

    // Replaces the text with the document; `expected` is about its size.
    void write(std::string& text, size_t expected) const
    {
        TextOut out(text, expected);
        out.put("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n");
        // Depth first, each entry an element and its depth.
        std::vector<std::pair<int, int>> stack;
        for (int child = elements_[0].last_child; child >= 0; child = elements_[size_t(child)].previous)
            stack.push_back({child, 0});
        std::vector<int> open;
        while (!stack.empty() || !open.empty()) {
            // Elements whose children are all written are closed first.
            const int next_depth = stack.empty() ? -1 : stack.back().second;
            while (!open.empty() && int(open.size()) - 1 >= next_depth) {
                const int closing = open.back();
                open.pop_back();
                put_indented(out, open.size(), "</");
                put_name(out, elements_[size_t(closing)].name);
                out.put(">\n");
            }
            if (stack.empty())
                break;
            const auto [index, depth] = stack.back();
            stack.pop_back();
            const Element& e = elements_[size_t(index)];
            put_indented(out, size_t(depth), "<");
            put_name(out, e.name);
            for (int group = e.first_group; group >= 0; group = groups_[size_t(group)].next)
                for (properties::Property* property : groups_[size_t(group)].node->properties_in_order()) {
                    if (property->is_transient() || property->inherits_persistent())
                        continue;
                    out.put(" ");
                    put_name(out, property->name());
                    out.put("=\"");
                    put_value(out, property->value());
                    out.put("\"");
                }
            if (e.last_child < 0) {
                out.put(" />\n");
                continue;
            }
            out.put(">\n");
            open.push_back(index);
            for (int child = e.last_child; child >= 0; child = elements_[size_t(child)].previous)
                stack.push_back({child, depth + 1});
        }
        out.finish();
    }

private:
    struct Element
    {
        // The element's name in the ANSI code page; the root has none.
        std::string_view name;
        int last_child = -1;
        // The sibling made before this one.
        int previous = -1;
        // The nodes whose properties the element holds, a list in groups_.
        int first_group = -1;
        int last_group = -1;
    };
    struct Group
    {
        const properties::Properties* node;
        int next;
    };
    // The children of a parent with one name, in the order made: the first
    // one, and the later ones in a list of their own.
    struct Named
    {
        int first = -1;
        int more = -1;
    };

    int make(int parent, std::string_view name)
    {
        // List items of huge numbers (a node "list/item.99999" in many lists)
        // would each bring tens of thousands of empty elements; a document
        // far beyond what its nodes need is refused instead of filling memory.
        if (budget_ == 0)
            throw std::length_error("too many empty list elements");
        --budget_;
        Element e;
        e.name = name;
        Element& p = elements_[size_t(parent)];
        e.previous = p.last_child;
        const int index = int(elements_.size());
        elements_.push_back(e);
        elements_[size_t(parent)].last_child = index;
        Named& named = index_.find_or_add(parent, name, elements_);
        if (named.first < 0) {
            named.first = index;
        } else {
            if (named.more < 0) {
                named.more = int(more_.size());
                more_.emplace_back();
            }
            more_[size_t(named.more)].push_back(index);
        }
        return index;
    }
    // nth, answered from the last request at the same depth when it was the
    // same: the registry's order makes neighbouring paths share their
    // leading pieces, and the n-th child of a name, once made, stays.
    int nth_recent(size_t depth, int parent, std::string_view name, unsigned n)
    {
        Recent& recent = recent_[depth];
        if (recent.element >= 0 && recent.parent == parent && recent.n == n && recent.name == name)
            return recent.element;
        const int element = nth(parent, name, n);
        recent = {parent, name, n, element};
        return element;
    }
    // The n-th (from 1) child of the name, making empty ones up to it.
    int nth(int parent, std::string_view name, unsigned n)
    {
        for (;;) {
            const Named* named = index_.find(parent, name, elements_);
            size_t count = 0;
            if (named && named->first >= 0)
                count = 1 + (named->more >= 0 ? more_[size_t(named->more)].size() : 0);
            if (count >= n)
                return n == 1 ? named->first : more_[size_t(named->more)][n - 2];
            make(parent, name);
        }
    }

    // Open addressing on (parent, name), grown at half full.
    // Open addressing on (parent, name), grown at half full. A slot keeps
    // the hash and the first child of the name, whose element holds the name.
    class Index
    {
    public:
        const Named* find(int parent, std::string_view name, const std::vector<Element>& elements) const
        {
            if (slots_.empty())
                return nullptr;
            const size_t h = hash(parent, name);
            for (size_t at = h & mask_;; at = (at + 1) & mask_) {
                const Slot& slot = slots_[at];
                if (slot.parent < 0)
                    return nullptr;
                if (slot.hash == uint32_t(h) && slot.parent == parent &&
                    elements[size_t(slot.named.first)].name == name)
                    return &slot.named;
            }
        }
        // A new entry has no first child yet: the caller gives it one at once.
        Named& find_or_add(int parent, std::string_view name, const std::vector<Element>& elements)
        {
            if ((used_ + 1) * 2 > slots_.size())
                grow();
            const size_t h = hash(parent, name);
            for (size_t at = h & mask_;; at = (at + 1) & mask_) {
                Slot& slot = slots_[at];
                if (slot.parent < 0) {
                    slot.hash = uint32_t(h);
                    slot.parent = parent;
                    ++used_;
                    return slot.named;
                }
                if (slot.hash == uint32_t(h) && slot.parent == parent &&
                    elements[size_t(slot.named.first)].name == name)
                    return slot.named;
            }
        }

    private:
        struct Slot
        {
            uint32_t hash = 0;
            int parent = -1;
            Named named;
        };
        static size_t hash(int parent, std::string_view name)
        {
            // FNV-1a over the name, mixed with the parent.
            uint64_t h = 1469598103934665603ull ^ uint64_t(uint32_t(parent)) * 0x9E3779B97F4A7C15ull;
            for (char c : name)
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return size_t(h ^ (h >> 29));
        }
        void grow()
        {
            std::vector<Slot> old;
            old.swap(slots_);
            slots_.resize(old.empty() ? 1024 : old.size() * 2);
            mask_ = slots_.size() - 1;
            for (const Slot& slot : old)
                if (slot.parent >= 0)
                    for (size_t at = slot.hash & mask_;; at = (at + 1) & mask_)
                        if (slots_[at].parent < 0) {
                            slots_[at] = slot;
                            break;
                        }
        }

        std::vector<Slot> slots_;
        size_t mask_ = 0;
        size_t used_ = 0;
    };

    struct Recent
    {
        int parent = -1;
        std::string_view name;
        unsigned n = 0;
        int element = -1;
    };

    std::vector<Element> elements_;
    std::vector<Recent> recent_;
    std::vector<Group> groups_;
    std::vector<std::vector<int>> more_;
    Index index_;
    std::vector<PathPiece> pieces_;
    size_t budget_ = 0;
};

} // namespace

std::string KilnPropertyManager::document_text() const
{
    DocumentTree tree(1000000 + 64 * registry_unlocked().size(), registry_unlocked().size());
    size_t bytes = 64;
    // The nodes and their paths lie all over memory: those of the entry a
    // few places ahead are fetched while this one is read.
    const auto& registry = registry_unlocked();
    auto ahead = registry.begin();
    for (int i = 0; i < 4 && ahead != registry.end(); ++i)
        ++ahead;
    for (const auto& [path, node] : registry) {
        if (ahead != registry.end()) {
            __builtin_prefetch(ahead->second.get());
            __builtin_prefetch(ahead->first.data());
            ++ahead;
        }
        if (node->is_transient() || node->properties_in_order().empty())
            continue;
        const int element = tree.element_of(path);
        if (element < 0)
            continue;
        tree.add_node(element, node.get());
        bytes += path.size() * 2 + 64;
    }
    std::string text;
    tree.write(text, bytes);
    return text;
}

} // namespace orvel::kiln
