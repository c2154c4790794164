#pragma once
// orvel::kiln::App: the engine's application, between the framework's
// application object and the game's. It adds the configuration folders and
// files, the publisher settings, the group resource manager with the
// engine's loaders and path localiser, the property managers, a screen
// system driven once per framework update, a window procedure in front of
// the framework's with the developer hot keys, the design window position
// and an idle sleep while the window is inactive. Main thread only.
//
// Owner's order: construct, set the product name and the property files,
// Init, Start, destroy.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "kiln/app/KilnAppBase.h"

namespace orvel::resources {
class GroupResourceManager;
}

namespace orvel::kiln {

class App_Impl_;
class PropertyManagerSelecter;
class ResourceManager;
class ScreenSystem;

class App : public Kiln::KilnAppBase
{
public:
    App();
    ~App() override;

    bool RunFrameUpdates() override;
    void CreateMainWindow() override;
    void MakeResourceManager() override;
    // Forgets the manager it made as the screens' one before deleting it.
    void DeleteResourceManagerObject() override;
    // Also takes down the property manager selecter Init installed.
    void ReleaseBeforeEarlyExit() override;
    void RegisterResourceLoaders() override;
    void Init() override;
    void SwitchScreenMode(bool windowed, bool is32Bit, bool force) override;
    void RunMainLoop() override;
    // The framework's, then, while the window has been inactive for more
    // than five seconds, a 10 ms sleep. Always true.
    bool UpdateApp() override;

    // Installed as the process-wide selecter during Init.
    virtual boost::shared_ptr<PropertyManagerSelecter> create_property_manager_selecter();
    // Called once the configuration files are loaded.
    virtual void on_user_config_loaded() {}
    // Asked after each update; true shuts the application down.
    virtual bool should_shutdown() = 0;
    // The screen system the application drives; made during Init.
    virtual std::unique_ptr<ScreenSystem> create_root_screen() = 0;
    // A close request (WM_CLOSE with wParam 0) is ignored while this is false.
    virtual bool can_close() { return true; }

    // Publisher settings from "./publisher/app.xml" (written back completed
    // with "language" "en" and "publisher" "kestrel41" where missing); a
    // language or publisher already set is kept. A file that cannot be read
    // or written gives the defaults all the same, and one that cannot be
    // read is not written over.
    void load_publisher_settings();
    // The publisher settings, the product folder, then (once per
    // application) the application and user configuration files.
    void load_configuration();

    // Writes the user's options to the user configuration file now (as the
    // application's end does), so that a program killed later keeps them.
    // False, and nothing written, before the configuration was loaded (the
    // store then holds nothing of the user's) or when the file could not
    // be written.
    bool save_user_config() const;

    const std::string& publisher() const;
    ScreenSystem* screen_system() const;
    // The engine's manifest resource manager (never null).
    ResourceManager* resource_manager() const;
    // The group resource manager the application made and started in Init
    // (null only when a test's installed creator made none and the
    // framework's plain manager serves).
    orvel::resources::GroupResourceManager* group_resource_manager() const;
    int64_t update_step_ms() const;
    // The length of the current update in seconds, as the screen system reads it.
    float elapsed_seconds() const;
    void set_common_properties_file(const std::string& file);
    void set_language_properties_file(const std::string& file);

    // Defaults of the timing settings; they must be set before Init.
    static void set_default_dt(float seconds);
    static void set_default_dt_fixed(bool fixed);
    static void set_default_allow_sleep(bool allow);

    // The App's procedure in front of the framework's: the close veto, the
    // framework, the developer keys, then the screen system.
    static LRESULT CALLBACK app_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Shrinks the main window into the desktop work area, keeping the client
    // area's proportions, and centres it there.
    void fit_window_to_work_area();

protected:
    App_Impl_& impl() { return *m_impl; }

private:
    friend class App_Impl_;
    void handle_developer_key(WPARAM key);
    void toggle_property_window();
    void save_design_window_position();
    void restore_design_window_position();

    std::unique_ptr<App_Impl_> m_impl;
};

} // namespace orvel::kiln
