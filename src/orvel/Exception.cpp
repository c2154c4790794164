/*
 * Implements exceptions that carry their message in a fixed array, and the text for whatever
 * exception is being handled. Constructors copy or format the message at once, so the source text
 * or error chain need not outlive them. A message left empty is replaced by the type name when
 * what() is first called.
 */
#include "orvel/Exception.h"

#include <cstring>
#include <typeinfo>

#include "orvel/ErrorInfo.h"
#include "win/type_names.h"

namespace orvel {
namespace {

platform::TypeNameRegistration<Exception> exception_name("class orvel::Exception");
platform::TypeNameRegistration<io::Failure> failure_name("class orvel::io::Failure");
platform::TypeNameRegistration<io::IOVersionException> version_name("class orvel::io::IOVersionException");

void copy_cut(char* buffer, const char* text, size_t length)
{
    // Callers may pass a length beyond the buffer; 2048 or more is cut to 2047, which leaves a
    // byte for the terminator.
    if (length > Exception::message_capacity - 1)
        length = Exception::message_capacity - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

} // namespace

std::string current_exception_reason()
{
    try {
        // Rethrowing lets the handlers below sort the current exception by type. With no exception
        // being handled, this statement ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text ? text : "";
    } catch (...) {
        return "an unknown exception";
    }
}

Exception::Exception(const char* text) noexcept
{
    set_message(text);
}

Exception::Exception(const std::string& text) noexcept
{
    copy_cut(message_, text.data(), text.size());
}

Exception::Exception(const ErrorInfo& info) noexcept
{
    info.format(message_, message_capacity);
}

const char* Exception::what() const noexcept
{
    if (message_[0] == 0)
        fill_message(message_);
    return message_;
}

void Exception::fill_message(char* buffer) const noexcept
{
    try {
        // typeid sees the derived type here because what() runs on the complete object; in the
        // base constructor it would give Exception.
        std::string name = platform::type_name(typeid(*this));
        copy_cut(buffer, name.data(), name.size());
    } catch (...) {
        buffer[0] = 0;
    }
}

void Exception::set_message(const char* text) noexcept
{
    if (!text) {
        message_[0] = 0;
        return;
    }
    // strnlen stops at the capacity, so a longer text is not scanned to its end.
    copy_cut(message_, text, strnlen(text, message_capacity));
}

namespace io {

Failure::Failure(const char* text) noexcept : Exception(text && *text ? text : "i/o error") {}

Failure::Failure(const ErrorInfo& info) noexcept : Exception(info) {}

} // namespace io
} // namespace orvel
