#pragma once
// The engine's exceptions. The message lives in a fixed buffer inside the
// object (at most message_capacity - 1 characters are kept), so building and
// copying an exception never allocates. The throw site's location is not
// part of the exception: the exception hook logs it before the throw
// (ExceptionHook.h).

#include <cstddef>
#include <exception>
#include <string>

namespace orvel {

class ErrorInfo;

class Exception : public std::exception
{
public:
    static constexpr size_t message_capacity = 2048;

    // An empty message: what() reports the exception's type name.
    Exception() noexcept = default;
    // Keeps the first 2047 characters; a null or empty text leaves the message empty.
    explicit Exception(const char* text) noexcept;
    explicit Exception(const std::string& text) noexcept;
    // The chain formats itself into the message.
    explicit Exception(const ErrorInfo& info) noexcept;
    Exception(const Exception&) noexcept = default;
    Exception& operator=(const Exception&) noexcept = default;
    ~Exception() override = default;

    // The message; an empty one is first filled by fill_message.
    const char* what() const noexcept override;

protected:
    // Writes the default message into a buffer of message_capacity bytes:
    // the exception's stored type name ("class orvel::io::Failure").
    virtual void fill_message(char* buffer) const noexcept;

    void set_message(const char* text) noexcept;

private:
    mutable char message_[message_capacity] = {};
};

// The reason of the exception being handled, for a log line: what() of a
// std::exception, a thrown text as it is, else "an unknown exception". Call
// it only inside a catch block; thread bodies use it so that no exception
// ends the program unreported.
std::string current_exception_reason();

namespace io {

// A failed stream, file or stream registry.
class Failure : public Exception
{
public:
    // A null or empty text becomes "i/o error".
    explicit Failure(const char* text = nullptr) noexcept;
    explicit Failure(const ErrorInfo& info) noexcept;
};

// A stored block newer than the reader; the thrower composes the message.
class IOVersionException : public Exception
{
public:
    using Exception::Exception;
};

} // namespace io
} // namespace orvel
