#pragma once
// The call-stack logger of crash dumps: writes the stack of a thread, one
// line per frame with the function's name and its parameters, into a log
// stream. The walk runs on a thread of its own that the caller waits for at
// most 5000 ms, so that a stack that cannot be walked cannot hang the crash
// handling.
//
// On Linux the frames come from the platform's unwinder (the stack captured
// when a crash signal arrived, or the calling thread's own stack) and the
// names from the dynamic symbol tables; there is no debug-information reader,
// so parameter lists stay empty. TypeAndValue formats a parameter from the
// description such a reader gives.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "win/crash.h"

namespace orvel {

using TypeAliases = std::map<std::string, std::string>;

// A function parameter as the debug information describes it.
struct ParameterSymbol
{
    // Symbol tags of the parameter's declared type.
    enum Tag
    {
        user_defined = 11,
        pointer = 14,
        base_type = 16
    };
    std::string name;
    int tag = 0;
    // Pointer levels above the named type (only with tag pointer).
    int pointer_depth = 0;
    // Tag of the named type behind every pointer level: user_defined or base_type.
    int named_tag = 0;
    // The user-defined type's name, or the base-type number.
    std::string type_name;
    int base_type_number = 0;
    // Where the value lives, from the frame address.
    int64_t frame_offset = 0;
};

class TypeAndValue
{
public:
    struct Description
    {
        std::string type_name;
        std::string alias;
        int pointer_depth = 0;
        std::string name;
    };

    TypeAndValue(const ParameterSymbol& symbol, uint64_t value_address, const TypeAliases* aliases);

    const std::string& declaration() const { return declaration_; }
    // The value first and, for pointers, what it points to.
    const std::vector<std::string>& values() const { return values_; }

    // Fills description from the symbol; false (description empty) for a
    // type that is neither user-defined, base nor pointer.
    static bool describe_type(const ParameterSymbol& symbol, Description& description,
                              const TypeAliases* aliases);
    // The alias (or the type name), one "*" per pointer level, a blank and the name.
    static std::string declaration_text(const Description& description, bool use_alias);
    // The base type's name by its number ("unknown_type" for others).
    static const char* base_type_name(int number);
    // A base-type value at address as text; "<bad ptr>" when unreadable,
    // empty for types without a text.
    static std::string format_base_value(int base_type_number, uint64_t address);

private:
    void add_values(int depth, uint64_t address);

    Description description_;
    std::string declaration_;
    int named_tag_ = 0;
    int base_type_number_ = 0;
    std::vector<std::string> values_;
};

class CallStack
{
public:
    // The walked thread is the constructing one, unless a context is set.
    CallStack();
    ~CallStack();
    CallStack(const CallStack&) = delete;
    CallStack& operator=(const CallStack&) = delete;

    // The registers to start from (a crash's context); null for the
    // constructing thread's own stack.
    void set_context(const CONTEXT* context);

    // Writes "\nCallStack:\n\n", one "name(parameters);" line per frame (at
    // most 512; a frame without a symbol shows its address) and a line feed.
    // A walk that has not ended after 5000 ms is abandoned and reported as
    // "\nCallStack - log timeout error ( 5000 ms )\n".
    std::ostream& log(std::ostream& stream);

    // The walk's time limit in milliseconds; tests shorten it.
    static void set_timeout_ms(unsigned milliseconds);
    // Runs before each walk on the walking thread; tests make a walk hang.
    static void set_walk_hook(void (*hook)());

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel
