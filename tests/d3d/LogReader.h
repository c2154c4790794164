#pragma once
// Reads what the device layer wrote into "d3d.log" (beside the test
// program) after a mark, so that each test looks at its own lines only.

#include "d3d/d3d.h"
#include "windows.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace d3dtest {

inline std::string log_path()
{
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string p = path;
    return p.substr(0, p.find_last_of('/') + 1) + "d3d.log";
}

inline std::string read_log()
{
    std::ifstream in(log_path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogMark
{
public:
    LogMark()
    {
        orvel::g::d3d::log_message("mark");
        start_ = read_log().size();
    }
    std::string text() const
    {
        std::string all = read_log();
        return start_ <= all.size() ? all.substr(start_) : std::string();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::stringstream s(text());
        // The unnamed channel's lines come with an empty heading "[] " and
        // the continuation indent of a text that ended in a line break.
        for (std::string line; std::getline(s, line);) {
            if (line.rfind("[] ", 0) == 0 || line.rfind("   ", 0) == 0)
                line.erase(0, 3);
            if (line.find_first_not_of(' ') == std::string::npos)
                continue;
            out.push_back(line);
        }
        return out;
    }

private:
    size_t start_ = 0;
};

// True when `wanted` appear in `lines` in this order (others may lie between).
inline bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    size_t w = 0;
    for (const auto& line : lines)
        if (w < wanted.size() && line == wanted[w])
            ++w;
    return w == wanted.size();
}

} // namespace d3dtest
