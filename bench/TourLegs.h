#pragma once
// A layer's tour runner as the benches build it, optimised and without
// sanitizers (game_tour/TourMain.h is the runner it wraps): it plays stored
// legs of tours one after another in ONE process, as a player's long
// evening is one process, and tells after each what the process holds.
//
//   <runner> <profile> <out> <leg folder>...
//
// A leg with a "start" folder begins on a profile holding exactly that
// start (the profile the leg before it left when it was recorded); a leg
// without one goes on from what the leg before it left (a new game's first
// leg, a restart tour's later legs). Each leg writes its files into
// <out>/<leg's name>. After each leg one line on the standard output:
//   tour_leg <name> result <r> resident_at_close_kib <k> heap_in_use_at_close_kib <k>
//     heap_free_at_close_kib <k> cached_at_close_kib <k> cache_held_at_close_kib <k>
//     resident_after_kib <k> heap_in_use_kib <k> heap_free_kib <k>
// "at close": what the process held when the leg's close came, before the
// program tore anything down: the heap's figures (what the allocator gave
// out and still holds, what it keeps free), and what the resource manager
// caches and how much of that something besides the cache holds (pictures
// come straight from the system's pages, outside the heap, so a picture the
// cache alone keeps shows there and nowhere else); "after": once the program
// returned, with the heap's figures then, which tell held blocks from a heap
// that only looks large.

#include "game_tour/TourApp.h"
#include "game_tour/TourMain.h"

namespace bench::tour_legs {

// The process's resident size.
long resident_kib();

// Set when a ResidentAtCloseApp shuts down: the resident size then.
void note_resident_at_close();

// The tour application of the layer, noting the resident size at the close.
template <class App> class ResidentAtCloseApp : public game_tour::TourApp<App>
{
public:
    using game_tour::TourApp<App>::TourApp;

    void Shutdown() override
    {
        if (!this->mShutdown)
            note_resident_at_close();
        game_tour::TourApp<App>::Shutdown();
    }
};

// The runner's main function (see above); 0 when every leg ended well.
int run_legs(int argc, char** argv, const game_tour::TourProgram& program);

} // namespace bench::tour_legs
