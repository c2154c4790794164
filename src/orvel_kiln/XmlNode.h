#pragma once
// The engine's XML element tree: nodes with ANSI names, wide text and
// attributes, held by boost::shared_ptr so that a node found by a lookup
// stays valid while anyone holds it, also after its reader is reloaded.
// Used by one thread at a time. Lookups never throw: a missing node or
// attribute gives an empty pointer, null or false.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Kiln {
class XMLParser;
}

namespace orvel::kiln::xml {

// The order is the position in which the writer emits the attribute: the
// reader numbers a node's attributes in document order; an attribute added
// later gets the node's attribute count at that moment.
struct Attribute
{
    explicit Attribute(const std::string& name) : name(name) {}
    Attribute(const std::string& name, const std::wstring& value, int32_t order)
        : name(name), value(value), order(order)
    {
    }

    std::string name;
    std::wstring value;
    int32_t order = 0;
};

const std::string& attribute_name(const Attribute& attribute);
const std::wstring& attribute_value(const Attribute& attribute);
const wchar_t* attribute_text(const Attribute& attribute);
// Leading white space, an optional sign and as many digits as there are;
// 0 without digits; clamped to the 32-bit range.
int32_t attribute_as_int(const Attribute& attribute);
// A decimal number read as far as it goes (C locale), 0 without one.
float attribute_as_float(const Attribute& attribute);
// True exactly for "true"; "1" is false.
bool attribute_as_bool(const Attribute& attribute);
void set_attribute_value(Attribute& attribute, const std::wstring& value);
int32_t attribute_order(const Attribute& attribute);
bool attribute_order_less(const Attribute& left, const Attribute& right);

class Node;
using NodePtr = boost::shared_ptr<Node>;
using NodeList = std::list<NodePtr>;

class Node
{
public:
    Node() = default;
    explicit Node(const std::string& name) : name(name) {}

    // Exact, case-sensitive match; null when absent.
    Attribute* find_attribute(const std::string& attribute_name);
    void remove_attribute(const std::string& attribute_name);
    // Appends an empty child of that name.
    NodePtr add_child(const std::string& child_name);

    std::string name;
    // The last run of text read directly inside the element.
    std::wstring text;
    std::map<std::string, Attribute> attributes;
    NodeList children;
};

// Paths are element names joined by '/' ('\\' counts as '/'). Every step
// takes the first node of that exact name; an empty component (a leading or
// trailing '/') matches nothing.
NodePtr find_node(const NodeList& nodes, const std::string& path);
// Follows existing nodes for all but the last component and always appends
// a new node for the last; empty components are skipped. Empty when the path
// has no non-empty component.
NodePtr create_path(NodeList& nodes, const std::string& path);
void split_node_path(const std::string& path, std::vector<std::string>& components);
bool get_attribute_at_path(const NodeList& nodes, const std::string& path, const std::string& attribute_name,
                           std::wstring& value);
void remove_attribute_at_path(const NodeList& nodes, const std::string& path,
                              const std::string& attribute_name);
// Creates the path when missing; an existing attribute keeps its value.
NodePtr add_attribute_at_path(NodeList& nodes, const std::string& path, const std::string& attribute_name,
                              const std::wstring& value);
// Reads one element and its subtree; empty at an end element, the end of the
// file or an error. Text read directly inside parent replaces its text.
NodePtr read_node(Kiln::XMLParser& parser, Node* parent);

} // namespace orvel::kiln::xml
