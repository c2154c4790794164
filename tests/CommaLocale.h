#pragma once
// A comma-decimal locale set for the whole process while a test runs (the C
// library's locale and the C++ global locale, as a program that set its
// user's locale would have them), restored when the guard goes. Tests skip
// when no such locale is installed; scripts/setup generates de_DE.UTF-8.

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace test_locale {

class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        previous_c_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
            try {
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            std::setlocale(LC_ALL, name);
            const std::lconv* conventions = std::localeconv();
            if (conventions && std::string(conventions->decimal_point) == ",") {
                name_ = name;
                return;
            }
            restore();
        }
    }
    ~CommaDecimalLocale()
    {
        if (active())
            restore();
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    void restore()
    {
        std::locale::global(previous_cpp_);
        std::setlocale(LC_ALL, previous_c_.c_str());
    }

    std::string previous_c_;
    std::locale previous_cpp_;
    std::string name_;
};

} // namespace test_locale
