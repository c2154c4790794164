/*
 * Calls each registered GUI benchmark in turn, then returns 0.
 */
#include "GuiBenchCases.h"

int main()
{
    for (auto& [name, run] : gui_bench::cases())
        run();
    return 0;
}
