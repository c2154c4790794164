#include "orvel_kiln/XmlNode.h"

#include <boost/make_shared.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "kiln/base/XMLParser.h"
#include "orvel_kiln/XmlNode_local.h"
#include "orvel_kiln/XmlText.h"

namespace orvel::kiln::xml {
namespace {

// Deeper documents end reading as if broken: the reader recurses per level.
constexpr int kMaxDepth = 256;

bool is_space(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

NodePtr first_named(const NodeList& nodes, const std::string& name)
{
    for (const auto& node : nodes)
        if (node && node->name == name)
            return node;
    return NodePtr();
}

} // namespace

namespace detail {
namespace {

// The plain ASCII case of parsed_to_narrow, inline, which is what nearly
// every name takes; other text goes to it. True when the name was plain ASCII.
bool narrow_into(const std::wstring& text, bool byte_input, std::string& out)
{
    out.resize(text.size());
    char* to = out.data();
    uint32_t high = 0;
    for (wchar_t c : text) {
        high |= static_cast<uint32_t>(c);
        *to++ = static_cast<char>(c & 0xFF);
    }
    if (high < 0x80)
        return true;
    if (!byte_input)
        parsed_to_narrow(text, false, out);
    return false;
}

// Numbers the attributes in document order; a repeated name keeps its entry
// and takes the later value and position. Names usually come in the order
// the tokenizer's map sorts them: each is tried against that map's next entry
// before searching it, and while all have been, an ASCII name is new and
// sorts last in the node's map too (a name narrowed through the code page
// keeps its place before it), so it goes in at the end with no search.
// The values are filled in only once every entry is made: a node's block and
// its attribute entries then lie side by side and, when the tree is freed,
// merge into one free block at once instead of each waiting for the
// allocator to sort it out on a later allocation.
void read_attributes(NodeReadState& state, Node& node)
{
    const auto& values = state.element.attributes;
    auto& attributes = node.attributes;
    auto value = values.begin();
    bool in_order = true;
    auto& pending = state.pending_values;
    pending.clear();
    for (const auto& wide_name : state.element.attribute_order) {
        if (value == values.end() || value->first != wide_name) {
            in_order = false;
            value = values.find(wide_name);
        }
        const bool ascii = narrow_into(wide_name, state.byte_input, state.name);
        auto order = static_cast<int32_t>(attributes.size());
        Attribute& attribute =
            (in_order && ascii) || attributes.empty() || attributes.rbegin()->first < state.name
                ? attributes
                      .emplace_hint(attributes.end(), std::piecewise_construct, std::forward_as_tuple(state.name),
                                    std::forward_as_tuple(state.name))
                      ->second
                : attributes.try_emplace(state.name, state.name).first->second;
        attribute.order = order;
        pending.emplace_back(&attribute, value != values.end() ? &value->second : nullptr);
        if (value != values.end())
            ++value;
    }
    for (auto [attribute, text] : pending) {
        if (text)
            parsed_to_wide(*text, state.byte_input, attribute->value);
        else
            attribute->value.clear();
    }
}

} // namespace

NodePtr read_node_at(NodeReadState& state, Node* parent, int depth)
{
    Kiln::ParsedXMLElement& element = state.element;
    while (!state.stop && state.parser.ReadNextElement(element)) {
        switch (element.type) {
        case Kiln::ParsedXMLElement::TYPE_TEXT:
            if (parent)
                parsed_to_wide(element.value, state.byte_input, parent->text);
            break;
        case Kiln::ParsedXMLElement::TYPE_END:
            return NodePtr();
        case Kiln::ParsedXMLElement::TYPE_START: {
            if (depth >= kMaxDepth) {
                state.stop = true;
                return NodePtr();
            }
            // Default-initialised: the members construct themselves, no zeroing first.
            auto node = boost::make_shared_noinit<Node>();
            narrow_into(element.value, state.byte_input, node->name);
            read_attributes(state, *node);
            // The element is done with: the children's elements reuse its storage.
            while (NodePtr child = read_node_at(state, node.get(), depth + 1))
                node->children.push_back(std::move(child));
            return node;
        }
        default:
            break;
        }
    }
    return NodePtr();
}

} // namespace detail

const std::string& attribute_name(const Attribute& attribute)
{
    return attribute.name;
}

const std::wstring& attribute_value(const Attribute& attribute)
{
    return attribute.value;
}

const wchar_t* attribute_text(const Attribute& attribute)
{
    return attribute.value.c_str();
}

int32_t attribute_as_int(const Attribute& attribute)
{
    const std::wstring& text = attribute.value;
    size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t{1} << 32);
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float attribute_as_float(const Attribute& attribute)
{
    const std::wstring& text = attribute.value;
    size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    std::string ascii;
    for (; i < text.size() && text[i] > 32 && text[i] < 127; ++i)
        ascii += static_cast<char>(text[i]);
    const char* begin = ascii.c_str();
    bool negative = false;
    if (*begin == '+' || *begin == '-')
        negative = *begin++ == '-';
    double value = 0;
    std::from_chars(begin, ascii.c_str() + ascii.size(), value);
    return static_cast<float>(negative ? -value : value);
}

bool attribute_as_bool(const Attribute& attribute)
{
    return attribute.value == L"true";
}

void set_attribute_value(Attribute& attribute, const std::wstring& value)
{
    attribute.value = value;
}

int32_t attribute_order(const Attribute& attribute)
{
    return attribute.order;
}

bool attribute_order_less(const Attribute& left, const Attribute& right)
{
    return left.order < right.order;
}

Attribute* Node::find_attribute(const std::string& attribute_name)
{
    auto it = attributes.find(attribute_name);
    return it == attributes.end() ? nullptr : &it->second;
}

void Node::remove_attribute(const std::string& attribute_name)
{
    attributes.erase(attribute_name);
}

NodePtr Node::add_child(const std::string& child_name)
{
    auto child = boost::make_shared<Node>(child_name);
    children.push_back(child);
    return child;
}

void split_node_path(const std::string& path, std::vector<std::string>& components)
{
    components.clear();
    std::string text = slashed(path);
    size_t start = 0;
    for (;;) {
        size_t slash = text.find('/', start);
        components.push_back(
            text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
}

NodePtr find_node(const NodeList& nodes, const std::string& path)
{
    std::vector<std::string> components;
    split_node_path(path, components);
    const NodeList* current = &nodes;
    NodePtr node;
    for (const auto& component : components) {
        node = first_named(*current, component);
        if (!node)
            return NodePtr();
        current = &node->children;
    }
    return node;
}

NodePtr create_path(NodeList& nodes, const std::string& path)
{
    std::vector<std::string> components;
    split_node_path(path, components);
    std::erase_if(components, [](const std::string& c) { return c.empty(); });
    NodeList* current = &nodes;
    NodePtr node;
    for (size_t i = 0; i < components.size(); ++i) {
        node = i + 1 < components.size() ? first_named(*current, components[i]) : NodePtr();
        if (!node) {
            node = boost::make_shared<Node>(components[i]);
            current->push_back(node);
        }
        current = &node->children;
    }
    return node;
}

bool get_attribute_at_path(const NodeList& nodes, const std::string& path, const std::string& attribute_name,
                           std::wstring& value)
{
    NodePtr node = find_node(nodes, path);
    if (!node)
        return false;
    const Attribute* attribute = node->find_attribute(attribute_name);
    if (!attribute)
        return false;
    value = attribute->value;
    return true;
}

void remove_attribute_at_path(const NodeList& nodes, const std::string& path,
                              const std::string& attribute_name)
{
    if (NodePtr node = find_node(nodes, path))
        node->remove_attribute(attribute_name);
}

NodePtr add_attribute_at_path(NodeList& nodes, const std::string& path, const std::string& attribute_name,
                              const std::wstring& value)
{
    NodePtr node = find_node(nodes, path);
    if (!node)
        node = create_path(nodes, path);
    if (!node)
        return NodePtr();
    auto order = static_cast<int32_t>(node->attributes.size());
    node->attributes.try_emplace(attribute_name, attribute_name, value, order);
    return node;
}

NodePtr read_node(Kiln::XMLParser& parser, Node* parent)
{
    detail::NodeReadState state(parser);
    return detail::read_node_at(state, parent, 0);
}

} // namespace orvel::kiln::xml
