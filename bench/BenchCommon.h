#pragma once
// Shared by every bench_<library>: time a case next to its reference in the
// same run and print the comparison in the one form scripts read.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {

// Runs fn `rounds` times and returns the best wall time in seconds; the best
// of several rounds is the least disturbed by the rest of the machine.
template <class Fn>
double best_seconds(Fn&& fn, int rounds = 5)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

// The best of `rounds` runs of each, the two run in turn, so that a busy
// spell of the machine (or of its disk) falls on both rather than on one
// of them alone.
template <class Ours, class Reference>
std::pair<double, double> best_in_turn(Ours&& ours, Reference&& reference, int rounds = 5)
{
    double best_ours = 1e300, best_reference = 1e300;
    for (int i = 0; i < rounds; ++i) {
        best_ours = std::min(best_ours, best_seconds(ours, 1));
        best_reference = std::min(best_reference, best_seconds(reference, 1));
    }
    return {best_ours, best_reference};
}

// Prints both times, then the line "ratio <case> <ours / reference>".
inline void report(const std::string& name, double ours, double reference)
{
    std::printf("%-40s ours %.6fs reference %.6fs\n", name.c_str(), ours, reference);
    std::printf("ratio %s %.3f\n", name.c_str(), reference > 0 ? ours / reference : 0.0);
}

// Keeps the optimiser from dropping work whose result is otherwise unused.
template <class T>
inline void keep(T const& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

} // namespace bench
