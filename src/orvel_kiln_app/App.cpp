#include "orvel_kiln_app/App.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <boost/make_shared.hpp>

#include "a3d/Animation.h"
#include "a3d/TextureCache.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/sound/DSoundManager.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogChannel.h"
#include "orvel/Paths.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/DemoLink.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_app/App_Impl_.h"
#include "orvel_kiln_app/AppConfigValues.h"
#include "orvel_kiln_app/ResourceManager.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "properties/KilnVisualHoldersManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWnd.h"
#include "properties/PropertyWndInfoHolder.h"
#include "resources/GroupResourceManager.h"

#include "windows.h"
#include "win/thread_affinity.h"

namespace orvel::kiln {
namespace {

// Sits in the widget tree so that the framework's widget update, once per
// fixed or variable update step, runs the engine's step. Draws nothing.
class DummyWidget : public Kiln::Widget
{
public:
    explicit DummyWidget(App_Impl_& impl) : impl_(impl) {}
    ~DummyWidget() override = default;
    void Update() override { impl_.update(); }

private:
    App_Impl_& impl_;
};

// The frame time in whole ms of a step given in seconds, at least 1. The
// value comes from the configuration file, so a negative, infinite or NaN
// step (or one beyond an int) is brought into range rather than handed to
// the main loop or converted with undefined behaviour.
int64_t step_ms_of(float seconds)
{
    const double ms = double(seconds) * 1000.0 + 0.5;
    if (!(ms >= 1.0))
        return 1;
    if (ms >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int64_t(ms);
}

} // namespace

App_Impl_::App_Impl_(App& app) : app(app)
{
    SetThreadAffinityMask(GetCurrentThread(), 1);
}

App_Impl_::~App_Impl_()
{
    if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance()) {
        selecter->unregister_property_manager(kCommonPropertyManagerId);
        selecter->unregister_property_manager(kLangPropertyManagerId);
    }
    PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>());
    if (visual_holders_manager() == visual_holders.get())
        set_visual_holders_manager(nullptr);
    // An active overlay is left in the widget tree by its manager.
    visual_holders.reset();
}

void App_Impl_::update()
{
    step_ms = int64_t(app.mStepLength);
    if (screen_system) {
        elapsed_seconds = float(step_ms) / 1000.0f;
        screen_system->calculate();
    }
    if (app.should_shutdown())
        app.Shutdown();
}

App::App() : m_impl(std::make_unique<App_Impl_>(*this))
{
    PathBuffer program;
    if (module_path(program) > 0) {
        const std::string path = program.str();
        const size_t last = path.find_last_of("\\/");
        if (last != std::string::npos) {
            std::error_code error;
            std::filesystem::current_path(platform::native_path(path.substr(0, last + 1).c_str()), error);
        }
    }
    mCompanyName = "Kestrel41";
    // The engine's manifest manager serves in the framework's place.
    auto manifests = std::make_unique<ResourceManager>(this);
    m_impl->resource_manager = manifests.get();
    mManifestManager = std::move(manifests);
    // From here on the files the game reads through demo streams and the
    // demo-synchronised settings are recorded into, or replayed from, the
    // application's demo.
    if (auto* bridge = dynamic_cast<Kiln::KilnAppDemoBridge*>(mDemoBridge.get())) {
        m_impl->demo_link = boost::make_shared<DemoLink>(bridge->GetDemo());
        DemoLink::install(m_impl->demo_link);
    }
    m_impl->visual_holders = std::make_unique<KilnVisualHoldersManager>();
    m_impl->dummy_widget = std::make_unique<DummyWidget>(*m_impl);
    mWidgetManager->AddChild(m_impl->dummy_widget.get());
}

App::~App()
{
    ProfileScope scope("kiln::~App");
    if (LogMessage m = default_info_log().message(); m.stream)
        *m.stream << "kiln::~App()" << std::endl;
    if (m_impl->screen_system) {
        m_impl->screen_system->clear();
        m_impl->screen_system.reset();
    }
    if (app_resource_manager() == group_resource_manager())
        set_app_resource_manager(nullptr);
    if (m_impl->dummy_widget) {
        mWidgetManager->RemoveChild(m_impl->dummy_widget.get());
        m_impl->dummy_widget.reset();
    }
    if (app_config::save_window_pos.get() && PropertyWnd::instance()->is_shown() && mWindowedCurrent)
        save_design_window_position();
    PropertyWndInfoHolder::destroy_instance();
    PropertyWnd::destroy_instance();
    system_font_cache().clear();
    // The sounds' handles and ids name this application's sound manager,
    // which the base class destroys next.
    sound::forget_application_sounds();
    // Both hold textures of this application's device, which the base class
    // destroys next.
    a3d::texture_cache_clear();
    a3d::release_pixel_target();
    if (mMainWindow && m_impl->previous_window_procedure)
        SetWindowLongPtrW(mMainWindow, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(m_impl->previous_window_procedure));
    // The overlay of the visual holders is the manager's own widget; it must
    // not be deleted with the widgets of the tree.
    if (m_impl->visual_holders && m_impl->visual_holders->is_active())
        m_impl->visual_holders->hide();
    mWidgetManager->RemoveAllChildren(true, true);
    save_user_config();
    // The manifest's records hold what they loaded (the menu's fonts) until
    // the framework goes, after the group manager's exit report: they let
    // it go first, so that the report names only what something still uses.
    if (mManifestManager)
        mManifestManager->ReleaseAll();
    if (orvel::resources::GroupResourceManager* manager = group_resource_manager()) {
        manager->write_statistics();
        manager->save_state();
        manager->shutdown();
    }
    // The demo goes with the framework part; nothing may reach it after.
    if (m_impl->demo_link && demo_stream_source() == m_impl->demo_link)
        DemoLink::uninstall();
    {
        ProfileScope reset("m.reset");
        m_impl.reset();
    }
}

void App::Init()
{
    PropertyManagerSelecter::set_instance(create_property_manager_selecter());
    load_configuration();

    m_impl->step_ms = step_ms_of(app_config::dt.get());
    const int64_t step = m_impl->step_ms;
    m_impl->dt_fixed = app_config::dt_fixed.get();
    mAllowSleep = app_config::allow_sleep.get();
    mUpdateInterval = int(step);
    mUnfixedProcessing = !m_impl->dt_fixed;

    mRegKey = mCompanyName + "\\" + mProductName;
    KilnAppBase::Init();

    m_impl->screen_system = create_root_screen();
    set_visual_holders_manager(app_config::use_visual_property_holders.get() ? m_impl->visual_holders.get()
                                                                             : nullptr);
    if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance()) {
        selecter->register_property_manager(kCommonPropertyManagerId, m_impl->common_properties_file);
        selecter->register_property_manager(kLangPropertyManagerId, m_impl->language_properties_file);
        m_impl->managers_registered = true;
    }
    if (auto* sounds = dynamic_cast<Kiln::DSoundManager*>(mSoundManager.get()))
        sounds->SetCacheFolder(PathManager::user_file("cached"));
    Kiln::InitTriangleRasterizers();
}

void App::ReleaseBeforeEarlyExit()
{
    // The exit leaves this application undestroyed but destroys the statics,
    // the selecter's last holder among them, after the profiler and the
    // property window its destructor reaches: it goes now, as the
    // application's destructor would take it.
    PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>());
    KilnAppBase::ReleaseBeforeEarlyExit();
}

boost::shared_ptr<PropertyManagerSelecter> App::create_property_manager_selecter()
{
    return boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter);
}

bool App::RunFrameUpdates()
{
    return KilnAppBase::RunFrameUpdates();
}

void App::RunMainLoop()
{
    KilnAppBase::RunMainLoop();
}

bool App::UpdateApp()
{
    ProfileScope scope("App::UpdateApp()");
    {
        ProfileScope base("Base::UpdateApp()");
        KilnAppBase::UpdateApp();
    }
    orvel::Timer& timer = m_impl->inactive_timer;
    if (!mActive) {
        // It counts from the moment the window became inactive.
        if (timer.paused()) {
            timer.restart(0);
            timer.resume();
        }
        if (timer.elapsed_ms() > 5000) {
            ProfileScope sleep("sleep");
            SleepMs(10);
        }
    } else {
        timer.pause();
    }
    return true;
}

const std::string& App::publisher() const
{
    return m_impl->publisher;
}

ScreenSystem* App::screen_system() const
{
    return m_impl->screen_system.get();
}

ResourceManager* App::resource_manager() const
{
    return m_impl->resource_manager;
}

orvel::resources::GroupResourceManager* App::group_resource_manager() const
{
    return dynamic_cast<orvel::resources::GroupResourceManager*>(mResourceManager.get());
}

int64_t App::update_step_ms() const
{
    return m_impl->step_ms;
}

float App::elapsed_seconds() const
{
    return m_impl->elapsed_seconds;
}

void App::set_common_properties_file(const std::string& file)
{
    m_impl->common_properties_file = file;
}

void App::set_language_properties_file(const std::string& file)
{
    m_impl->language_properties_file = file;
}

} // namespace orvel::kiln
