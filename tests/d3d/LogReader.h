#pragma once
// What the device layer logs on its unnamed channel ("d3d.log") from a mark
// on, captured in memory, so that each test looks at its own lines only and
// runs of the test program at the same time do not read each other's file.

#include "d3d/d3d.h"
#include "orvel/LogCapture.h"

#include <sstream>
#include <string>
#include <vector>

namespace d3dtest {

class LogMark
{
public:
    std::string text() const { return capture_.text(); }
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
    orvel::LogCapture capture_{""};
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
