#pragma once
// A game layer's application as a tour runner drives it (TourApp<App>, App
// the layer's application, derived from the first layer's): while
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
// that passed before them. Those draws go down to the device, which drops
// what a playback aims at the back buffer (run_tour_program): the
// screenshot draws the widgets into memory. Main thread only.
//
// The steps, the log and the clock live in TourDriver, which every layer's
// runner shares; the template only hands it the application's state.

#include "ScreenCensus.h"
#include "TourLoads.h"
#include "TourScript.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "sun_vale/app/SunValeApp.h"

#include "windows.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <functional>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln {
class GrmLoadingScreen;
}

namespace orvel::kiln_game::logic {
class BaseGame;
}

namespace Kiln {
class MemoryImage;
}

namespace game_tour {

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
    // One line per counts step (written to "counts.txt"): "games" (the games
    // the session held that are still alive), "images" and "image_kb" (the
    // memory images registered with the application and their pixels),
    // "gui_images" and "gui_kb" (those not read from a scene's level
    // folder), "cached_kb" (what the resource manager caches), "heap_kb"
    // (what the program allocated and has not freed) and "resident_kb" (the
    // process's resident size).
    std::vector<std::string> counts;
};

// Whether a screen on the stack still loads something on a thread of its
// own (a layer's intro animation, say), which the runner then awaits before
// each update as it awaits a scene's loader: the update at which such a
// loading ends would otherwise follow the machine's speed. A layer's runner
// sets it (TourProgram::threaded_loading); none by default.
using ThreadedLoading = std::function<bool(const orvel::kiln_game::gui::GameScreenSystem& screens)>;
void set_threaded_loading(ThreadedLoading loading);

// The application's state a driver reads at one update.
struct TourView
{
    HWND window = nullptr;
    Kiln::WidgetManager* widgets = nullptr;
    orvel::kiln_game::gui::GameScreenSystem* screens = nullptr;
    // The memory images registered with the application.
    const std::set<Kiln::MemoryImage*>* images = nullptr;
    int update = 0;
};

// The tour's part of the application: the steps and their input, the log of
// what appears, the held loading clock and the draws of a played demo.
class TourDriver
{
public:
    // `steps` run only when the program records; `record` must outlive the
    // driver.
    TourDriver(std::vector<TourStep> steps, TourRecord& record);
    ~TourDriver();
    TourDriver(const TourDriver&) = delete;
    TourDriver& operator=(const TourDriver&) = delete;

    // Before the application's update: awaits a loading scene.
    void before_update(const TourView& view);
    // After it: logs, then runs (a part of) the current step while
    // `recording` (the demo records, not suspended). `shut_down`: the
    // application is shutting down. Gives true when the played demo's loop
    // is to draw after this update (`step_one`).
    bool after_update(const TourView& view, bool recording, bool playing_jump, bool playing, bool shut_down);
    // Whether the playback's draw after this update is its own.
    bool draws(bool playing, int update) const;
    // The clock as the application reads it (see above), from the real one.
    DWORD clock(DWORD real, bool suspended);
    // Whether a sleep moves the held clock instead of sleeping; it first
    // awaits the loading.
    bool held_sleep(DWORD milliseconds);
    // The application was asked whether it may close.
    void close_asked() { close_asked_ = true; }
    bool was_close_asked() const { return close_asked_; }
    // Before the application's shutdown: logs what is held; true when a
    // played demo's close has to ask the application first.
    bool before_shutdown(bool shut_down);
    // Puts the config steps' texts into the application configuration, which
    // the program has just read (its file is shared by every run of the
    // runner, so it is never written).
    void set_config();
    // Whether the played demo's updates run back to back already.
    bool jumping() const { return jump_set_; }
    void set_jumping() { jump_set_ = true; }

private:
    // `loading`: a game screen loads its scene (see the definition).
    void log_appearances(const std::vector<CensusEntry>& census, bool loading);
    void note_reported_failures(orvel::kiln_game::gui::GameScreenSystem* screens);
    // Remembers the session's game when it is one not seen before.
    void note_game(orvel::kiln_game::gui::GameScreenSystem* screens);
    // The counts step's line (TourRecord::counts).
    std::string counts_line(const TourView& view) const;
    // Carries out (a part of) the current step; true when it is done.
    bool run_step(const TourStep& step, const std::vector<CensusEntry>& census, const TourView& view);
    void fail(const std::string& message, HWND window);
    void post_mouse(unsigned message, int x, int y, const TourView& view);
    void post_key(unsigned message, int key);

    std::vector<TourStep> steps_;
    size_t step_ = 0;
    int phase_ = 0;
    int click_x_ = 0;
    int click_y_ = 0;
    bool jump_set_ = false;
    bool close_asked_ = false;
    int updates_after_playback_ = 0;
    // What the last logged update showed, in address order.
    std::vector<const CensusClass*> previous_;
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
    // Every game the session held, to tell which are still alive.
    std::vector<boost::weak_ptr<orvel::kiln_game::logic::BaseGame>> games_;
    // The loading screens seen on the stack, held until they completed: one
    // completes and leaves within one update.
    std::vector<boost::shared_ptr<const orvel::kiln::GrmLoadingScreen>> loading_screens_;
};

template <class App> class TourApp : public App
{
public:
    TourApp(std::vector<TourStep> steps, TourRecord& record)
        : driver_(std::move(steps), record), record_(record)
    {
    }

    void UpdateFrames() override
    {
        driver_.before_update(view());
        App::UpdateFrames();
        if (this->mPlayingDemo && !driver_.jumping() && this->mDemoBridge) {
            // The recorded updates run back to back, without the pacing of a
            // live run; they are the same updates.
            driver_.set_jumping();
            this->mJumpTarget =
                static_cast<Kiln::KilnAppDemoBridge&>(*this->mDemoBridge).GetDemo().GetTotalUpdateCount();
        }
        // The playback's loop draws after an update that asks for a step.
        if (driver_.after_update(view(), this->DemoRecording(), driver_.jumping(), this->mPlayingDemo,
                                 this->mShutdown))
            this->mStepOne = true;
    }
    bool DrawDirtyStuff() override
    {
        // Only right after the update that asked for it: the playback's own
        // draws, once a second, fall on any update.
        if (!driver_.draws(this->mPlayingDemo, this->mUpdateCount))
            return false;
        return App::DrawDirtyStuff();
    }
    DWORD ClockMs() override { return driver_.clock(App::ClockMs(), this->mDemoSuspended); }
    void SleepMs(DWORD milliseconds) override
    {
        if (!driver_.held_sleep(milliseconds))
            App::SleepMs(milliseconds);
    }
    // On the held clock the wait for a frame is a held 1 ms sleep, as the
    // tours were recorded; otherwise the program's own wait.
    void WaitForFrameMs(DWORD milliseconds) override
    {
        if (!driver_.held_sleep(1))
            App::WaitForFrameMs(milliseconds);
    }
    void on_user_config_loaded() override
    {
        App::on_user_config_loaded();
        driver_.set_config();
    }
    bool can_close() override
    {
        driver_.close_asked();
        return App::can_close();
    }
    void Shutdown() override
    {
        // The frame the player last saw, drawn before anything is torn down. A
        // recorded close reaches here as a window message, a played one as the
        // demo's close command: both at the same update.
        if (!this->mShutdown && record_.screenshot.empty())
            record_.screenshot = this->TakeScreenshot();
        // The recorded close asked the application first (which saves a running
        // game); the played one goes straight to the shutdown, so it is asked
        // here, and both runs leave the same files.
        if (driver_.before_shutdown(this->mShutdown))
            can_close();
        App::Shutdown();
    }

private:
    TourView view()
    {
        TourView seen;
        seen.window = this->mMainWindow;
        seen.widgets = this->mWidgetManager.get();
        seen.screens = this->game_screen_system();
        seen.images = &this->mImages;
        seen.update = this->mUpdateCount;
        return seen;
    }

    TourDriver driver_;
    TourRecord& record_;
};

} // namespace game_tour
