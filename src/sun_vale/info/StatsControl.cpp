/*
 * Shows the hero's skills as small panels with icon, title, progress bar and value text, and a
 * tooltip for the skill under the cursor. The constructor runs build, which reads the hero once
 * and stores a finished panel per skill name; drawing and hit testing then use only these stored
 * panels, so later changes of the hero do not appear here. Position events go through handle,
 * which finds the skill with skill_at and makes, moves or drops the tooltip. It never consumes an
 * event.
 */
#include "sun_vale/info/StatsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/hud/TooltipPlacement.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Point2;

// A value over its maximum; a maximum of 0 or less (or a value that is no
// number) gives an empty bar, and the bar never shows more than its picture.
float skill_ratio(float value, float maximum)
{
    // Written as a negated comparison so that a NaN, for which every ordering test is false, also
    // ends here. For real numbers, 30 of 120 gives 0.25, and 150 of 120 gives 1.25, which is cut
    // to 1.
    if (!(maximum > 0))
        return 0.0f;
    const float ratio = value / maximum;
    if (!(ratio > 0))
        return 0.0f;
    return ratio < 1.0f ? ratio : 1.0f;
}

} // namespace

struct StatsControl::Impl
{
    // One skill's panel with the numbers it was built from. The holder is declared after the panel
    // and so destroyed first, while the panel its updater points at still exists.
    struct StatData
    {
        std::string name;
        gui::SpotsPanel panel;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
        std::wstring values;
        float ratio = 0;
    };

    Impl(Scene& town, StatsControl& control, const std::string& path, const std::string& manager_id)
        : owner(&control), scene(&town), holder(&control, path, manager_id), path_(path), manager_id_(manager_id)
    {
    }

    void build();
    std::string skill_at(const Point2<int>& point) const;
    void drop_tooltip() { tooltip.reset(); }

    StatsControl* owner;
    Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    boost::shared_ptr<Kiln::Image> background;
    // The skill found at the last position event, empty when there was none; handle compares
    // against it to decide whether a new tooltip is needed.
    std::string hovered;
    boost::shared_ptr<orvel::kiln::Control> tooltip;
    // Sorted by name, which fixes the order of drawing, of hit testing and of the list that
    // skills() returns, whatever order the hero names them in.
    std::map<std::string, boost::shared_ptr<StatData>> skills;
    std::string path_;
    std::string manager_id_;
};

// Fills the background and the skill panels. Without a hero only the background is set and the
// skill map stays empty, which the other methods handle as no skill to draw or hit.
void StatsControl::Impl::build()
{
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene))
        background = resources->image("gui/windows/stats/stats_background");
    // In design mode the control takes the size of its background picture.
    if (orvel::kiln::startup_config::design_mode.get() && background)
        holder.set_dimensions({background->GetWidth(), background->GetHeight()});

    HeroSceneObject* hero = scene->hero.get();
    if (!hero)
        return;
    const std::vector<std::string> names = hero->skill_names();
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(*scene);
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts = game_font_loader(*scene);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene);
    const std::string shared = path_ + "/skill_panel";
    for (const std::string& name : names) {
        auto data = boost::make_shared<StatData>();
        data->name = name;
        const std::string own = path_ + "/skills/" + name;
        data->holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(own, manager_id_);
        // The updater gets a plain pointer because the entry owns the holder; a shared pointer
        // captured there could make the entry keep itself alive.
        StatData* target = data.get();
        data->panel.set_position(data->holder->value(
            "position", Point2<int>(0, 0),
            orvel::properties::make_property_value_updater<Point2<int>>(
                [target](const Point2<int>& at) { target->panel.set_position(at); })));

        const float value = hero->param(name);
        const float maximum = hero->param_max(name);

        // Icon, title and value text take their layout from the path shared by all skills, while
        // the two progress pictures have a path of their own per skill. Without scene resources
        // the icon spot is given an empty image.
        data->panel.add_spot(gui::make_spots_panel_image_spot(
            resources ? resources->image("gui/windows/stats/icons/" + name) : boost::shared_ptr<Kiln::Image>(),
            shared + "/icon", manager_id_, images));

        auto title = gui::make_spots_panel_text_spot(screen_text("root/skill_names_stats/@" + name),
                                                     shared + "/title", manager_id_, fonts);
        // Read from the skill's own properties, so one title can be shifted although the title
        // layout is shared; (0, 0) when not set.
        const orvel::math::Vector2<int> offset =
            data->holder->value("title_offset", orvel::math::Vector2<int>(0, 0));
        title->set_position({offset.x, offset.y});
        data->panel.add_spot(title);

        data->panel.add_spot(gui::make_spots_panel_image_spot(own + "/progress_back", manager_id_, images));
        // Kept in the entry so that skills() reports the same ratio the bar was built with.
        data->ratio = skill_ratio(value, maximum);
        data->panel.add_spot(make_spots_panel_image_progress_spot(own + "/progress", manager_id_, images, data->ratio));

        orvel::TextParams params;
        // The text shows the rounded values without the bar's limit: 150 of 120 fills the bar but
        // is still written with 150 and 120.
        params.set_int(L"%value%", round_for_text(value));
        params.set_int(L"%max_value%", round_for_text(maximum));
        data->values = screen_text("root/common/@skill_values", params);
        data->panel.add_spot(
            gui::make_spots_panel_text_spot(data->values, shared + "/values", manager_id_, fonts));

        // A name listed twice keeps only its last panel.
        skills[name] = data;
    }
}

// Takes a screen point and makes it relative to the control. The left and top edges count as
// inside, the right and bottom ones do not: a panel at (10, 20) whose spots span (0, 0) to (50,
// 30) covers x 10 to 59 and y 20 to 49. Where panels overlap, the first name in map order wins; a
// miss gives an empty string.
std::string StatsControl::Impl::skill_at(const Point2<int>& point) const
{
    const Point2<int> origin = owner->absolute_position();
    const Point2<int> at(point.x - origin.x, point.y - origin.y);
    for (const auto& [name, data] : skills) {
        Point2<int> top_left;
        Point2<int> bottom_right;
        data->panel.spots_top_left(top_left);
        data->panel.spots_bottom_right(bottom_right);
        const Point2<int>& o = data->panel.position();
        if (o.x + top_left.x <= at.x && at.x < o.x + bottom_right.x && o.y + top_left.y <= at.y &&
            at.y < o.y + bottom_right.y)
            return name;
    }
    return {};
}

StatsControl::StatsControl(Scene& scene, const std::string& path, const std::string& manager_id)
    : impl_(std::make_unique<Impl>(scene, *this, path, manager_id))
{
    // Runs after impl_ is set, as a separate step from constructing Impl.
    impl_->build();
}

StatsControl::~StatsControl() = default;

orvel::kiln::AcceptResult StatsControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult StatsControl::handle(const orvel::kiln::events::Event& event)
{
    Impl& impl = *impl_;
    // Something else took the event, so the hover ends even if the cursor has not moved. Clearing
    // the name as well makes the next hit build a fresh tooltip.
    if (event.handled() != 0) {
        impl.hovered.clear();
        impl.drop_tooltip();
        return false;
    }
    const auto* moved = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!moved)
        return false;
    const Point2<int> at = moved->position();
    if (!inside(at)) {
        impl.hovered.clear();
        impl.drop_tooltip();
        return false;
    }
    const std::string skill = impl.skill_at(at);
    if (skill.empty()) {
        impl.drop_tooltip();
    } else {
        // Made once per hovered skill; moving within it only moves it.
        if (skill != impl.hovered)
            impl.tooltip = create_tooltip(screen_text("root/skill_desc/@" + skill), 400, *impl.scene);
        // The tooltip may be null. The skill is still remembered below, so creation is not tried
        // again until the hovered skill changes.
        if (impl.tooltip) {
            place_tooltip_above_point(*impl.tooltip, at.x, at.y);
            // Dispatched at each position event over a skill, not just when the tooltip is new.
            // The event carries a plain pointer; the field in Impl keeps the ownership.
            if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*impl.scene))
                dispatcher->dispatch(AttachControlEvent(impl.tooltip.get(), 2, 0));
        }
    }
    // Stored last, because the comparison above needs the previous skill.
    impl.hovered = skill;
    return false;
}

void StatsControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("StatScreenControl::StatsControl::on_draw");
    if (!graphics)
        return;
    if (impl_->background)
        graphics->DrawImage(impl_->background.get(), 0, 0);
    // Drawn after the background so that the panels lie on top of it.
    for (const auto& entry : impl_->skills)
        entry.second->panel.draw(graphics);
}

std::string StatsControl::skill_at(const Point2<int>& point) const
{
    return impl_->skill_at(point);
}

const std::string& StatsControl::hovered_skill() const
{
    return impl_->hovered;
}

// Null while no skill is hovered; the reference follows the field, so its content changes with
// later events.
const boost::shared_ptr<orvel::kiln::Control>& StatsControl::skill_tooltip() const
{
    return impl_->tooltip;
}

// Returns copies, with values and ratio as they were at construction but the position the panel
// has now, which the layout updater may have moved.
std::vector<StatsControl::SkillShown> StatsControl::skills() const
{
    std::vector<SkillShown> shown;
    for (const auto& [name, data] : impl_->skills)
        shown.push_back({name, data->values, data->ratio, data->panel.position()});
    return shown;
}

} // namespace orvel::kiln_game::sun_vale
