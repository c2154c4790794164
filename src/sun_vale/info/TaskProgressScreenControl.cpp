/*
 * Draws one row of pictures per task participant over a background, with a title on top. The
 * constructor binds the layout and loads the bar and ball pictures. on_draw() asks lines() for new
 * geometry at every paint, so progress that changes in the scene shows at the next draw. lines()
 * reads names and progress from the scene, sizes the bars with bar_length() and takes heads from
 * head_(), which fills the heads_ cache. Input passes accepts() and handle(), which may end in
 * close().
 */
#include "sun_vale/info/TaskProgressScreenControl.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/InfoScreenEvents.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string progress_screen_manager = "common_property_manager_id";

} // namespace

TaskProgressScreenControl::TaskProgressScreenControl(Scene& scene)
    : scene_(&scene), background_panel_(std::make_unique<gui::SpotsPanel>()),
      title_panel_(std::make_unique<gui::SpotsPanel>())
{
    const std::string path = game_screen_path("task_progress");
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        progress_screen_manager);
    // Layout names count from 1, so element 0 reads "line_pos_1" and element 4 reads "line_pos_5".
    // The updater is given the address of the array element, so the array must stay in place for
    // as long as the holder lives.
    for (std::size_t n = 0; n < line_positions_.size(); ++n)
        line_positions_[n] = holder_->value("line_pos_" + std::to_string(n + 1), orvel::math::Point2<int>(0, 0),
                                            orvel::properties::make_value_updater(&line_positions_[n]));

    // Without scene resources the four pictures stay null; lines() then leaves the bar length at 0
    // and on_draw() skips the bars and balls.
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene)) {
        pink_bar_ = resources->image("gui/windows/task_progress/pink_progress");
        pink_ball_ = resources->image("gui/windows/task_progress/pink_ball");
        green_bar_ = resources->image("gui/windows/task_progress/green_progress");
        green_ball_ = resources->image("gui/windows/task_progress/green_ball");
    }

    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(scene);
    background_panel_->add_spot(
        gui::make_spots_panel_image_spot(path + "/background/back", progress_screen_manager, images));
    background_panel_->add_spot(
        gui::make_spots_panel_image_spot(path + "/background/finish", progress_screen_manager, images));

    exit_button_ = make_spots_button(*this, path + "/exit", progress_screen_manager,
                                     screen_text("root/buttons/@exit"), false, scene);
    exit_button_->set_callback([this] { close(); });

    auto title = boost::make_shared<gui::SpotsPanelTextSpot>(path + "/title/text", progress_screen_manager,
                                                             game_font_loader(scene));
    title->set_text(screen_text("root/screens/titles/@task_progress"));
    title->set_text_style(title_text_style());
    title->register_properties();
    title_panel_->add_spot(title);
}

TaskProgressScreenControl::~TaskProgressScreenControl()
{
    // The holder writes to this control and to the line positions: it goes
    // first.
    holder_.reset();
}

int TaskProgressScreenControl::bar_length(int width, float progress)
{
    if (width <= 0)
        return 0;
    // A progress outside 0..1 (or not a number) would read past the picture.
    const float ratio = progress >= 0.0f ? std::min(progress, 1.0f) : 0.0f;
    // Adding 0.5 before the cast rounds to the nearest pixel: width 250 at progress 0.5 gives 50 +
    // 100 = 150. A picture narrower than 50 makes the product negative or zero: width 30 gives 50
    // at progress 0 and 31 at progress 1, and the cap below brings both to 30.
    const int length = 50 + static_cast<int>(static_cast<float>(width - 50) * ratio + 0.5f);
    return std::min(length, width);
}

boost::shared_ptr<Kiln::Image> TaskProgressScreenControl::head_(const std::string& name)
{
    // The test is whether the name is stored, not whether its picture is set. A name whose
    // composing gave no head is stored as null and is not composed again at the next draw.
    const auto known = heads_.find(name);
    if (known != heads_.end())
        return known->second;
    boost::shared_ptr<Kiln::Image> head;
    // The hero's head comes from the picture the hero object already holds; for another name the
    // part lists are loaded by that name, which is work worth doing once.
    if (name == "hero") {
        if (scene_->hero && scene_->hero->image)
            scene_->hero->image->compose_image(head, {"head"}, false);
    } else {
        scene_->character_generator.load_part_lists(name).compose_image(head, {"head"}, false);
    }
    heads_[name] = head;
    return head;
}

std::vector<TaskProgressScreenControl::Line> TaskProgressScreenControl::lines()
{
    std::vector<std::string> places;
    task_places(*scene_, places);
    const boost::shared_ptr<GameResources> resources = game_resources(*scene_);
    std::vector<Line> result;
    result.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        Line line;
        line.name = places[i];
        // The index stops at 4, the last of the five positions: the seventh participant (i = 6)
        // reads element 4 as the fifth does.
        const orvel::math::Point2<int> start = line_positions_[std::min<std::size_t>(i, 4)];
        std::string faculty;
        if (line.name == "hero") {
            line.bar = green_bar_;
            line.ball = green_ball_;
            line.progress = hero_task_progress(*scene_);
            if (scene_->hero)
                faculty = scene_->hero->faculty();
        } else {
            line.bar = pink_bar_;
            line.ball = pink_ball_;
            line.progress = opponent_task_progress(*scene_, line.name);
            if (scene_->opponents)
                faculty = scene_->opponents->faculty_of(line.name);
        }
        line.head = head_(line.name);
        if (resources)
            resources->get_image(line.badge, "make_character/icons/faculty/" + faculty + "_normal");

        if (line.bar) {
            const int width = line.bar->GetWidth();
            const int height = line.bar->GetHeight();
            line.bar_length = bar_length(width, line.progress);
            // The cut starts at width - bar_length, so the picture's right end is what lies at the
            // bar's tip. With a 250 x 20 picture, progress 0.5 and a start of (100, 300), columns
            // 100 to 249 are drawn at (100, 290). bar_length() never exceeds the width, which
            // keeps the left edge of the cut from going negative.
            line.bar_source = Kiln::Rect(width - line.bar_length, 0, line.bar_length, height);
            line.bar_at = {start.x, start.y - height / 2};
        }
        // Turns a centre point into the top left corner that drawing needs, with the centre moved
        // right by along. A missing picture yields the bare start point, which on_draw() does not
        // use.
        const auto centred = [&start](const boost::shared_ptr<Kiln::Image>& image, int along) {
            return image ? orvel::math::Point2<int>(start.x + along - image->GetWidth() / 2,
                                                    start.y - image->GetHeight() / 2)
                         : start;
        };
        line.ball_at = centred(line.ball, 0);
        line.badge_at = centred(line.badge, 0);
        // Must come after the bar block, because it uses the length set there. With a start of
        // (100, 300), a length of 150 and a 40 x 60 head, the corner is (230, 270); without a bar
        // picture the head sits on the line start.
        line.head_at = centred(line.head, line.bar_length);
        result.push_back(line);
    }
    return result;
}

void TaskProgressScreenControl::close()
{
    close_info_screen(*scene_);
}

orvel::kiln::AcceptResult TaskProgressScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult TaskProgressScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that was already handled elsewhere must not close the window as well.
    if (event.handled() != 0)
        return false;
    // The answer is taken before close() can run, and it is returned whether or not the event
    // closes the window.
    const bool taken = info_screen_takes(*scene_, event);
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (!inside(press->position()))
            close();
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // 27 is the ASCII code of Escape.
        if (key->key() == 27)
            close();
    }
    return taken;
}

void TaskProgressScreenControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("TaskProgressScreenControl::on_draw");
    if (!graphics)
        return;
    background_panel_->draw(graphics);
    // Painting order decides what covers what: bar, ball, badge, then head within a line, and
    // later participants over earlier ones where they share a position.
    for (const Line& line : lines()) {
        if (line.bar && line.bar_length > 0)
            graphics->DrawImage_src(line.bar.get(), line.bar_at.x, line.bar_at.y, line.bar_source);
        if (line.ball)
            graphics->DrawImage(line.ball.get(), line.ball_at.x, line.ball_at.y);
        if (line.badge)
            graphics->DrawImage(line.badge.get(), line.badge_at.x, line.badge_at.y);
        if (line.head)
            graphics->DrawImage(line.head.get(), line.head_at.x, line.head_at.y);
    }
    title_panel_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
