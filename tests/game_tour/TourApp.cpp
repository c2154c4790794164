#include "TourApp.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreen.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/fonts/DrawnText.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "resources/GroupResourceManager.h"

#include "windows.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>

// The sanitizers' allocator tells what it has given out and not taken back;
// absent without them.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace game_tour {

namespace {

// A wait for a screen longer than this (a minute of updates) has failed.
constexpr int wait_for_limit = 6000;
// A played demo draws after every this many updates.
constexpr int played_draw_interval = 10;
// A played demo that has ended must have closed the program by then.
constexpr int updates_after_playback_limit = 500;
// Loading that takes longer than this (in real milliseconds) is left to run
// on with the updates; the run may then differ from others.
constexpr DWORD loading_wait_limit_ms = 20000;

// Waits for the groups a loading screen awaits, so that its next poll finds
// them loaded in every run. Background groups are not awaited: a town
// queues many, and they would hold every building's loading for long.
void tour_await_loading()
{
    orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager();
    for (DWORD waited = 0; manager && !manager->is_wait_done() && waited < loading_wait_limit_ms; ++waited)
        Sleep(1);
}

ThreadedLoading& threaded_loading()
{
    static ThreadedLoading loading;
    return loading;
}

// Waits for the loader thread of every game screen that loads its scene,
// and for what the layer loads on threads of its own, so that the loading
// ends at the next update in every run.
void tour_await_scene_loading(orvel::kiln_game::gui::GameScreenSystem* screens)
{
    if (!screens)
        return;
    for (const auto& screen : screens->stack())
        if (const auto* game = dynamic_cast<const orvel::kiln_game::sun_vale::GameScreen*>(screen.get()))
            for (DWORD waited = 0; game->loading() && !game->loader_done() && waited < loading_wait_limit_ms;
                 ++waited)
                Sleep(1);
    if (const ThreadedLoading& loading = threaded_loading())
        for (DWORD waited = 0; loading(*screens) && waited < loading_wait_limit_ms; ++waited)
            Sleep(1);
}

// Whether a game screen on the stack is loading its scene's resources.
bool tour_scene_loading(orvel::kiln_game::gui::GameScreenSystem* screens)
{
    if (screens)
        for (const auto& screen : screens->stack())
            if (const auto* game = dynamic_cast<const orvel::kiln_game::sun_vale::GameScreen*>(screen.get()))
                if (game->loading())
                    return true;
    return false;
}

long long resident_kb()
{
    long long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// What the program has allocated and not freed: the blocks it holds,
// whatever the allocator keeps free or returned beside them.
long long heap_in_use_kb()
{
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<long long>(__sanitizer_get_current_allocated_bytes() / 1024);
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<long long>((heap.uordblks + heap.hblkhd) / 1024);
}

} // namespace

void set_threaded_loading(ThreadedLoading loading)
{
    threaded_loading() = std::move(loading);
}

TourDriver::TourDriver(std::vector<TourStep> steps, TourRecord& record)
    : steps_(std::move(steps)), record_(record)
{
    Kiln::SetDrawnTextObserver(
        [this](const std::wstring& text) { record_.drawn_text.insert(orvel::kiln::xml::to_utf8(text)); });
}

TourDriver::~TourDriver()
{
    Kiln::SetDrawnTextObserver(nullptr);
}

void TourDriver::before_update(const TourView& view)
{
    tour_await_scene_loading(view.screens);
}

bool TourDriver::after_update(const TourView& view, bool recording, bool playing_jump, bool playing,
                              bool shut_down)
{
    const std::vector<CensusEntry> census =
        view.widgets ? take_census(*view.widgets, view.screens) : std::vector<CensusEntry>();
    log_appearances(census, tour_scene_loading(view.screens));
    note_game(view.screens);
    note_reported_failures(view.screens);
    if (!record_.failure.empty() || shut_down)
        return false;
    bool draw = false;
    if (playing_jump && playing && view.update % played_draw_interval == 0) {
        draw = true;
        draw_update_ = view.update;
    }
    if (playing_jump) {
        if (!playing && ++updates_after_playback_ > updates_after_playback_limit)
            fail("the demo ended without closing the program", view.window);
        return draw;
    }
    // Input while the demo is suspended (loading) would not be recorded.
    if (!recording || step_ >= steps_.size())
        return draw;
    if (run_step(steps_[step_], census, view)) {
        ++step_;
        phase_ = 0;
    }
    return draw;
}

bool TourDriver::draws(bool playing, int update) const
{
    return !(jump_set_ && playing && draw_update_ != update);
}

DWORD TourDriver::clock(DWORD real, bool suspended)
{
    // The suspension is set before the demo restarts the time accumulation
    // and lifted before it restarts it again, so both readings fall on the
    // held clock.
    if (suspended && !clock_held_) {
        clock_held_ = true;
        held_ms_ = real - clock_offset_ms_;
    } else if (!suspended && clock_held_) {
        clock_held_ = false;
        clock_offset_ms_ = real - held_ms_;
    }
    return clock_held_ ? held_ms_ : real - clock_offset_ms_;
}

bool TourDriver::held_sleep(DWORD milliseconds)
{
    if (!clock_held_)
        return false;
    tour_await_loading();
    held_ms_ += milliseconds;
    return true;
}

bool TourDriver::before_shutdown(bool shut_down)
{
    // A run that closes while a scene loads still logs what it showed.
    for (const std::string& name : held_)
        record_.screen_log.push_back(name);
    held_.clear();
    return !shut_down && !close_asked_ && jump_set_;
}

void TourDriver::log_appearances(const std::vector<CensusEntry>& census, bool loading)
{
    // A loading screen tells of the profile's state file, not of the game:
    // it shows while remembered groups preload, and a run without the file
    // shows the same game without it. Entries of one name share their class
    // (ScreenCensus.h), so the classes stand for the names here.
    std::vector<const CensusClass*> now;
    for (const CensusEntry& entry : census)
        if (entry.game_class() && !entry.loading_screen)
            now.push_back(entry.kind);
    const std::less<const CensusClass*> order;
    std::sort(now.begin(), now.end(), order);
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (const CensusClass* kind : now)
        if (!std::binary_search(previous_.begin(), previous_.end(), kind, order)) {
            held_.insert(kind->name);
            // One in `previous_` was shown at an update before.
            record_.shown.insert(kind->name);
        }
    // A scene's resources load on a thread of their own, so the updates a
    // loading takes differ between runs: what appears meanwhile is logged
    // once it is over, as if it had all appeared at that update.
    if (loading)
        return;
    for (const std::string& name : held_)
        record_.screen_log.push_back(name);
    held_.clear();
    previous_ = std::move(now);
}

void TourDriver::note_reported_failures(orvel::kiln_game::gui::GameScreenSystem* screens)
{
    if (screens)
        for (const auto& screen : screens->stack())
            if (auto loading = boost::dynamic_pointer_cast<const orvel::kiln::GrmLoadingScreen>(screen))
                if (std::find(loading_screens_.begin(), loading_screens_.end(), loading) ==
                    loading_screens_.end())
                    loading_screens_.push_back(loading);
    for (const auto& loading : loading_screens_)
        for (const std::string& key : loading->failed_loads())
            record_.loads.reported.insert("loading screen: " + key);
    std::erase_if(loading_screens_, [](const auto& loading) { return loading->completed(); });
}

void TourDriver::note_game(orvel::kiln_game::gui::GameScreenSystem* screens)
{
    if (!screens || !screens->session())
        return;
    const boost::shared_ptr<orvel::kiln_game::logic::BaseGame>& game = screens->session()->game();
    if (!game)
        return;
    const auto known = [&](const auto& seen) { return !seen.owner_before(game) && !game.owner_before(seen); };
    if (std::none_of(games_.begin(), games_.end(), known))
        games_.push_back(game);
}

std::string TourDriver::counts_line(const TourView& view) const
{
    const auto alive =
        std::count_if(games_.begin(), games_.end(), [](const auto& game) { return !game.expired(); });
    long long images = 0, image_bytes = 0, gui_images = 0, gui_bytes = 0;
    if (view.images)
        for (const Kiln::MemoryImage* image : *view.images) {
            const long long bytes = 4LL * image->GetWidth() * image->GetHeight();
            std::string path = image->mFilePath;
            std::replace(path.begin(), path.end(), '\\', '/');
            std::transform(path.begin(), path.end(), path.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            ++images;
            image_bytes += bytes;
            // A scene's own pictures follow what its passers-by happen to
            // show; the rest is what screens, windows and caches hold.
            if (path.find("game/levels/") == std::string::npos) {
                ++gui_images;
                gui_bytes += bytes;
            }
        }
    std::pair<uint64_t, uint64_t> cached{0, 0};
    if (orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager())
        manager->memory_usage(cached);
    return "games " + std::to_string(alive) + " images " + std::to_string(images) + " image_kb " +
           std::to_string(image_bytes / 1024) + " gui_images " + std::to_string(gui_images) + " gui_kb " +
           std::to_string(gui_bytes / 1024) + " cached_kb " + std::to_string(cached.first / 1024) + " heap_kb " +
           std::to_string(heap_in_use_kb()) + " resident_kb " + std::to_string(resident_kb());
}

void TourDriver::fail(const std::string& message, HWND window)
{
    record_.failure = message;
    std::fprintf(stderr, "tour: %s\n", message.c_str());
    PostMessageW(window, WM_CLOSE, 0, 0);
}

void TourDriver::post_mouse(unsigned message, int x, int y, const TourView& view)
{
    // As a device's input: the platform's cursor and button state change
    // with the messages.
    platform::InputEvent event;
    event.kind = message == WM_LBUTTONDOWN ? platform::InputEvent::Kind::button_down
                 : message == WM_LBUTTONUP ? platform::InputEvent::Kind::button_up
                                           : platform::InputEvent::Kind::mouse_move;
    event.window = view.window;
    // Tours speak the game's coordinates; the window may show the game
    // scaled and letter-boxed, so the point goes back through the widget
    // manager's mapping (the nearest window point that maps onto it).
    const Kiln::Rect& game = view.widgets->mMouseDestRect;
    const Kiln::Rect& window = view.widgets->mMouseSourceRect;
    const auto to_window = [](int value, int game_start, int game_size, int window_start, int window_size) {
        if (game_size <= 0 || window_size <= 0)
            return value;
        const long long scaled =
            (static_cast<long long>(value - game_start) * window_size + game_size - 1) / game_size;
        return window_start + static_cast<int>(scaled);
    };
    event.x = to_window(x, game.mX, game.mWidth, window.mX, window.mWidth);
    event.y = to_window(y, game.mY, game.mHeight, window.mY, window.mHeight);
    event.button = 1;
    platform::inject_input(event);
}

void TourDriver::post_key(unsigned message, int key)
{
    platform::InputEvent event;
    event.kind =
        message == WM_KEYUP ? platform::InputEvent::Kind::key_up : platform::InputEvent::Kind::key_down;
    event.key = UINT(key);
    platform::inject_input(event);
}

bool TourDriver::run_step(const TourStep& step, const std::vector<CensusEntry>& census, const TourView& view)
{
    const std::string where = "step on line " + std::to_string(step.line) + ": ";
    switch (step.kind) {
    case TourStep::Kind::wait:
        return phase_++ >= step.count;
    case TourStep::Kind::wait_for:
        for (const CensusEntry& entry : census)
            if (census_entry_called(entry, step.name))
                return true;
        if (phase_++ > wait_for_limit)
            fail(where + step.name + " did not show", view.window);
        return false;
    case TourStep::Kind::wait_gone: {
        bool shown = false;
        for (const CensusEntry& entry : census)
            shown = shown || census_entry_called(entry, step.name);
        if (!shown)
            return true;
        if (phase_++ > wait_for_limit)
            fail(where + step.name + " did not go", view.window);
        return false;
    }
    case TourStep::Kind::click:
    case TourStep::Kind::click_on:
        if (phase_ == 0) {
            click_x_ = step.kind == TourStep::Kind::click ? step.points[0] : 0;
            click_y_ = step.kind == TourStep::Kind::click ? step.points[1] : 0;
            if (step.kind == TourStep::Kind::click_on) {
                const CensusEntry* found = nullptr;
                for (const CensusEntry& entry : census)
                    if (entry.control && census_entry_called(entry, step.name)) {
                        found = &entry;
                        break;
                    }
                if (!found) {
                    fail(where + "no shown control is called " + step.name, view.window);
                    return false;
                }
                const auto position = found->control->absolute_position();
                const auto size = found->control->dimensions();
                click_x_ = position.x + size.width / 2 + (step.points.empty() ? 0 : step.points[0]);
                click_y_ = position.y + size.height / 2 + (step.points.empty() ? 0 : step.points[1]);
            }
            post_mouse(WM_MOUSEMOVE, click_x_, click_y_, view);
        } else if (phase_ == 1) {
            post_mouse(WM_LBUTTONDOWN, click_x_, click_y_, view);
        } else {
            post_mouse(WM_LBUTTONUP, click_x_, click_y_, view);
            return true;
        }
        ++phase_;
        return false;
    case TourStep::Kind::drag: {
        const int points = int(step.points.size() / 2);
        const int point = std::min(phase_ == 0 ? 0 : phase_ - 1, points - 1);
        const int x = step.points[size_t(point) * 2];
        const int y = step.points[size_t(point) * 2 + 1];
        if (phase_ == 0)
            post_mouse(WM_MOUSEMOVE, x, y, view);
        else if (phase_ == 1)
            post_mouse(WM_LBUTTONDOWN, x, y, view);
        else if (phase_ <= points)
            post_mouse(WM_MOUSEMOVE, x, y, view);
        else {
            post_mouse(WM_LBUTTONUP, x, y, view);
            return true;
        }
        ++phase_;
        return false;
    }
    case TourStep::Kind::key:
        post_key(phase_ == 0 ? WM_KEYDOWN : WM_KEYUP, tour_key_code(step.name));
        return phase_++ > 0;
    case TourStep::Kind::type: {
        platform::InputEvent event;
        event.kind = platform::InputEvent::Kind::text;
        event.text.assign(step.name.begin(), step.name.end());
        platform::inject_input(event);
        return true;
    }
    case TourStep::Kind::close:
        PostMessageW(view.window, WM_CLOSE, 0, 0);
        return true;
    case TourStep::Kind::counts:
        record_.counts.push_back(counts_line(view));
        return true;
    case TourStep::Kind::census:
        std::fprintf(stderr, "census at update %d, pointer at (%d, %d):\n", view.update,
                     view.widgets ? view.widgets->mLastMouseX : -1,
                     view.widgets ? view.widgets->mLastMouseY : -1);
        for (const CensusEntry& entry : census) {
            if (!entry.control) {
                std::fprintf(stderr, "  screen %s\n", entry.type().c_str());
                continue;
            }
            const auto position = entry.control->absolute_position();
            const auto size = entry.control->dimensions();
            std::fprintf(stderr, "  %s %s (%d, %d) %dx%d\n", entry.type().c_str(), entry.path().c_str(),
                         position.x, position.y, size.width, size.height);
        }
        return true;
    case TourStep::Kind::config:
        // Set before the first update (set_config).
        return true;
    }
    return true;
}

void TourDriver::set_config()
{
    orvel::kiln::Config& store = *orvel::kiln::application_config();
    bool any = false;
    for (const TourStep& step : steps_) {
        if (step.kind != TourStep::Kind::config)
            continue;
        bool found = false;
        if (orvel::kiln::Config::Entry* entry = store.find_attribute(step.name, found); found)
            entry->second = step.value;
        else
            store.add_attribute(step.name, orvel::kiln::ConfigAttribute(step.value));
        any = true;
    }
    // Every bound value reads the store again: those of the steps take the
    // new texts, the others what they held.
    if (any)
        store.load_values();
}

} // namespace game_tour
