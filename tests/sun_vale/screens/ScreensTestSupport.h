#pragma once
// What the building-screen tests share, and what the shop panels' tests
// reuse: the design and language files of a test ("common_property_manager_id",
// "lang_property_manager_id" and the skin's texts), a panel that records what
// its host asks of it, a host that records what the panel asks of it, and a
// log of actions on a dispatcher.
#include "game/core/ActionDispatcher.h"
#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "TestFiles.h"

#include <boost/make_shared.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sun_vale_test {

// Registers the design ("<root>...</root>") under both GUI managers and the
// texts as the skin's language file while it lives. A selecter is made when
// none is installed. The files (and what a test saves over them, with the
// saved design's backup) lie in a temporary folder of the instance's own,
// removed with it, never in the working folder: a test program run by hand
// from the checkout's root left them in the tree.
class ScreensDesign
{
public:
    ScreensDesign(const std::string& design, const std::string& texts)
        : folder(own_folder()),
          design_file((folder / "screens_design.xml").string()),
          text_file((folder / "screens_texts.xml").string())
    {
        test_files::write_file(design_file, design);
        test_files::write_file(text_file, texts);
        if (!orvel::kiln::PropertyManagerSelecter::instance()) {
            orvel::kiln::PropertyManagerSelecter::set_instance(
                boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
            own_selecter = true;
        }
        auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager("common_property_manager_id", design_file);
        selecter->register_property_manager("lang_property_manager_id", design_file);
        orvel::kiln::Skin::set_text_file(text_file);
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
    }
    ~ScreensDesign()
    {
        orvel::kiln::Skin::destroy_instances();
        if (auto* selecter = orvel::kiln::PropertyManagerSelecter::instance()) {
            selecter->unregister_property_manager("common_property_manager_id");
            selecter->unregister_property_manager("lang_property_manager_id");
        }
        if (own_selecter)
            orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScreensDesign(const ScreensDesign&) = delete;
    ScreensDesign& operator=(const ScreensDesign&) = delete;

    const std::filesystem::path folder;
    const std::string design_file;
    const std::string text_file;
    Kiln::ResourceManager manifests{nullptr};
    bool own_selecter = false;

private:
    static std::filesystem::path own_folder()
    {
        static int made = 0;
        return std::filesystem::temp_directory_path() /
               ("screens_design_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    }
};

// A panel with fixed answers that records the host's calls.
class RecordingPanel : public orvel::kiln_game::sun_vale::ButtonsBuildingScreenControl
{
public:
    explicit RecordingPanel(std::string building = "shop") : name(std::move(building)) {}
    const std::string& building_name() const override { return name; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings.back_anim_pos; }
    float back_anim_speed_k() const override { return settings.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings.own_exit_button_pos(out);
    }
    void on_hide() override { calls.push_back("on_hide"); }
    void on_close() override { calls.push_back("on_close"); }
    void set_main_screen(orvel::kiln_game::sun_vale::MainBuildingScreenControl* screen) override
    {
        calls.push_back(screen ? "set_main_screen" : "set_main_screen(null)");
    }
    void draw_background(Kiln::Graphics*, const float* offset) override
    {
        backgrounds.emplace_back(offset[0], offset[1]);
    }

    std::string name;
    orvel::kiln_game::sun_vale::PanelCommonSettings settings;
    std::vector<std::string> calls;
    std::vector<std::pair<float, float>> backgrounds;
};

// Binds a panel's four callbacks to records.
struct RecordingHost
{
    void bind(orvel::kiln_game::sun_vale::ButtonsBuildingScreenControl& panel)
    {
        panel.close_callback = [this] { ++closes; };
        panel.message_callback = [this](const std::wstring& text) { messages.push_back(text); };
        panel.go_sleep_callback = [this] { ++sleeps; };
        panel.back_button_callback = [this](bool shown) { back_states.push_back(shown); };
    }
    int closes = 0;
    int sleeps = 0;
    std::vector<std::wstring> messages;
    std::vector<bool> back_states;
};

// Appends the name of each listed action the dispatcher sends.
inline void record_actions(orvel::kiln_game::logic::ActionDispatcher& dispatcher,
                           const std::vector<std::string>& names, std::vector<std::string>& log)
{
    for (const std::string& name : names)
        dispatcher.register_handler(orvel::kiln_game::logic::ActionId(name),
                                    [&log, name](const orvel::kiln_game::logic::BaseAction&) { log.push_back(name); });
}

// A group resource manager installed as the application's while it lives,
// with a loader of kind "fake" whose resources weigh nothing; its work is
// stepped by the test (no threads).
class InstalledGroupManager
{
public:
    class Weightless : public orvel::resources::Resource
    {
    public:
        using Resource::Resource;
        uint32_t memory_size() const override { return 1; }
        bool is_empty() const override { return false; }
        bool in_use() const override { return false; }
    };
    class Loader : public orvel::resources::ResourceLoader
    {
    public:
        boost::shared_ptr<orvel::resources::Resource> load(const std::string& path,
                                                           const std::string& options) override
        {
            return boost::make_shared<Weightless>(path, options);
        }
    };

    InstalledGroupManager()
    {
        manager.register_loader("fake", boost::make_shared<Loader>());
        orvel::kiln::set_app_resource_manager(&manager);
    }
    ~InstalledGroupManager() { orvel::kiln::set_app_resource_manager(nullptr); }
    InstalledGroupManager(const InstalledGroupManager&) = delete;
    InstalledGroupManager& operator=(const InstalledGroupManager&) = delete;

    void drain()
    {
        while (manager.load_step()) {
        }
    }

    orvel::resources::GroupResourceManager manager;
};

} // namespace sun_vale_test
