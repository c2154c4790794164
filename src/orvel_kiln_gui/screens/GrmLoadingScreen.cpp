/*
 * Waits for a set of resource groups while a bar follows the manager's progress. on_open registers
 * the groups and completes immediately if no jobs are pending; otherwise on_calculate moves the
 * bar and checks for failed or finished loads. These paths end in complete, which closes the
 * screen and calls the completion function. Groups and completion must therefore be set before the
 * screen opens.
 */
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"

#include <chrono>
#include <thread>

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"

namespace orvel::kiln {

GrmLoadingScreen::GrmLoadingScreen()
{
    control().set_dimensions({app_width(), app_height()});
}

GrmLoadingScreen::~GrmLoadingScreen() = default;

void GrmLoadingScreen::complete()
{
    // Set first, so that later updates stop early while a close effect is still playing.
    completed_ = true;
    close_with_effect(true);
    if (completion_)
        completion_();
}

void GrmLoadingScreen::on_open()
{
    orvel::resources::GroupResourceManager* manager = app_resource_manager();
    orvel::resources::GroupResourceManager::WaitInfo info;
    if (manager) {
        // Each group joins the wait before begin_wait fills in the job figures.
        for (const std::string& group : groups_)
            manager->wait_group(group);
        manager->begin_wait(&info);
        // The updates a loading screen holds a demo paused for still step
        // the game beneath it, and how many there are hangs on how fast the
        // loads run and on what the state file named (nothing without it).
        // A demo that the command line named, recorded or played, waits
        // for the loads here instead and goes on as with nothing to load,
        // so that it gives the same game. Ordinary play (whose unasked
        // recording the loading mode holds) shows the bar while the
        // loaders work, and the window answers meanwhile.
        if (info.jobs_pending && demo_named()) {
            manager->finish_wait();
            // A failure has already completed the screen; going on would complete it a second
            // time.
            if (report_failed_loads())
                return;
            info.jobs_pending = false;
        }
    }
    if (!info.jobs_pending)
        complete();
    // Despite its name this is a duration, the seconds for a full bar, so a larger value moves it
    // more slowly. An estimate of 4500 ms gives 4.5.
    speed_ = float(info.estimated_ms_per_thread) / 1000.0f;
    on_loading_started(speed_, int(info.jobs));
}

void GrmLoadingScreen::load_resources()
{
    set_app_loading_mode(true);
    BasicScreen::load_resources();
}

void GrmLoadingScreen::unload_resources()
{
    set_app_loading_mode(false);
    BasicScreen::unload_resources();
}

void GrmLoadingScreen::on_show()
{
    BasicScreen::on_show();
}

// A key not in the cache is not counted as failed; only a cached but empty resource is. Groups the
// manager cannot find are skipped.
std::vector<std::string> GrmLoadingScreen::find_failed_loads() const
{
    std::vector<std::string> failed;
    orvel::resources::GroupResourceManager* manager = app_resource_manager();
    if (!manager)
        return failed;
    for (const std::string& name : groups_) {
        std::shared_ptr<orvel::resources::Group> group = manager->find_group(name);
        if (!group)
            continue;
        for (const orvel::resources::GroupResourceDesc& desc : group->descriptors()) {
            boost::shared_ptr<orvel::resources::Resource> cached = manager->find_cached(desc.key);
            if (cached && cached->is_empty())
                failed.push_back(desc.key);
        }
    }
    return failed;
}

bool GrmLoadingScreen::report_failed_loads()
{
    std::vector<std::string> failed = find_failed_loads();
    if (failed.empty())
        return false;
    failed_ = failed;
    if (orvel::LogMessage m = orvel::default_error_log().message_named("grm"); m.stream)
        *m.stream << "loading screen: " << failed.size() << " load(s) failed, first " << failed.front()
                  << std::endl;
    // The hook runs before complete, so an override sees the failures before the opening screen is
    // activated.
    on_load_failed(failed_);
    complete();
    return true;
}

bool GrmLoadingScreen::demo_named()
{
    return app_demo_named();
}

void GrmLoadingScreen::on_calculate()
{
    BasicScreen::on_calculate();
    if (completed_)
        return;
    orvel::resources::GroupResourceManager* manager = app_resource_manager();
    const float dt = float(app_step_ms()) / 1000.0f;
    const float real = manager ? manager->wait_progress() : 1.0f;
    // Speeds up when the bar lags well behind: with 0.4 shown and 0.5 real, 0.5 exceeds 0.48 and a
    // speed_ of 3.0 drops to about 2.73. At 3.0, a 30 ms step adds 0.01.
    if (real > shown_ * 1.2f)
        speed_ = speed_ / 1.1f;
    if (shown_ < real)
        shown_ = shown_ + dt / speed_;
    // The bar may not pass the real progress; it is pulled back and slowed, 3.0 becoming 3.3.
    if (shown_ > real) {
        shown_ = real;
        speed_ = speed_ * 1.1f;
    }
    on_progress(shown_);
    control().mark_dirty();
    // report_failed_loads completes the screen itself when it returns true, so the test order
    // prevents a second complete. Without a manager the bar still has to fill first.
    if (!report_failed_loads() && shown_ > 0.9999f && (!manager || manager->is_wait_done()))
        complete();
    // Blocks the updating thread; zero or less skips the sleep.
    if (sleep_ms_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms_));
}

void GrmLoadingScreen::draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const int x0 = app_game_area_offset().x;
    const int width = app_width();
    const int height = app_height();
    const Kiln::Color saved = graphics->GetColor();
    graphics->SetColor(Kiln::Color(0, 0, 0, 255));
    graphics->FillRect(x0, 0, width, height);
    graphics->SetColor(Kiln::Color(255, 255, 255, 255));
    // The upper white bar is the smoothed progress, the red one below it the real progress. At a
    // width of 800, 0.5 fills 400 pixels.
    graphics->FillRect(x0, 0, int(float(width) * shown_ + 0.5f), 10);
    orvel::resources::GroupResourceManager* manager = app_resource_manager();
    const float real = manager ? manager->wait_progress() : 1.0f;
    graphics->SetColor(Kiln::Color(255, 0, 0, 255));
    graphics->FillRect(x0, 10, int(real * float(width) + 0.5f), 20);
    // Puts back the caller's colour, which the fills above replaced.
    graphics->SetColor(saved);
}

void GrmLoadingScreen::on_loading_started(float, int) {}
void GrmLoadingScreen::on_progress(float) {}
void GrmLoadingScreen::on_load_failed(const std::vector<std::string>&) {}

} // namespace orvel::kiln
