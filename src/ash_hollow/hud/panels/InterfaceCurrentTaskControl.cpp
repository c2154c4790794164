/*
 * Shows one task as a line of text and animates the handover when another task takes its place.
 * Each update looks the task up afresh and compares it with the remembered one; a change builds a
 * second, leaving line next to the permanent button, and step then moves both until the leaving
 * line is dropped. The existence of old_button is the sign that a handover is running. Both lines
 * are attached to the panel by plain pointer, so they must be detached before they are destroyed.
 */
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <list>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const task_line_manager = "common_property_manager_id";

} // namespace

struct InterfaceCurrentTaskControl::Impl
{
    Impl(InterfaceCurrentTaskControl* panel, orvel::kiln::Control* owner, sun_vale::Scene* town)
        : parent(owner), scene(town),
          holder(panel, sun_vale::wide_resource_name(sun_vale::interface_path() + "/current_task"),
                 task_line_manager)
    {
    }

    boost::shared_ptr<sun_vale::BaseTaskSceneObject> find_current_task() const;
    void show_text(gui::ButtonWithSpots& line, const std::wstring& text) const;
    void load_image_spot();
    void step(float seconds);

    orvel::kiln::Control* parent;
    sun_vale::Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    // Keeps the background's property holder for the panel's lifetime; its position updater holds
    // a plain pointer to background.
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> spot_holders;
    // Stays true until a first task has been shown, not just for the first call: updates that find
    // no task at the start leave it alone, so the first task appears without scrolling.
    bool first_update = true;
    // The part of a pixel not yet scrolled, carried to the next frame.
    float scroll_remainder = 0;
    float scroll_offset_k = 100.0f;
    boost::shared_ptr<gui::ButtonWithSpots> old_button;
    gui::ButtonWithSpots button;
    boost::shared_ptr<Kiln::Image> check_image;
    float check_time_k = 3.0f;
    float check_time_delay = 1.0f;
    float check_delay_left = 0;
    bool check_visible = false;
    float check_alpha = 0;
    orvel::math::Point2<int> check_position{0, 0};
    orvel::kiln::ImageSpot background;
    boost::shared_ptr<sun_vale::BaseTaskSceneObject> task;
    boost::shared_ptr<sun_vale::BaseTaskSceneObject> previous_task;
    // The text last put on the button, kept so that update rebuilds the spots only when the task's
    // text differs.
    std::wstring text;
};

// List order decides: the first entry that qualifies wins. No scene, or a tasks object of another
// type, counts as having no task.
boost::shared_ptr<sun_vale::BaseTaskSceneObject> InterfaceCurrentTaskControl::Impl::find_current_task() const
{
    const auto* tasks = scene ? dynamic_cast<const sun_vale::CurrentTasks*>(scene->tasks.get()) : nullptr;
    if (!tasks)
        return {};
    for (const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& found : tasks->current_tasks())
        if (found && found->is_active() && !found->is_complete())
            return found;
    return {};
}

// Old spots go first, since adding alone would lay the new text over them. Empty text selects the
// all-complete line, so a task whose own text is empty shows that line as well.
void InterfaceCurrentTaskControl::Impl::show_text(gui::ButtonWithSpots& line, const std::wstring& shown) const
{
    line.remove_spots();
    const auto fonts = gui::make_game_resources_font_loader(scene ? sun_vale::game_resources(*scene)
                                                                  : boost::shared_ptr<GameResources>());
    const std::string node = holder.orvel::properties::PropertyHolder::name();
    if (!shown.empty()) {
        line.add_spot(gui::make_text_button_spot(shown, node + "/text", task_line_manager, fonts), 0);
        return;
    }
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    line.add_spot(gui::make_text_button_spot(skin ? skin->text("root/tasks/@all_complete") : std::wstring(),
                                             node + "/all_complete_text", task_line_manager, fonts),
                  0);
}

void InterfaceCurrentTaskControl::Impl::load_image_spot()
{
    auto spot_holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
        sun_vale::interface_path() + "/current_task/background_normal", task_line_manager);
    const std::string name = spot_holder->value("path", std::string());
    boost::shared_ptr<Kiln::Image> image =
        scene && scene->scene_resources && !name.empty() ? scene->scene_resources->image(name) : nullptr;
    // Without an image the holder is not kept and background stays as it was built.
    if (!image)
        return;
    background.set_image(image);
    background.set_dimensions(background.image_size());
    orvel::kiln::ImageSpot* spot = &background;
    spot_holder->value("position", orvel::math::Point2<int>(0, 0),
                       orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                           [spot](const orvel::math::Point2<int>& at) { spot->set_position(at); }));
    spot_holders.push_back(spot_holder);
}

InterfaceCurrentTaskControl::InterfaceCurrentTaskControl(orvel::kiln::Control* parent, sun_vale::Scene* scene)
    : impl_(std::make_unique<Impl>(this, parent, scene))
{
    using orvel::properties::make_value_updater;
    Impl& d = *impl_;
    // The field's own default is passed as the fallback, so a design without the value keeps it.
    // The updaters write straight into the fields, whose addresses hold because Impl lives on the
    // heap.
    d.check_time_k =
        d.holder.float_value("check_time_k", d.check_time_k, make_value_updater(&d.check_time_k));
    d.scroll_offset_k =
        d.holder.float_value("scroll_offset_k", d.scroll_offset_k, make_value_updater(&d.scroll_offset_k));
    d.check_time_delay =
        d.holder.float_value("check_time_delay", d.check_time_delay, make_value_updater(&d.check_time_delay));
    d.button.set_dimensions(dimensions());
    d.button.set_callback([this] { on_text_pressed(); });
    d.button.set_inside_by_rectangle(true);
    attach(&d.button);
    d.check_image =
        scene && scene->scene_resources ? scene->scene_resources->image("gui/windows/galka") : nullptr;
    d.load_image_spot();
    // Puts up the all-complete line until an update finds a task.
    d.show_text(d.button, std::wstring());
}

// impl_ is destroyed before the Control base, so the lines are detached here while both sides
// still exist.
InterfaceCurrentTaskControl::~InterfaceCurrentTaskControl()
{
    if (impl_->old_button)
        impl_->old_button->detach();
    impl_->button.detach();
}

boost::shared_ptr<sun_vale::BaseTaskSceneObject> InterfaceCurrentTaskControl::current_task() const
{
    return impl_->task;
}

// The clickable test is not made here: update applies it by enabling the button, so a direct call
// runs on_click regardless.
void InterfaceCurrentTaskControl::on_text_pressed()
{
    if (on_click)
        on_click();
}

void InterfaceCurrentTaskControl::update(float seconds)
{
    orvel::ProfileScope profile("AHInterfaceControl::InterfaceCurrentTaskControl::update");
    Impl& d = *impl_;
    boost::shared_ptr<sun_vale::BaseTaskSceneObject> current = d.find_current_task();
    if (current != d.task) {
        d.previous_task = d.task;
        d.task = current;
        const std::wstring new_text = d.task ? d.task->text() : std::wstring();
        const std::wstring old_text = d.previous_task ? d.previous_task->text() : std::wstring();
        d.button.set_position({0, 0});
        d.show_text(d.button, new_text);
        if (!d.first_update) {
            // A change during a running handover drops the line that was leaving; the task shown
            // until now becomes the leaving one and the animation starts afresh.
            if (d.old_button)
                d.old_button->detach();
            d.old_button = boost::make_shared<gui::ButtonWithSpots>();
            d.old_button->set_dimensions(d.button.dimensions());
            d.old_button->set_position(d.button.position());
            attach(d.old_button.get());
            d.show_text(*d.old_button, old_text);
            // The new line waits one button height below the old one. At a height of 40 and 100
            // pixels a second the scroll takes about 0.4 s.
            d.button.set_position({0, d.button.position().y + d.button.dimensions().height});
            d.scroll_remainder = 0;
            // Going from no task to a task has nothing to tick off, so the lines scroll at once,
            // without a mark or a delay.
            d.check_visible = static_cast<bool>(d.previous_task);
            if (d.check_visible && d.check_image) {
                d.check_alpha = 0;
                d.check_delay_left = d.check_time_delay;
                // The mark starts at the right end of the leaving text, level with its top.
                d.check_position = {d.old_button->spots_bottom_right().x, d.old_button->spots_top_left().y};
            }
        }
        d.text = new_text;
        d.first_update = false;
    } else {
        const std::wstring now = d.task ? d.task->text() : std::wstring();
        if (now != d.text) {
            d.button.set_position({0, 0});
            d.show_text(d.button, now);
            d.text = now;
        }
    }
    // Set on every update, so a change of clickable takes effect at the next one; the all-complete
    // line cannot be pressed.
    d.button.set_enabled(clickable && d.task);
    if (d.old_button)
        d.step(seconds);
}

// One frame of the change: fade the check mark in, hold it, then scroll.
void InterfaceCurrentTaskControl::Impl::step(float seconds)
{
    // Each phase returns early, so fading, holding and scrolling never share a frame. At 3 a
    // second the fade takes about a third of a second.
    if (check_visible && check_alpha < 1) {
        check_alpha = std::min(1.0f, check_alpha + check_time_k * seconds);
        return;
    }
    if (check_visible && check_delay_left > 0) {
        check_delay_left -= seconds;
        return;
    }
    scroll_remainder += scroll_offset_k * seconds;
    // Positions are whole pixels. At 100 pixels a second and frames of 0.016 s the first frame has
    // 1.6, moves 1 and keeps 0.6; the next has 2.2, moves 2 and keeps 0.2.
    const int n = static_cast<int>(std::trunc(scroll_remainder));
    if (n >= 1)
        scroll_remainder -= static_cast<float>(n);
    button.set_position({button.position().x, button.position().y - n});
    old_button->set_position({old_button->position().x, old_button->position().y - n});
    check_position.y -= n;
    // The last move may overshoot, so the new line is set to exactly 0. The old line is detached
    // before reset gives up its pointer.
    if (button.position().y <= 0) {
        button.set_position({button.position().x, 0});
        old_button->detach();
        old_button.reset();
        check_visible = false;
    }
}

void InterfaceCurrentTaskControl::on_draw(Kiln::Graphics* graphics)
{
    const Impl& d = *impl_;
    if (d.check_visible && d.check_image)
        orvel::kiln::draw_image_alpha(d.check_image.get(), graphics, d.check_position.x, d.check_position.y,
                                      d.check_alpha, 0);
    impl_->background.draw(graphics);
}

gui::ButtonWithSpots& InterfaceCurrentTaskControl::button()
{
    return impl_->button;
}

// Null while no handover is running; a pointer obtained here may not be kept across updates.
gui::ButtonWithSpots* InterfaceCurrentTaskControl::old_button() const
{
    return impl_->old_button.get();
}

bool InterfaceCurrentTaskControl::check_visible() const
{
    return impl_->check_visible;
}

float InterfaceCurrentTaskControl::check_alpha() const
{
    return impl_->check_alpha;
}

// Moves up together with the lines and has meaning only while check_visible() is true.
orvel::math::Point2<int> InterfaceCurrentTaskControl::check_position() const
{
    return impl_->check_position;
}

} // namespace orvel::kiln_game::ash_hollow
