/*
 * Builds the whole window in the constructor: the background picture, one button per tab name, the
 * title, and then the size taken from the background. The building's open tasks decide both
 * whether a button is lit and which lines its tooltip gets, through the single filter
 * task_belongs. After construction the scene is not read again. A press goes from the button's
 * callback through on_tab_chosen to the stored handler, while key 27 removes the tooltips and
 * leaves the buttons working.
 */
#include "ash_hollow/screens/TabSelectorControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string selector_path = "root/gui/tab-selector-control";
const std::string selector_button_path = selector_path + "/button";
const std::string selector_tooltip_path = selector_path + "/tooltip";

} // namespace

struct TabSelectorControl::Impl
{
    // Copies the "count" names that start at "names", so the caller's array need not outlive the
    // call. The owner is still under construction here; buttons and title are attached later, from
    // the constructor's body.
    Impl(TabSelectorControl* control, const logic::BaseScene* owner_scene, const std::string& building_name,
         const std::string* names, std::size_t count)
        : owner(control), scene(owner_scene), building(building_name), tabs(names, names + count),
          layout(control, selector_path, texts::common_property_manager_id)
    {
    }

    // The tasks of the building that can be done in the tab, in the order of the task list. The
    // result is empty when the scene is null, is not a SceneObjectTable or has no task object, so
    // the buttons are then built unlit.
    std::vector<boost::shared_ptr<sun_vale::BaseTaskSceneObject>> open_tasks(const std::string& tab) const
    {
        std::vector<boost::shared_ptr<sun_vale::BaseTaskSceneObject>> found;
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(scene);
        if (!table || !table->tasks)
            return found;
        for (const auto& task : table->tasks->current_tasks())
            if (task && task_belongs(*task, building, tab))
                found.push_back(task);
        return found;
    }

    boost::shared_ptr<Kiln::Image> scene_image(const std::string& name) const
    {
        return ash_hollow::scene_image(scene, name);
    }
    boost::shared_ptr<orvel::kiln::FontLoader> fonts() const { return scene_fonts(scene); }
    boost::shared_ptr<orvel::kiln::ImageLoader> images() const { return scene_images(scene); }

    // The picture's name comes from the "path" property of the background's design. This has to
    // run before the constructor reads the picture's size.
    void load_background()
    {
        orvel::kiln::KilnPropertyHolder holder(selector_path + "/background",
                                               texts::common_property_manager_id);
        background = scene_image(holder.value("path", std::string()));
    }

    void create_buttons()
    {
        // The number of tabs is part of the design path, so each count has its own set of places:
        // with three tabs the first button takes "buttons_3/button_0" and the last one
        // "buttons_3/button_2".
        const std::string place = selector_path + "/buttons_" + std::to_string(tabs.size());
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            // The mark and the tooltip's task lines both come from open_tasks, so a lit button
            // also has at least one task line in its tooltip.
            const bool lit = !open_tasks(tabs[i]).empty();
            marks.push_back(lit);
            auto button = create_tab_button(tabs[i], lit);
            // The holder gets the button as a raw pointer while the button keeps the holder, so
            // the two do not own each other in a cycle.
            button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
                button.get(), place + "/button_" + std::to_string(i), texts::common_property_manager_id));
            button->set_tooltip(create_tab_tooltip(tabs[i]));
            owner->attach(button.get());
            buttons.push_back(button);
        }
    }

    // Joins three spots into one button: the tab's icon, the common back and the tab's name. Only
    // the icon's pictures and the text depend on the tab; their places come from the shared button
    // design.
    boost::shared_ptr<gui::ButtonWithSpots> create_tab_button(const std::string& tab, bool lit)
    {
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        const std::string pictures = "gui/interface/scroll/buttons/" + tab;
        const boost::shared_ptr<Kiln::Image> active = scene_image(pictures + "_active");
        // A lit button uses the active picture for its normal state as well, so it looks active
        // without being pointed at, and the "_normal" picture is not requested for it.
        const boost::shared_ptr<Kiln::Image> normal = lit ? active : scene_image(pictures + "_normal");
        const boost::shared_ptr<orvel::kiln::ImageLoader> loader = images();
        button->add_spot(gui::make_image_button_spot(normal, active, scene_image(pictures + "_selected"),
                                                     scene_image(pictures + "_disabled"),
                                                     selector_button_path + "/icon",
                                                     texts::common_property_manager_id, loader),
                         0);
        button->add_spot(gui::make_image_button_spot(selector_button_path + "/back",
                                                     texts::common_property_manager_id, loader),
                         0);
        button->add_spot(gui::make_text_button_spot(
                             sun_vale::screen_text("root/scroll_control_tabs/tooltips/@" + tab),
                             selector_button_path + "/text", texts::common_property_manager_id, fonts()),
                         0);
        // The name is captured by value because the callback runs long after this call. The
        // captured pointer is the Impl, which also holds the button.
        button->set_callback([this, tab] { on_tab_chosen(tab); });
        return button;
    }

    // Without a scene the button gets an empty tooltip pointer, since make_info_tooltip needs a
    // scene reference for its frame picture.
    boost::shared_ptr<orvel::kiln::Tooltip> create_tab_tooltip(const std::string& tab)
    {
        return scene ? make_info_tooltip(create_tooltip_content(tab), *scene)
                     : boost::shared_ptr<orvel::kiln::Tooltip>();
    }

    // Lays out the description, then one line per open task, then a heading if there was a task.
    // The texts are taken once, so later progress of a task does not change them.
    boost::shared_ptr<gui::ButtonWithSpots> create_tooltip_content(const std::string& tab)
    {
        orvel::kiln::KilnPropertyHolder tooltip(selector_tooltip_path, texts::common_property_manager_id);
        const int step = tooltip.int_value("tasks_info_lines_offset", 20);
        auto content = boost::make_shared<gui::ButtonWithSpots>();
        const auto font_loader = fonts();
        const std::string& manager = texts::common_property_manager_id;
        content->add_spot(
            gui::make_text_button_spot(sun_vale::screen_text(selector_tooltip_path + "/@description_" + tab),
                                       selector_tooltip_path + "/description", manager, font_loader),
            0);
        int line = 0;
        for (const auto& task : open_tasks(tab)) {
            auto spot = boost::make_shared<gui::TextButtonSpot>(
                task->short_text(), selector_tooltip_path + "/task_info", manager, font_loader, true);
            // Lines are stacked by offset from the same design position: with the default step of
            // 20, three tasks sit at 0, 20 and 40.
            spot->set_offset({0, line * step});
            content->add_spot(spot, 0);
            ++line;
        }
        // The heading is added only after the loop, when it is known that there is a line for it
        // to stand over.
        if (line > 0)
            content->add_spot(
                gui::make_text_button_spot(sun_vale::screen_text(selector_tooltip_path + "/@tasks_title"),
                                           selector_tooltip_path + "/tasks_title", manager, font_loader),
                0);
        // Fitting comes last so that the size takes in every spot, including the task lines, whose
        // number varies.
        fit_button_to_spots(*content);
        return content;
    }

    void create_title()
    {
        title.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@tab_selector_title"),
                                                  selector_path + "/title/text",
                                                  texts::common_property_manager_id, fonts()),
                       0);
        title.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            &title, selector_path + "/title", texts::common_property_manager_id));
        owner->attach(&title);
    }

    // An empty handler is checked for because calling an empty boost::function throws.
    void on_tab_chosen(const std::string& tab)
    {
        if (tab_chosen)
            tab_chosen(tab);
    }

    // Replaces each tooltip with an empty pointer. Nothing builds them again, as create_buttons
    // runs only in the constructor.
    void clear_tooltips()
    {
        for (const auto& button : buttons)
            button->set_tooltip({});
    }

    // Back pointer to the control that deletes this Impl; it is not owned.
    TabSelectorControl* owner;
    const logic::BaseScene* scene;
    std::string building;
    std::vector<std::string> tabs;
    // Set by the building screen once, after construction.
    boost::function<void(std::string)> tab_chosen;
    orvel::kiln::PropertyControlHolder layout;
    boost::shared_ptr<Kiln::Image> background;
    // Holds the shared ownership of the buttons, in the order of the tab names; the owner's attach
    // receives only raw pointers.
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> buttons;
    gui::ButtonWithSpots title;
    // One entry per tab, pushed in the same loop as the buttons, so an index means the same tab
    // here and in "tabs".
    std::vector<bool> marks;
};

TabSelectorControl::TabSelectorControl(const logic::BaseScene* scene, const std::string& building,
                                       const std::string* tab_names, std::size_t count)
    : impl_(new Impl(this, scene, building, tab_names, count))
{
    impl_->load_background();
    impl_->create_buttons();
    impl_->create_title();
    // The height is that of one cel, not of the whole image. Without a background this code sets
    // no size.
    if (impl_->background)
        set_dimensions({impl_->background->GetWidth(), impl_->background->GetCelHeight()});
}

TabSelectorControl::~TabSelectorControl()
{
    delete impl_;
}

// The task must be active, listed, not yet complete and aimed at exactly this building. A task
// with an empty group name fits every tab, so in a building with three tabs it lights all three;
// otherwise the group has to equal the tab's name.
bool TabSelectorControl::task_belongs(const sun_vale::BaseTaskSceneObject& task, const std::string& building,
                                      const std::string& tab)
{
    if (!task.is_active() || !task.is_listed() || task.is_complete() || task.target_building() != building)
        return false;
    const std::string group = task.group_name();
    return group.empty() || group == tab;
}

// Takes key presses of any key; handle then picks out the one it acts on.
orvel::kiln::AcceptResult TabSelectorControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult TabSelectorControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event);
    if (key && key->key() == 27)
        impl_->clear_tooltips();
    return {};
}

// Replaces the earlier handler. The buttons look it up at the moment of the press, so it can be
// set after they were built.
void TabSelectorControl::set_tab_chosen(const boost::function<void(std::string)>& handler)
{
    impl_->tab_chosen = handler;
}

void TabSelectorControl::on_update(float) {}

// Draws the background alone, at the control's own origin; the buttons and the title are attached
// controls of their own.
void TabSelectorControl::on_draw(Kiln::Graphics* graphics)
{
    if (graphics && impl_->background)
        orvel::kiln::draw_image(impl_->background, graphics, 0, 0);
}

const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& TabSelectorControl::buttons() const
{
    return impl_->buttons;
}

gui::ButtonWithSpots& TabSelectorControl::title() const
{
    return impl_->title;
}

// An index past the last tab gives false: with three tabs, marked(3) is false.
bool TabSelectorControl::marked(std::size_t tab) const
{
    return tab < impl_->marks.size() && impl_->marks[tab];
}

} // namespace orvel::kiln_game::ash_hollow
