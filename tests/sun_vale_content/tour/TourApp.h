#pragma once
// The first layer's application as the tour runner drives it: while
// recording it carries out a tour's steps as window messages (which the demo
// records like a player's input); recording or playing, it logs each screen,
// panel and window of the game as it appears, and takes a screenshot of the
// last frame when the program shuts down. A played demo runs
// without pacing to its end. While a building's resources load the demo
// is suspended and updates run unrecorded at the clock's pace; here the
// clock then stands still and moves only by the application's sleeps,
// each of which first awaits the loading, so every run makes the same
// updates while it loads; a scene's resources, loaded on a thread while
// the game runs on, are awaited before each update likewise. A played demo draws every tenth update and no
// other (the application otherwise draws about once a second while it
// plays back), since pictures added between two draws start with the time
// that passed before them. Main thread only.

#include "ScreenCensus.h"
#include "TourLoads.h"
#include "TourScript.h"

#include "sun_vale/app/SunValeApp.h"

#include <set>
#include <string>
#include <vector>

namespace orvel::kiln {
class GrmLoadingScreen;
}

namespace sun_vale_tour {

// What a run showed; kept by the runner, since the application is gone when
// the program's steps return.
struct TourRecord
{
    // The class name of each game screen or control, in the order they
    // appeared (again after they were gone).
    std::vector<std::string> screen_log;
    // Every class name the run showed.
    std::set<std::string> shown;
    // The screenshot's path, empty when none was taken.
    std::string screenshot;
    // Empty unless a step failed or the playback ended without a close.
    std::string failure;
    // What the game loaded (filled by the installed resource manager) and
    // what loading screens reported failed.
    TourLoads loads;
    // Every text drawn while the application ran, UTF-8.
    std::set<std::string> drawn_text;
};

class TourApp : public orvel::kiln_game::sun_vale::SunValeApp
{
public:
    // `steps` run only when the program records; `record` must outlive the
    // application.
    TourApp(std::vector<TourStep> steps, TourRecord& record);
    ~TourApp() override;

    void UpdateFrames() override;
    bool DrawDirtyStuff() override;
    DWORD ClockMs() override;
    void SleepMs(DWORD milliseconds) override;
    bool can_close() override;
    void Shutdown() override;

private:
    // `loading`: a game screen loads its scene (see the definition).
    void log_appearances(const std::vector<CensusEntry>& census, bool loading);
    void note_reported_failures();
    // Carries out (a part of) the current step; true when it is done.
    bool run_step(const TourStep& step, const std::vector<CensusEntry>& census);
    void fail(const std::string& message);
    void post_mouse(unsigned message, int x, int y);
    void post_key(unsigned message, int key);

    std::vector<TourStep> steps_;
    size_t step_ = 0;
    int phase_ = 0;
    int click_x_ = 0;
    int click_y_ = 0;
    bool jump_set_ = false;
    bool close_asked_ = false;
    int updates_after_playback_ = 0;
    std::set<std::string> previous_;
    // Appeared while a scene loaded, not logged yet.
    std::set<std::string> held_;
    TourRecord& record_;
    // The loading clock: while `clock_held_` the clock reads `held_ms_`;
    // otherwise the real clock less the time it was held.
    bool clock_held_ = false;
    DWORD held_ms_ = 0;
    DWORD clock_offset_ms_ = 0;
    // The update after which a played demo draws.
    int draw_update_ = -1;
    // The loading screens seen on the stack, held until they completed: one
    // completes and leaves within one update.
    std::vector<boost::shared_ptr<const orvel::kiln::GrmLoadingScreen>> loading_screens_;
};

} // namespace sun_vale_tour
