/*
 * Formats the text of FactoryExc and throws it through raise() with a fixed source location for
 * each overload.
 */
#include "orvel/FactoryExc.h"

#include "orvel/ExceptionHook.h"
#include "win/type_names.h"

#include <cstdio>

namespace orvel {
namespace {

platform::TypeNameRegistration<FactoryExc> factory_exc_name("class orvel::FactoryExc");

} // namespace

void FactoryExc::fill_message(char* buffer) const noexcept
{
    // A text too long for message_capacity is cut off, still with a terminating null.
    std::snprintf(buffer, message_capacity, "Factory<%s> not found", text_.c_str());
}

void throw_factory_exception(const char* text)
{
    // A null text becomes an empty one.
    raise(SourceLocation{"..\\src\\orvel\\AbstractFactory", 301, "orvel::throw_factory_exception"},
          FactoryExc(text ? text : ""));
}

void throw_factory_exception(const std::string& text)
{
    raise(SourceLocation{"..\\src\\orvel\\AbstractFactory", 306, "orvel::throw_factory_exception"},
          FactoryExc(text));
}

} // namespace orvel
