#pragma once
// The exception for a factory that cannot be found or cannot do what is
// asked. Its message is "Factory<text> not found", the text being the factory
// name or the reason given to the throw.

#include "orvel/Exception.h"

#include <string>

namespace orvel {

class FactoryExc : public Exception
{
public:
    explicit FactoryExc(const std::string& text) : text_(text) {}

    const std::string& text() const { return text_; }

protected:
    void fill_message(char* buffer) const noexcept override;

private:
    std::string text_;
};

// Throws FactoryExc carrying `text` through the exception hook.
[[noreturn]] void throw_factory_exception(const char* text);
[[noreturn]] void throw_factory_exception(const std::string& text);

} // namespace orvel
