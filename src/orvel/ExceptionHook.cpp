/*
 * Logs a throw before it happens, and supplies throwing helpers for four standard exception types.
 * A helper passes through throw_standard, which gives on_exception one object to log and then
 * throws another with the same text. The log entry combines the type name, location_text() and the
 * message, and is skipped when the channel offers no stream.
 */
#include "orvel/ExceptionHook.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "orvel/LogChannel.h"
#include "win/type_names.h"

namespace orvel {
namespace {

// Function-local: globals of other files may throw while they are constructed.
LogChannel& exception_log()
{
    // The channel is allocated and not deleted, so it can still be used by code that throws while
    // static objects are being destroyed at exit.
    static LogChannel* channel = new LogChannel("exception", LogChannel::error, 0);
    return *channel;
}

// Initialising this reference creates the channel during start-up even if nothing has been thrown
// by then.
[[maybe_unused]] LogChannel& exception_log_made = exception_log();

platform::TypeNameRegistration<std::exception> std_exception_name("class std::exception");
platform::TypeNameRegistration<std::runtime_error> runtime_error_name("class std::runtime_error");
platform::TypeNameRegistration<std::logic_error> logic_error_name("class std::logic_error");
platform::TypeNameRegistration<std::domain_error> domain_error_name("class std::domain_error");
platform::TypeNameRegistration<std::overflow_error> overflow_error_name("class std::overflow_error");

template <class E> [[noreturn]] void throw_standard(const SourceLocation& location, const char* message)
{
    // The standard exceptions must not be built from a null pointer, so null becomes an empty
    // text.
    const char* text = message ? message : "";
    on_exception(location, E(text));
    throw E(text);
}

} // namespace

std::string location_text(const SourceLocation& location)
{
    std::string text;
    if (location.file && *location.file) {
        text += location.file;
        text += '(';
        text += std::to_string(location.line);
        text += ") : ";
    }
    if (location.function && *location.function) {
        text += location.function;
        text += " : ";
    }
    return text;
}

void on_exception(const SourceLocation& location, const std::exception& exception)
{
    LogMessage message = exception_log().message();
    if (!message.stream)
        return;
    *message.stream << platform::type_name(typeid(exception)) << "\n    " << location_text(location)
                    << "\n    " << exception.what() << std::endl;
}

void on_unknown_exception(const SourceLocation& location, const void*)
{
    // The value's type is unknown, so "..." takes the place of a message.
    LogMessage message = exception_log().message("Unknown Exception: ");
    if (!message.stream)
        return;
    *message.stream << "    " << location_text(location) << "..." << std::endl;
}

void throw_runtime_error(const SourceLocation& location, const char* message)
{
    throw_standard<std::runtime_error>(location, message);
}

void throw_logic_error(const SourceLocation& location, const char* message)
{
    throw_standard<std::logic_error>(location, message);
}

void throw_domain_error(const SourceLocation& location, const char* message)
{
    throw_standard<std::domain_error>(location, message);
}

void throw_overflow_error(const SourceLocation& location, const char* message)
{
    throw_standard<std::overflow_error>(location, message);
}

} // namespace orvel
