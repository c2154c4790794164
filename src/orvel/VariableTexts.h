#pragma once
// Texts of the call-stack log's parameters: a parameter's declaration ("int
// x", "Node** next") from the type information of its symbol, and the value
// of a basic type read from where it lives. The type information comes from
// a provider: the system's debug information where a reader exists (none on
// Linux), a fake in tests. The functions keep no state and never write to the
// process or the type information.

#include <cstdint>
#include <map>
#include <string>

namespace orvel {

// The symbol-tag and basic-type numbers of the debug information.
enum SymbolTag : uint32_t
{
    symbol_tag_user_defined = 11,
    symbol_tag_pointer = 14,
    symbol_tag_base_type = 16,
};

// What the log uses of a symbol record.
struct VariableSymbol
{
    uint32_t type_index = 0;
    uint64_t module_base = 0;
    std::string name;
};

class TypeInfoProvider
{
public:
    virtual ~TypeInfoProvider() = default;
    // The symbol tag of a type; false when the query fails.
    virtual bool symbol_tag(uint64_t module_base, uint32_t type_index, uint32_t& tag) const = 0;
    // The type a pointer type points to; false when the query fails.
    virtual bool pointee_type(uint64_t module_base, uint32_t type_index, uint32_t& pointee) const = 0;
    // The type's name under its tag: a user-defined type's name, a basic
    // type's name by its number; empty for other tags or a failed query.
    virtual std::string type_name(uint64_t module_base, uint32_t type_index, uint32_t tag) const = 0;
};

struct VariableDeclaration
{
    std::string type_name;
    std::string shown_type_name;
    std::string name;
    uint32_t pointer_depth = 0;
};

// Type name to the shorter text the log shows instead.
using TypeNameReplacements = std::map<std::string, std::string>;

// True for a user-defined type, a basic type or a pointer chain to anything;
// false when the first query fails (the declaration untouched) or for any
// other kind of type.
bool describe_variable(const TypeInfoProvider& types, const VariableSymbol& symbol,
                       VariableDeclaration& declaration, const TypeNameReplacements* replacements);
// The chosen type name, one "*" per pointer level, a blank, the name.
std::string declaration_text(const VariableDeclaration& declaration, bool use_shown_name);
// The value of the basic type at the address; "<bad ptr>" when four bytes
// there cannot be read, empty for a basic type without a text.
std::string base_value_text(uint32_t base_type, uint64_t address);

} // namespace orvel
