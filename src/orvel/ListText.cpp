#include "orvel/ListText.h"

#include <algorithm>
#include <cstring>

#include "orvel/ValueText.h"

namespace orvel {
namespace {

void append_trimmed(std::vector<std::string>& out, const char* begin, const char* end)
{
    while (begin != end && is_c_space(*begin))
        ++begin;
    while (end != begin && is_c_space(end[-1]))
        --end;
    out.emplace_back(begin, end);
}

void split_list(std::vector<std::string>& out, const char* text, size_t size)
{
    out.clear();
    const char* const end = text + size;
    // One allocation for a long list: each growth past the small sizes
    // makes the allocator sweep its freed small blocks.
    out.reserve(std::size_t(std::count(text, end, ';')) + 1);
    const char* begin = text;
    for (;;) {
        const char* separator = static_cast<const char*>(std::memchr(begin, ';', size_t(end - begin)));
        if (!separator)
            break;
        append_trimmed(out, begin, separator);
        begin = separator + 1;
        // Every byte up to the blank counts as white space here, control
        // bytes included: "a;\x01" has no last piece.
        while (begin != end && static_cast<unsigned char>(*begin) <= 32)
            ++begin;
    }
    if (begin != end)
        append_trimmed(out, begin, end);
}

} // namespace

std::string trim_blanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

void split_list(std::vector<std::string>& out, const char* text)
{
    if (!text) {
        out.clear();
        return;
    }
    split_list(out, text, std::strlen(text));
}

void split_list(std::vector<std::string>& out, const std::string& text)
{
    split_list(out, text.data(), text.size());
}

void split_list(const std::string& text, std::vector<std::string>& out)
{
    split_list(out, text.data(), text.size());
}

std::string join_strings(const std::vector<std::string>& list, const std::string& separator)
{
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0)
            joined += separator;
        joined += list[i];
    }
    return joined;
}

} // namespace orvel
