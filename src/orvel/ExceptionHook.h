#pragma once
// The throw protocol: every engine throw first passes the exception hook,
// which reports the exception's type, the throw site and the message on the
// log channel "exception"; then the exception is thrown. The location goes to
// the log only, never into the thrown object.
//
//   orvel::throw_runtime_error(ORVEL_HERE, "no loader for resource type");
//   orvel::raise(ORVEL_HERE, orvel::io::Failure(info));

#include <exception>

#include "orvel/SourceLocation.h"

namespace orvel {

// Writes one message to "exception": the exception's stored type name, a line
// feed, four blanks, the location text, a line feed, four blanks, what().
void on_exception(const SourceLocation& location, const std::exception& exception);

// For a thrown value that is not an exception object (the value is not looked
// at): "Unknown Exception: ", four blanks, the location text and "...".
void on_unknown_exception(const SourceLocation& location, const void* value = nullptr);

// Each reports a standard exception of its kind made from message through the
// hook and throws it.
[[noreturn]] void throw_runtime_error(const SourceLocation& location, const char* message);
[[noreturn]] void throw_logic_error(const SourceLocation& location, const char* message);
[[noreturn]] void throw_domain_error(const SourceLocation& location, const char* message);
[[noreturn]] void throw_overflow_error(const SourceLocation& location, const char* message);

// The same protocol for any exception object, the engine's own included.
template <class E> [[noreturn]] void raise(const SourceLocation& location, const E& exception)
{
    on_exception(location, exception);
    throw exception;
}

} // namespace orvel
