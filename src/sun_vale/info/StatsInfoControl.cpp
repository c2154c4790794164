#include "sun_vale/info/StatsInfoControl.h"

#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/Game.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string info_manager_id = "common_property_manager_id";

// The control takes the seeded rectangle first, so that it has it also when
// no property manager answers the holder.
orvel::kiln::Control* seeded_info_control(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions({window_width(), window_height()});
    return &control;
}

std::wstring two_digits(std::int32_t value)
{
    return value > 9 ? std::to_wstring(value) : L"0" + std::to_wstring(value);
}

} // namespace

struct StatsInfoControl::Impl
{
    explicit Impl(Scene& town) : scene(&town) {}

    void build_info(const std::string& base);

    Scene* scene;
    gui::SpotsPanel spots;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    std::wstring text;
};

void StatsInfoControl::Impl::build_info(const std::string& base)
{
    orvel::TextParams params;
    collect_info_params(*scene, params);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    text = skin ? skin->formatted_text("root/screens/statistics/@info", params) : std::wstring();
    spots.add_spot(gui::make_spots_panel_text_spot(text, base + "/info", info_manager_id, game_font_loader(*scene)));
}

StatsInfoControl::StatsInfoControl(const std::string& path, Scene& scene) : impl_(std::make_unique<Impl>(scene))
{
    impl_->holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
        seeded_info_control(*this), path, orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(window_width(), window_height()), info_manager_id);
    impl_->build_info(path);
}

StatsInfoControl::StatsInfoControl(Scene& scene) : impl_(std::make_unique<Impl>(scene))
{
    // Without a node of its own the text is laid out in the node of the
    // panel that shows it: the statistics window's scrolled panel.
    impl_->build_info(game_screen_path("stats") + "/panel");
    // Its own height is its text's, so that the window's scroll bar spans it.
    orvel::math::Point2<int> corner;
    impl_->spots.spots_bottom_right(corner);
    set_dimensions({corner.x > 0 ? corner.x : 0, corner.y > 0 ? corner.y : 0});
}

StatsInfoControl::~StatsInfoControl() = default;

void StatsInfoControl::on_draw(Kiln::Graphics* graphics)
{
    impl_->spots.draw(graphics);
}

const std::wstring& StatsInfoControl::text() const
{
    return impl_->text;
}

std::string StatsInfoControl::info_text_path()
{
    return game_screen_path("stats") + "/panel/info";
}

void collect_info_params(const Scene& scene, orvel::TextParams& params)
{
    const HeroSceneObject* hero = scene.hero.get();
    params.set_text(L"%character_name%", hero ? hero->name : std::wstring());

    std::wstring gender;
    if (hero && hero->image && hero->image->subject() != "default")
        gender = screen_text("root/gender/@" + hero->image->subject());
    params.set_text(L"%gender%", gender);

    JobsSceneObject::JobPtr job;
    if (hero && scene.jobs && !hero->job_name().empty())
        job = scene.jobs->find_job(hero->job_name());
    params.set_text(L"%job_name%", job ? screen_text("root/job_names/@" + job->name) : std::wstring());
    params.set_text(L"%job_building%", job ? screen_text("root/building_names/@" + job->building) : std::wstring());
    params.set_text(L"%wage%", job ? std::to_wstring(static_cast<long long>(scene.jobs->wage(job->name)))
                                   : std::wstring());

    params.set_uint(L"%day%", static_cast<std::uint32_t>(scene.days + 1));
    const auto* game = dynamic_cast<const Game*>(scene.owner());
    params.set_uint(L"%score%", game ? static_cast<std::uint32_t>(game->points()) : 0u);
    params.set_int(L"%total_money%", hero ? round_for_text(hero->params.money_earned) : 0);
    // The hero's remembered high-score row (-1: never in the table, shown
    // as the place below the table's twenty).
    const std::int32_t place = hero ? hero->last_winner_place : -1;
    params.set_int(L"%highscore_place%", place == -1 ? 21 : place + 1);
    params.set_text(L"%time%", format_played_time(game ? game->game_time() : 0.0f));
}

std::wstring format_played_time(float seconds)
{
    // Split as the game's time split does (each part truncated), in 64-bit
    // whole numbers so that no played time overflows.
    double total = seconds > 0 ? static_cast<double>(seconds) : 0.0;
    if (total > 1.0e15)
        total = 1.0e15;
    const auto hours = static_cast<long long>(total / 3600);
    const auto minutes = static_cast<std::int32_t>((total - static_cast<double>(hours) * 3600) / 60);
    const auto rest = static_cast<std::int32_t>(total - static_cast<double>(hours * 3600 + minutes * 60));
    orvel::TextParams params;
    params.set_text(L"%hour%", std::to_wstring(hours));
    params.set_text(L"%min%", two_digits(minutes));
    params.set_text(L"%sec%", two_digits(rest));
    return screen_text("root/common/@time", params);
}

} // namespace orvel::kiln_game::sun_vale
