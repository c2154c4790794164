#pragma once
// The benchmark cases of bench_orvel_kiln_gui. Each file registers its cases
// with a static GuiBenchCase; BenchMain.cpp runs them in name order, so that
// files can be added without touching a shared main.

#include <functional>
#include <map>
#include <string>

namespace gui_bench {

inline std::map<std::string, std::function<void()>>& cases()
{
    static std::map<std::string, std::function<void()>> registered;
    return registered;
}

struct GuiBenchCase
{
    GuiBenchCase(const std::string& name, std::function<void()> run) { cases()[name] = std::move(run); }
};

} // namespace gui_bench
