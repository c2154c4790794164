/*
 * Writes a node tree to a stream as indented XML by recursion: write_node emits the start tag and
 * attributes, then the children, then the text. An element never ends its own last line; whoever
 * writes the next item does.
 */
#include "orvel_kiln/XmlWriter.h"

#include <algorithm>
#include <vector>

#include "orvel/TextConvert.h"
#include "orvel_kiln/XmlText.h"

namespace orvel::kiln::xml {
namespace {

// Settings files keep the line ends of the program's Windows origin.
constexpr const char* kLineEnd = "\r\n";

} // namespace

void write_indent(std::ostream& stream, int depth)
{
    for (int i = 0; i < depth; ++i)
        stream << "  ";
}

void write_text(std::ostream& stream, const std::wstring& text, int encoding)
{
    // Escaping line feeds as well keeps a multi-line value on one line of the file.
    std::wstring escaped = escape_xml(text, true);
    if (encoding == 1)
        stream << to_utf8(escaped);
    else if (encoding == 0)
        stream << orvel::to_narrow(escaped);
}

void write_attributes(std::ostream& stream, const std::map<std::string, Attribute>& attributes, int depth,
                      int encoding)
{
    stream << kLineEnd;
    std::vector<const Attribute*> sorted;
    for (const auto& [name, attribute] : attributes)
        sorted.push_back(&attribute);
    // Stable, so attributes that compare equal stay in the map's key order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Attribute* left, const Attribute* right) {
        return attribute_order_less(*left, *right);
    });
    for (const Attribute* attribute : sorted) {
        write_indent(stream, depth);
        stream << attribute->name << "=\"";
        write_text(stream, attribute->value, encoding);
        stream << '"' << kLineEnd;
    }
}

void write_node(std::ostream& stream, const Node& node, int depth, int encoding)
{
    // The whole subtree is dropped, though a parent has already written the line end for it.
    if (node.name.empty())
        return;
    write_indent(stream, depth);
    stream << '<' << node.name;
    if (!node.attributes.empty()) {
        write_attributes(stream, node.attributes, depth + 1, encoding);
        // The last attribute ended its line, so the closing bracket stands alone below the start
        // tag.
        write_indent(stream, depth);
    }
    // Attributes do not count, but a null child does: it gives a blank line and a separate end
    // tag.
    const bool empty = node.children.empty() && node.text.empty();
    if (empty)
        stream << '/';
    stream << '>';
    for (const auto& child : node.children) {
        stream << kLineEnd;
        if (child)
            write_node(stream, *child, depth + 1, encoding);
    }
    if (empty)
        return;
    if (!node.text.empty()) {
        stream << kLineEnd;
        write_indent(stream, depth + 1);
        write_text(stream, node.text, encoding);
    }
    stream << kLineEnd;
    write_indent(stream, depth);
    stream << "</" << node.name << '>';
}

} // namespace orvel::kiln::xml
