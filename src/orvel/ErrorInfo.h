#pragma once
// Chains of error information that build a failure text piece by piece: each
// link writes its own text, then the text of the link behind it, then its
// context (usually the file or stream concerned) as " ('context')".
// Links are short-lived values on the failing operation's stack; they own
// nothing they point to.

#include <cstddef>
#include <cstdint>

namespace orvel {

class ErrorInfo
{
public:
    ErrorInfo() = default;
    explicit ErrorInfo(const char* context, const ErrorInfo* next = nullptr) : context(context), next(next) {}
    virtual ~ErrorInfo() = default;

    // Writes the chain's text into buffer, always zero-terminated within
    // capacity, cut where it does not fit. Returns the number of characters
    // written; a null buffer or capacity 0 gives 0 and writes nothing.
    virtual size_t format(char* buffer, size_t capacity) const;

    const char* context = nullptr;
    const ErrorInfo* next = nullptr;

protected:
    // Writes own_text first and the base part (next's text, context) after it.
    size_t format_after(const char* own_text, char* buffer, size_t capacity) const;
};

class TextualErrorInfo : public ErrorInfo
{
public:
    explicit TextualErrorInfo(const char* text, const char* context = nullptr,
                              const ErrorInfo* next = nullptr)
        : ErrorInfo(context, next), text(text)
    {
    }
    size_t format(char* buffer, size_t capacity) const override;

    const char* text = nullptr;
};

// The system's message for a Windows error code, trailing line ends removed;
// an unknown code gives no text.
class SystemErrorInfo : public ErrorInfo
{
public:
    // Code 0 stands for the calling thread's last error code.
    explicit SystemErrorInfo(uint32_t code = 0, const char* context = nullptr,
                             const ErrorInfo* next = nullptr);
    void set_code(uint32_t code);
    size_t format(char* buffer, size_t capacity) const override;

    uint32_t code = 0;
};

namespace io {

class InvalidFactoryNameLengthError : public ErrorInfo
{
public:
    explicit InvalidFactoryNameLengthError(uint32_t length, const char* context = nullptr,
                                           const ErrorInfo* next = nullptr)
        : ErrorInfo(context, next), length(length)
    {
    }
    size_t format(char* buffer, size_t capacity) const override;

    uint32_t length = 0;
};

// count: the number of factories known when the id was read.
class InvalidFactoryIdError : public ErrorInfo
{
public:
    InvalidFactoryIdError(uint32_t id, uint32_t count, const char* context = nullptr,
                          const ErrorInfo* next = nullptr)
        : ErrorInfo(context, next), id(id), count(count)
    {
    }
    size_t format(char* buffer, size_t capacity) const override;

    uint32_t id = 0;
    uint32_t count = 0;
};

} // namespace io
} // namespace orvel
