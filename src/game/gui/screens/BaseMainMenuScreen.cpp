/*
 * Takes the main menu from loading to the moment it is shown. Activation builds the background and
 * the hidden menu, then runs the intro loader; each frame advances the background, hands over a
 * waiting intro and tests whether the menu may appear. An intro travels from the loader through
 * pending_intro_ to the background control, which reports its end through a callback. The menu is
 * revealed once, when no loader, intro or resource job is left.
 */
#include "game/gui/screens/BaseMainMenuScreen.h"

#include <cstdint>

#include "game/gui/screens/App.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/BaseIntro.h"
#include "game/gui/renderables/DefaultLoadProgressRenderable.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/screens/LoadingScreen.h"
#include "game/gui/screens/LogoScreenMaker.h"
#include "game/gui/screens/MainIntroSimpleLoader.h"
#include "game/gui/screens/MenuIntroBackgoundControl.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/ScreenSystem.h"
#include "resources/GroupResourceManager.h"

namespace orvel::kiln_game::gui {

namespace {

const char main_menu_group[] = "main_menu";
const char main_menu_intro_group[] = "main_menu_intro";
const char loading_group[] = "loading";

// Makes a group current for the life of the scope, when there is a manager.
class GroupScope
{
public:
    // The manager is looked up once and kept, so the pop goes to the same manager that got the
    // push, or neither happens.
    explicit GroupScope(const std::string& name) : manager_(kiln::app_resource_manager())
    {
        if (manager_)
            manager_->push_group(name);
    }
    ~GroupScope()
    {
        if (manager_)
            manager_->pop_group();
    }
    // A copy would pop the group a second time.
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    resources::GroupResourceManager* manager_;
};

// Whether the background loads are done, which the menu waits for before it
// shows. How many updates that takes hangs on how fast the loads run, and a
// demo's input would meet a hidden menu in one run and a shown one in the
// next: a demo that the command line named, recorded or played, waits for
// the loads here instead. Ordinary play keeps drawing while they run.
bool resources_idle()
{
    resources::GroupResourceManager* manager = kiln::app_resource_manager();
    // Without a manager there is nothing to wait for, so the menu is not held back.
    if (!manager)
        return true;
    if (kiln::app_demo_named())
        manager->finish_jobs();
    return manager->is_idle();
}

} // namespace

BaseMainMenuScreen::BaseMainMenuScreen()
    : menu_control_(new kiln::Control()), background_(new MenuIntroBackgoundControl())
{
    set_resource_group(main_menu_group);
    const orvel::math::Dimensions2<int> size = app_effective_size();
    control().set_dimensions(size);
    menu_control_->set_dimensions(size);
    background_->set_dimensions(size);
    // The callback captures this screen by raw pointer, so the background control must not call it
    // after the screen is gone.
    background_->set_on_finished([this] { finish_intro(); });
    control().attach(background_.get());
    control().attach(menu_control_.get());
    // Stays hidden until on_calculate finds everything ready.
    menu_control_->hide();
}

// Lets go of the intro, its loader and the background control before dropping the reference to the
// game's resources; the menu control goes last.
BaseMainMenuScreen::~BaseMainMenuScreen()
{
    pending_intro_.reset();
    // The arrow calls the loader's own reset; the dot below then drops this screen's reference to
    // it.
    if (intro_loader_)
        intro_loader_->reset();
    intro_loader_.reset();
    background_.reset();
    game_resources_.reset();
    menu_control_.reset();
}

void BaseMainMenuScreen::load_resources()
{
    kiln::BasicScreen::load_resources();
    // Read only here, so set_show_logo has an effect only when called before the resources load.
    if (show_logo_) {
        const LogoScreenMaker& maker = logo_screen_maker();
        LogoScreenRequest request;
        request.groups = {main_menu_group, main_menu_intro_group};
        request.second_time = 2.0f;
        request.default_logo_time = 1.5f;
        const boost::shared_ptr<orvel::screens::Screen> logo = maker ? maker(request) : nullptr;
        // The log line covers three cases: no maker is installed, the maker returned nothing, or
        // the screen has no system to push onto.
        if (logo && system())
            system()->push(logo);
        else if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "main menu: no logo screen to show" << std::endl;
    }
    if (resources::GroupResourceManager* manager = kiln::app_resource_manager())
        manager->request(loading_group, 3);
}

void BaseMainMenuScreen::collect_resource_groups(GroupSet& groups)
{
    // The intro's group counts only while a loader is held; activate and poll_intro drop the
    // loader once its result is taken, and the group leaves the set with it.
    if (intro_loader_)
        groups.insert(main_menu_intro_group);
    kiln::BasicScreen::collect_resource_groups(groups);
}

boost::shared_ptr<orvel::screens::Screen> BaseMainMenuScreen::create_loading_screen()
{
    return boost::shared_ptr<orvel::screens::Screen>(new LoadingScreen(create_load_progress_renderable()));
}

boost::shared_ptr<MainIntroLoader> BaseMainMenuScreen::create_intro_loader(const std::string& animation_name)
{
    return boost::shared_ptr<MainIntroLoader>(new MainIntroSimpleLoader(animation_name));
}

boost::shared_ptr<BaseProgressRenderable> BaseMainMenuScreen::create_load_progress_renderable()
{
    return boost::shared_ptr<BaseProgressRenderable>(new DefaultLoadProgressRenderable());
}

boost::shared_ptr<BaseRenderable> BaseMainMenuScreen::create_background_renderable()
{
    const orvel::math::Dimensions2<int> size = control().dimensions();
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(size.width, size.height);
    if (uint32_t* bits = image->GetBits()) {
        // Packed as alpha, red, green, blue from the top byte down: 255, 32, 117, 182 gives
        // 0xFF2075B6.
        const uint32_t colour = 0xFF000000u | (32u << 16) | (117u << 8) | 182u;
        std::fill(bits, bits + std::size_t(size.width) * std::size_t(size.height), colour);
        // The pixels were written straight into the buffer, so the image has to be told that they
        // changed.
        image->MarkBitsChanged();
    }
    return boost::shared_ptr<BaseRenderable>(new ImageRenderable(image, 0));
}

// The menu is prepared before game_resources_ is first assigned, so the count check in
// prepare_menu cannot stop the first activation. The loader then runs here with the intro's group
// current, and its result waits in pending_intro_ until the next on_calculate polls it.
void BaseMainMenuScreen::activate()
{
    kiln::BasicScreen::activate();
    prepare_menu();
    if (intro_loader_) {
        GroupScope group(main_menu_intro_group);
        intro_loader_->load();
        // Taken by poll_intro; only the loader goes.
        boost::shared_ptr<BaseIntro> intro;
        intro_loader_->result(intro);
        // An empty result leaves an intro that is already pending in place.
        if (intro)
            pending_intro_ = intro;
        intro_loader_->reset();
        intro_loader_.reset();
    }
    // The cast gives null when there is no application or it is of another type; the game
    // resources are then left alone.
    if (auto* app = dynamic_cast<App*>(kiln::gui_app())) {
        if (app->game_resources()) {
            game_resources_ = app->game_resources();
            game_resources_->load_all();
        }
    }
}

// Builds the background and the menu with "main_menu" as the current group. It does nothing while
// game resources are held but only partly loaded, say 40 of 50. Each activation that passes this
// check calls build_menu again on the same control.
void BaseMainMenuScreen::prepare_menu()
{
    if (game_resources_ && game_resources_->loaded_count() != game_resources_->total_count())
        return;
    GroupScope group(main_menu_group);
    poll_intro();
    // An override may return nothing, which leaves the background control as it is.
    if (const boost::shared_ptr<BaseRenderable> background = create_background_renderable())
        background_->set_background(background);
    build_menu(*menu_control_);
}

// Moves the intro one or two steps along: from a finished loader to pending_intro_, and from there
// to the background control. Both steps can happen in one call, and with nothing waiting the call
// changes nothing.
void BaseMainMenuScreen::poll_intro()
{
    if (intro_loader_ && intro_loader_->is_loaded()) {
        intro_loader_->result(pending_intro_);
        intro_loader_->reset();
        intro_loader_.reset();
    }
    if (pending_intro_) {
        background_->set_intro(pending_intro_);
        pending_intro_.reset();
        // Called after the handover, so an override finds the intro already set on the background
        // control.
        on_intro_started();
    }
}

void BaseMainMenuScreen::on_calculate()
{
    kiln::BasicScreen::on_calculate();
    // Milliseconds become seconds, so a step of 16 gives 0.016. Advancing comes before polling, so
    // an intro handed over in this frame gets its first step in the next one.
    background_->advance(static_cast<float>(kiln::app_step_ms()) / 1000.0f);
    poll_intro();
    // resources_idle stands last because it blocks until the loads finish when a demo was named;
    // the short circuit keeps it from running while an intro or loader is still in the way.
    if (!ready_ && !intro_loader_ && !pending_intro_ && !background_->intro() && background_->is_idle() &&
        resources_idle()) {
        // Set before the hook runs, so the menu is shown and on_menu_shown called a single time.
        ready_ = true;
        menu_control_->set_visible(true);
        on_menu_shown();
    }
}

// The flag keeps on_intro_finished to one call even if the background control reports an end
// again.
void BaseMainMenuScreen::finish_intro()
{
    if (intro_finished_)
        return;
    intro_finished_ = true;
    on_intro_finished();
}

} // namespace orvel::kiln_game::gui
