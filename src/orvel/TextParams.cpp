#include "orvel/TextParams.h"

#include <charconv>
#include <type_traits>

namespace orvel {

namespace {

// Each occurrence is searched again after a replacement, so a value that forms
// the key together with the text before it is replaced too; earlier text
// cannot hold one, so the search resumes just before the replaced value. A
// value that contains its own key would never end: there the search goes on
// behind the value instead.
template <class Text> void replace_all(Text& text, const Text& key, const Text& value)
{
    constexpr size_t max_length = 1u << 24;
    if (key.empty())
        return;
    bool self_containing = value.find(key) != Text::npos;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(key, from);
        if (at == Text::npos || text.size() > max_length)
            return;
        text.replace(at, key.size(), value);
        if (self_containing)
            from = at + value.size();
        else
            from = at + 1 >= key.size() ? at + 1 - key.size() : 0;
    }
}

// A number as a wide stream in the classic locale writes it (a float as
// "%g" does: six significant digits), without making a stream: the game
// writes task texts with numbers at every update, and a stream's set-up cost
// more than the rest of such a text.
template <class Value> std::wstring stream_text(Value value)
{
    char narrow[48];
    std::to_chars_result written{};
    if constexpr (std::is_floating_point_v<Value>)
        written = std::to_chars(narrow, narrow + sizeof narrow, value, std::chars_format::general, 6);
    else
        written = std::to_chars(narrow, narrow + sizeof narrow, value);
    // Digits, signs, "e", "inf", "nan": ASCII, widened one by one.
    return std::wstring(narrow, written.ptr);
}

} // namespace

void TextParams::set_text(const wchar_t* key, const wchar_t* value)
{
    values_[key ? key : L""] = value ? value : L"";
}

void TextParams::set_text(const std::wstring& key, const std::wstring& value)
{
    values_[key] = value;
}

void TextParams::set_text(const wchar_t* key, const std::wstring& value)
{
    values_[key ? key : L""] = value;
}

void TextParams::set_int(const wchar_t* key, int32_t value)
{
    set_text(key, stream_text(value));
}

void TextParams::set_uint(const wchar_t* key, uint32_t value)
{
    set_text(key, stream_text(value));
}

void TextParams::set_uint(const std::wstring& key, uint32_t value)
{
    set_text(key, stream_text(value));
}

void TextParams::set_float(const wchar_t* key, float value)
{
    set_text(key, stream_text(value));
}

void TextParams::apply(std::wstring& text) const
{
    for (const auto& [key, value] : values_)
        replace_all(text, key, value);
}

void NarrowTextParams::set_text(const char* key, const char* value)
{
    values_[key ? key : ""] = value ? value : "";
}

void NarrowTextParams::set_text(const char* key, const std::string& value)
{
    values_[key ? key : ""] = value;
}

void NarrowTextParams::apply(std::string& text) const
{
    for (const auto& [key, value] : values_)
        replace_all(text, key, value);
}

} // namespace orvel
