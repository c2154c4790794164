#include "orvel/ListText.h"

namespace orvel {

std::string trim_blanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

void split_list(std::vector<std::string>& out, const std::string& text)
{
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(';', start);
        if (end == std::string::npos) {
            std::string last = trim_blanks(text.substr(start));
            if (!last.empty())
                out.push_back(std::move(last));
            return;
        }
        out.push_back(trim_blanks(text.substr(start, end - start)));
        start = end + 1;
    }
}

void split_list(const std::string& text, std::vector<std::string>& out)
{
    split_list(out, text);
}

} // namespace orvel
