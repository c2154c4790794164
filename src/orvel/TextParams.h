#pragma once
// Placeholder sets for displayed texts. A key is the placeholder exactly as it
// stands in the text ("%price%"); apply replaces every occurrence of each key
// by its value, the keys taken in ascending order, so a value that brings in a
// later key is replaced in turn while an earlier key it brings in stays.

#include <cstdint>
#include <map>
#include <string>

namespace orvel {

class TextParams
{
public:
    void set_text(const wchar_t* key, const wchar_t* value);
    void set_text(const std::wstring& key, const std::wstring& value);
    void set_text(const wchar_t* key, const std::wstring& value);
    // Written as a wide stream writes them by default: decimal, floats in the
    // general format with 6 significant digits ("2.5").
    void set_int(const wchar_t* key, int32_t value);
    void set_uint(const wchar_t* key, uint32_t value);
    void set_uint(const std::wstring& key, uint32_t value);
    void set_float(const wchar_t* key, float value);

    // A value holding its own key is replaced once, not forever.
    void apply(std::wstring& text) const;

    const std::map<std::wstring, std::wstring>& values() const { return values_; }

private:
    std::map<std::wstring, std::wstring> values_;
};

class NarrowTextParams
{
public:
    void set_text(const char* key, const char* value);
    void set_text(const char* key, const std::string& value);

    void apply(std::string& text) const;

private:
    std::map<std::string, std::string> values_;
};

} // namespace orvel
