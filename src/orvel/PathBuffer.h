#pragma once
// Fixed path buffers: room for 260 characters and a terminator, plus the
// current length. Filling one replaces its content and zeroes the rest; a
// longer text is cut to 260 characters.

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

namespace orvel {

template <class C> struct BasicPathBuffer
{
    static constexpr size_t capacity = 260;

    C text[capacity + 1] = {};
    size_t length = 0;

    void assign(const C* s, size_t n)
    {
        if (!s)
            n = 0;
        if (n > capacity)
            n = capacity;
        for (size_t i = 0; i < n; ++i)
            text[i] = s[i];
        for (size_t i = n; i <= capacity; ++i)
            text[i] = 0;
        length = n;
    }
    void assign(const std::basic_string<C>& s) { assign(s.data(), s.size()); }
    void clear() { assign(nullptr, 0); }
    const C* c_str() const { return text; }
    std::basic_string<C> str() const { return std::basic_string<C>(text, length); }
    bool empty() const { return length == 0; }
};

using PathBuffer = BasicPathBuffer<char>;
using WidePathBuffer = BasicPathBuffer<wchar_t>;

} // namespace orvel
