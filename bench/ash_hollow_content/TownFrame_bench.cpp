// One town frame of the second layer on its content (data/ with
// data/ash_hollow/ over it, as the build packs it for ashhollow): level
// "main" built by the second layer's scene builder, so with its weather
// (rain, blood dusk), its passer-by and its HUD object, at 1024 x 768. A
// frame is the scene's update, the game screen's three render layers drawn
// on the software Direct3D device, the HUD drawn over them and the frame
// presented; next to a memcpy of a frame.
//
// While the content gives no town (its level "main" does not build and
// run: tried in a child process first), the town is built the same way from
// a level written here instead: the walking town of the second layer's
// tests (characters/WalkTown.h: ways, a "tower" vehicle group, walking
// animations) with the rain's animations and a HUD layout over solid
// pictures. The first line says which town was timed.
//
// The rain is brought forward to its start and the passer-by to the end of
// its idle time before the timed frames, so that they are in the frame when
// the town gives them what they need (animations, way points); the first
// line says which were.

#include "BenchCommon.h"
#include "TownBenchLayers.h"
#include "ProgramStartBench.h"

#include "DeviceTestHost.h"
#include "ash_hollow/characters/WalkTown.h"
#include "sun_vale/SunValeTestSupport.h"
#include "TestFiles.h"

#include "ash_hollow/characters/AHPopulationSceneObject.h"
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/scene/SVSceneBuilder.h"

#include <boost/make_shared.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ash_hollow_content_bench {

namespace {

using namespace orvel::kiln_game;

constexpr int town_width = 1024;
constexpr int town_height = 768;
constexpr int town_frames = 20;
constexpr float town_frame_seconds = 1.0f / 60.0f;

using town_bench::TownBenchWindow;
using town_bench::TownLayers;

// The level "main" in a fresh working folder, built by the second layer's
// builder in a running game whose renderables go to `layers`; `prepare`
// writes the level's files into that folder first.
class Town
{
public:
    Town(TownLayers& layers, const std::function<void()>& prepare) : level("ash_hollow_content")
    {
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        prepare();
        orvel::kiln::Skin::create(&manifests);
        orvel::kiln::Skin::create_common(&manifests);
        boost::shared_ptr<logic::BaseScene> made;
        ash_hollow::AHGame::create_scene_builder()->build_scene(made, "main",
                                                                &ash_hollow::AHGame::create_scene);
        scene = boost::dynamic_pointer_cast<ash_hollow::AHScene>(made);
        if (!scene)
            return;
        sun_vale_test::load_all(*scene->scene_resources);
        layers.listen(running.session->dispatcher());
        running.game->add_object(scene);
    }
    ~Town()
    {
        while (!running.game->scenes().empty())
            running.game->remove_object(running.game->scenes().front().get());
        scene.reset();
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;

    template <class Object> boost::shared_ptr<Object> find() const
    {
        for (const auto& entry : scene->objects())
            if (auto found = boost::dynamic_pointer_cast<Object>(entry))
                return found;
        return {};
    }

    sun_vale_test::LevelFolder level;
    sun_vale_test::RunningGame running;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<ash_hollow::AHScene> scene;
};

// The content (the second layer's files over the first's, as the packer
// lays them) with the skins as the program sets them up.
void prepare_content()
{
    const std::filesystem::path content = ASH_HOLLOW_CONTENT_DIR;
    for (const char* top : {"xml", "xml_en", "data", "data_en"}) {
        std::filesystem::copy(content / top, top, std::filesystem::copy_options::recursive);
        if (std::filesystem::is_directory(content / "ash_hollow" / top))
            std::filesystem::copy(content / "ash_hollow" / top, top,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
    }
    // The program's property files, as its application registers them: the
    // weather's animations and much of the town are named there.
    orvel::kiln::PropertyManagerSelecter& selecter = *orvel::kiln::PropertyManagerSelecter::instance();
    selecter.register_property_manager(orvel::kiln::kCommonPropertyManagerId,
                                       std::filesystem::absolute("xml/properties.xml").string());
    selecter.register_property_manager(orvel::kiln::kLangPropertyManagerId,
                                       std::filesystem::absolute("xml_en/properties_en.xml").string());
    orvel::kiln::Skin::set_values_file("xml_en/properties_en.xml");
    orvel::kiln::Skin::set_text_file("xml_en/en.xml");
    orvel::kiln::Skin::set_resources_file("xml/resources.xml");
    orvel::kiln::Skin::set_language("en");
    orvel::kiln::Skin::set_common_values_file("xml/properties.xml");
}

// The content gives a town when its level "main" builds, joins a running
// game and updates: tried in a child process, since a content still being
// written may end it.
bool content_gives_town()
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::alarm(120);
        bool built = false;
        {
            Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
            device_test::TextureRegistry registry;
            Kiln::MemoryImageRegistry::Install(&registry);
            TownLayers layers;
            {
                Town town(layers, prepare_content);
                if (town.scene) {
                    town.scene->on_update(town_frame_seconds);
                    built = static_cast<bool>(town.scene->hero);
                }
                // The layers listen to the town's bus: they leave first.
                layers.registrator.reset();
            }
            Kiln::MemoryImageRegistry::Install(outer);
        }
        ::_exit(built ? 0 : 1);
    }
    int status = 0;
    const bool built =
        child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The working folder of a child that did not end well.
    std::error_code error;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("ash_hollow_content_" + std::to_string(child)), error);
    return built;
}

struct SolidPicture
{
    const char* name;
    int width, height;
    std::uint32_t argb;
};

// The HUD's pictures, as bench_ash_hollow's HUD case lays them out.
const SolidPicture hud_pictures[] = {
    {"gui/interface/menu_and_buttons_back", 1024, 80, 0xff304050u},
    {"gui/interface/coins_on_table", 60, 40, 0xffc0a000u},
    {"gui/interface/paper_on_table", 300, 120, 0xffe0d0b0u},
    {"gui/interface/bar_morale", 30, 100, 0xffff4020u},
    {"gui/interface/bar_magic", 30, 100, 0xff8020ffu},
    {"gui/interface/bar_frame", 34, 104, 0x80101010u},
};

// The walking town's level as "main", with a passer-by that walks at once
// between the four ends, the rain starting at once with its animations, and
// the HUD laid out over solid pictures.
void prepare_objects_town()
{
    std::string scene = ash_hollow_test::walk_town_xml();
    scene.replace(scene.find("<town>"), 6, "<main>");
    scene.replace(scene.find("</town>"), 7, "</main>");
    scene.replace(
        scene.find("<population/>"), 13,
        R"(<population probability="1" min_idle_time="0.1" max_idle_time="0.2" points="l; r; u; d"/>)");
    std::filesystem::create_directories("xml/levels");
    test_files::write_file("xml/levels/main.xml", scene);
    std::string common = ash_hollow_test::walk_common_xml();
    common.replace(common.find("<root>"), 6, R"(<root><gui>
        <rain start_time="0.1; 0.1" rain_time="600; 600"><start-animation path="animations/rain/start"/>
            <end-animation path="animations/rain/end"/></rain>
        <interface><back_image position="0; 688"/><money_icon position="900; 700"/><front_image position="360; 648"/>
            <morale position="100; 650" dimensions="34; 104" progress_image="gui/interface/bar_morale"
                progress_frame_image="gui/interface/bar_frame"/>
            <magic_units position="160; 650" dimensions="34; 104" progress_image="gui/interface/bar_magic"
                progress_frame_image="gui/interface/bar_frame"/>
            <money position="800; 700" dimensions="140; 40"/></interface>
    </gui>)");
    const std::string common_file = std::filesystem::absolute("ah_town_common.xml").string();
    test_files::write_file(common_file, common);
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(
        orvel::kiln::kCommonPropertyManagerId, common_file);
    test_files::write_file("texts_en.xml", "<root/>");
    orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
    orvel::kiln::Skin::set_language("en");

    const std::string level = sun_vale_test::LevelFolder::level("main");
    const std::string broom = level + "/subjects/hero/broom/";
    const std::pair<const char*, std::uint32_t> directions[] = {
        {"right", 0xFFE02020u}, {"up", 0xFF20E020u}, {"down", 0xFF2020E0u}, {"down_right", 0xFFE0E020u}};
    for (const auto& [name, colour] : directions)
        ash_hollow_test::write_walk_animation(broom + name + ".a3d", colour, 48, 4, 0.25f,
                                              {{"spark", ash_hollow_test::walk_spark_spot()}});
    ash_hollow_test::write_walk_animation(broom + "idle.a3d", 0xFFE020E0u, 48);
    ash_hollow_test::write_walk_animation(broom + "spark.a3d", 0xFFFFFFFFu, 8, 4, 0.25f);
    // The rain over the whole window.
    ash_hollow_test::write_walk_animation(level + "/animations/rain/start.a3d", 0x804060E0u, 1024);
    ash_hollow_test::write_walk_animation(level + "/animations/rain/end.a3d", 0x806080E0u, 1024);
    for (const SolidPicture& picture : hud_pictures)
        sun_vale_test::LevelFolder::picture(
            "main", picture.name, sun_vale_test::solid(picture.width, picture.height, picture.argb));
}

} // namespace

void bench_town_frame()
{
    // A profile folder of its own, which the town's services write to.
    const std::filesystem::path profile = bench::program_start::prepare_environment("ashhollow_town");
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    TownLayers layers;
    const bool from_content = content_gives_town();
    auto town = std::make_unique<Town>(layers, from_content ? prepare_content : prepare_objects_town);
    std::printf("ashhollow_town_frame: %s\n",
                from_content
                    ? "the content's town"
                    : "the scene objects' town (the content's level \"main\" did not build and run)");
    if (!town->scene) {
        std::printf("ashhollow_town_frame: no level \"main\" was built\n");
        town.reset();
        Kiln::MemoryImageRegistry::Install(outer);
        std::filesystem::remove_all(profile);
        return;
    }
    TownBenchWindow::size(town->level.app, town_width, town_height);
    town->scene->on_update(town_frame_seconds);

    const auto hud_object =
        boost::dynamic_pointer_cast<ash_hollow::AHInterfaceSceneObject>(town->scene->interface);
    if (hud_object && !hud_object->control()) {
        town->running.session->dispatcher().dispatch(logic::BaseAction(logic::ActionId("make_app_window")));
        town->scene->on_update(town_frame_seconds);
    }
    ash_hollow::AHInterfaceControl* hud = hud_object ? hud_object->control().get() : nullptr;
    if (hud)
        hud->set_dimensions({town_width, town_height});

    // The rain's dry wait and the passer-by's idle time run out now.
    const auto rain = town->find<ash_hollow::RainSceneObject>();
    if (rain && rain->schedule().next_start != ash_hollow::RainSceneObject::none)
        rain->on_update(rain->schedule().next_start - rain->schedule().clock + town_frame_seconds);
    const auto people = town->find<ash_hollow::AHPopulationSceneObject>();
    if (people) {
        people->on_update(0.0f);
        people->on_update(people->idle_timer() + town_frame_seconds);
    }
    town->scene->on_update(town_frame_seconds);
    const bool raining = rain && rain->animations().start_running();
    const auto passer_by_shown = [&] {
        return people && people->subject_renderable() && people->subject_renderable()->is_visible();
    };

    double ours = 0;
    int passer_by_frames = 0;
    {
        device_test::FixedHost host(town_width, town_height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        if (d3d->Init(nullptr, true)) {
            registry.d3d = d3d.get();
            const auto frame = [&] {
                town->scene->on_update(town_frame_seconds);
                d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                {
                    Kiln::Graphics graphics(d3d->GetScreenImage());
                    layers.draw(&graphics, town_frame_seconds);
                    if (hud)
                        hud->draw_to(&graphics, 0, 0);
                }
                d3d->Present();
            };
            // The first frame uploads the textures.
            frame();
            ours = bench::best_seconds([&] {
                for (int f = 0; f < town_frames; ++f) {
                    frame();
                    passer_by_frames += passer_by_shown() ? 1 : 0;
                }
            });
        }
        d3d.reset();
        registry.d3d = nullptr;
    }
    layers.registrator.reset();
    town.reset();
    Kiln::MemoryImageRegistry::Install(outer);

    std::vector<std::uint32_t> source(std::size_t(town_width) * town_height, 0xFF336699u);
    std::vector<std::uint32_t> target(source.size());
    const double reference = bench::best_seconds([&] {
        for (int f = 0; f < town_frames; ++f) {
            std::memcpy(target.data(), source.data(), source.size() * sizeof(std::uint32_t));
            bench::keep(target);
        }
    });
    std::printf(
        "ashhollow_town_frame: rain %s, passer-by shown in %d of %d frames, HUD %s, %d renderables added\n",
        !rain     ? "missing"
        : raining ? "falling"
                  : "not started (no animation in the content)",
        passer_by_frames, 5 * town_frames, hud ? "drawn" : "missing", layers.added);
    bench::report("ashhollow_town_frame_1024x768", ours / town_frames, reference / town_frames);
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    std::printf("peak_rss_kib ashhollow_town_frame_1024x768 %ld\n", self.ru_maxrss);
    std::fflush(stdout);
    std::filesystem::remove_all(profile);
}

} // namespace ash_hollow_content_bench
