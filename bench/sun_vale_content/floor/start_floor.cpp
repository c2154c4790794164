// Opens a window of the game's size with SDL2 (the library the game's window
// layer uses, with its drivers as the environment chooses them), clears it,
// presents that one frame and prints when, in the line the program-start
// case reads, then ends without tearing down, as the timed start does.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("start floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 768, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_UpdateWindowSurface(window) != 0)
        return 1;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    std::printf("first_main_menu_frame_ns %lld\n", now);
    std::fflush(stdout);
    std::_Exit(0);
}
