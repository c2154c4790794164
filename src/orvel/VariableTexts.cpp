/*
 * Builds the text a call-stack log shows for a parameter. describe_variable asks the provider for
 * the type's tag, follows pointers to the type at their end and fills a declaration, which
 * declaration_text then joins into one string. base_value_text works apart from these two: it
 * reads the raw bytes at an address and formats them by the basic type's number.
 */
#include "orvel/VariableTexts.h"

#include <cstring>
#include <sstream>

#include "win/crash.h"

namespace orvel {
namespace {

// A pointer chain in damaged type information could loop; no real chain is
// this deep.
constexpr uint32_t kMaxPointerDepth = 64;

// Copies the bytes, so the address need not be aligned for T. It must be readable, which the
// caller checks beforehand.
template <class T> T read_at(uint64_t address)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

} // namespace

bool describe_variable(const TypeInfoProvider& types, const VariableSymbol& symbol,
                       VariableDeclaration& declaration, const TypeNameReplacements* replacements)
{
    uint32_t tag = 0;
    if (!types.symbol_tag(symbol.module_base, symbol.type_index, tag))
        return false;
    // The walk below counts up from here, so a reused declaration must start at zero again.
    declaration.pointer_depth = 0;
    declaration.name = symbol.name;
    declaration.shown_type_name.clear();
    if (tag == symbol_tag_user_defined || tag == symbol_tag_base_type) {
        declaration.type_name = types.type_name(symbol.module_base, symbol.type_index, tag);
    } else if (tag == symbol_tag_pointer) {
        // For "Node** next" the loop runs twice: the depth goes to 1 and then 2, and type ends at
        // Node, whose name is taken.
        uint32_t type = symbol.type_index;
        // A failed query ends the walk at the last type known.
        while (tag == symbol_tag_pointer && declaration.pointer_depth < kMaxPointerDepth) {
            ++declaration.pointer_depth;
            uint32_t pointee = 0;
            uint32_t pointee_tag = 0;
            // Both queries must succeed before type and tag move on, so the two always describe
            // the same type.
            if (!types.pointee_type(symbol.module_base, type, pointee) ||
                !types.symbol_tag(symbol.module_base, pointee, pointee_tag))
                break;
            type = pointee;
            tag = pointee_tag;
        }
        // A tag that is still a pointer means a failed query or the depth limit ended the walk:
        // the type name stays empty, while the levels counted so far are kept.
        declaration.type_name =
            tag == symbol_tag_pointer ? std::string() : types.type_name(symbol.module_base, type, tag);
    } else {
        return false;
    }
    // The lookup uses the bare name without its stars, so one replacement serves a type and the
    // pointers to it.
    declaration.shown_type_name = declaration.type_name;
    if (replacements) {
        auto found = replacements->find(declaration.type_name);
        if (found != replacements->end())
            declaration.shown_type_name = found->second;
    }
    return true;
}

std::string declaration_text(const VariableDeclaration& declaration, bool use_shown_name)
{
    std::string text = use_shown_name ? declaration.shown_type_name : declaration.type_name;
    text.append(declaration.pointer_depth, '*');
    text += ' ';
    text += declaration.name;
    return text;
}

std::string base_value_text(uint32_t base_type, uint64_t address)
{
    // Four bytes are checked whatever the type, enough for the widest value read below.
    if (IsBadReadPtr(reinterpret_cast<const void*>(address), 4))
        return "<bad ptr>";
    std::ostringstream text;
    switch (base_type) {
    case 2:
        text << '\'' << read_at<char>(address) << '\'';
        break;
    case 3:
        text << unsigned(read_at<uint16_t>(address));
        break;
    case 6:
    case 13:
    case 31:
        text << read_at<int32_t>(address);
        break;
    case 7:
    case 14:
        text << read_at<uint32_t>(address);
        break;
    case 8:
        text << read_at<float>(address);
        break;
    case 10:
        // Read as a byte, because a bool may only hold 0 or 1 while the memory can hold anything;
        // each nonzero byte shows as true.
        text << (read_at<uint8_t>(address) ? "true" : "false");
        break;
    default:
        break;
    }
    return text.str();
}

} // namespace orvel
