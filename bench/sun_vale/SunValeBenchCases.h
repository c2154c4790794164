#pragma once
// The benchmark cases of bench_sun_vale besides the map hit test in its main:
// each file registers its cases with a static SunValeBenchCase and the main
// runs them in name order, so that files can be added without touching it.

#include <functional>
#include <map>
#include <string>

namespace sun_vale_bench {

inline std::map<std::string, std::function<void()>>& cases()
{
    static std::map<std::string, std::function<void()>> registered;
    return registered;
}

struct SunValeBenchCase
{
    SunValeBenchCase(const std::string& name, std::function<void()> run) { cases()[name] = std::move(run); }
};

} // namespace sun_vale_bench
