/*
 * Works out in the constructor which building meets a requirement, whether the player can be sent
 * there, and which of two buttons to show. The requirement gives the building's name and the name
 * table, the scene gives the building object, and these decide the look, the texts and the
 * callback. The button goes into a tooltip content control that is attached to this one and sets
 * its size. The choice is made once: a building unlocked later doesn't change a control that
 * already exists.
 */
#include "ash_hollow/screens/RequirementsControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/ExceptionHook.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/RequirementsStrings.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <array>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string requirements_path = "root/gui/requirements_control";

// Empty when the scene is null or isn't a SceneObjectTable, when the name is empty, or when the
// building found no longer exists. The constructor treats each of these as not allowed.
boost::shared_ptr<sun_vale::BuildingSceneObject> requirement_building(const logic::BaseScene* scene,
                                                                      const std::string& name)
{
    const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(scene);
    return table && !name.empty() ? table->find_building(name).lock()
                                  : boost::shared_ptr<sun_vale::BuildingSceneObject>();
}

} // namespace

// The kind is the index into the table, so the order of the entries matters: 6 gives
// "root/spell_names", and both 4 and 5 give "root/job_names".
std::string RequirementsControl::get_type_base(std::int32_t kind)
{
    // Spells have a table of their own, so that a spell requirement shows
    // the spell school's help instead of ending the program.
    static const std::array<const char*, 8> tables = {
        "root/skill_names", "root/goods_names", "root/furniture_names", "root/skill_courses_names",
        "root/job_names",   "root/job_names",   "root/spell_names",     "root/building_disabled"};
    // Tested while still signed, so that -1 is refused here rather than turning into a huge index
    // in the cast below; 8 is the first refused value at the upper end.
    if (kind < 0 || kind >= static_cast<std::int32_t>(tables.size()))
        orvel::throw_runtime_error(
            orvel::SourceLocation{"RequirementsControl", __LINE__,
                                  "orvel::kiln_game::ash_hollow::RequirementsControl::Impl::get_type_base"},
            "");
    return tables[static_cast<std::size_t>(kind)];
}

RequirementsControl::RequirementsControl(const logic::BaseScene* scene,
                                         const sun_vale::RequirementData& requirement)
{
    // What refuses an unknown kind comes before anything is held.
    const std::string building = sun_vale::get_building_by_requirement(requirement);
    const std::string kind = sun_vale::name_of(requirement.type);
    const std::string name_table = get_type_base(requirement.type);
    impl_ = new Impl;
    impl_->owner = this;
    impl_->scene = scene;
    impl_->requirement = requirement;
    impl_->content = boost::make_shared<TooltipContentControl>();

    const boost::shared_ptr<sun_vale::BuildingSceneObject> object = requirement_building(scene, building);
    // Both job kinds get the disallowed look even when their building exists and is enabled.
    const bool job = requirement.type == sun_vale::requirement_job_expert ||
                     requirement.type == sun_vale::requirement_job_expert_any;
    impl_->allowed = object && object->is_enabled() && !job;

    // Both looks' descriptions take the same two values: the requirement's name from its kind's
    // table and the building's displayed name.
    orvel::TextParams params;
    params.set_text(L"%name%", sun_vale::screen_text(name_table + "/@" + requirement.name));
    params.set_text(L"%building%", sun_vale::screen_text("root/building_desc/@" + building));
    const auto fonts = scene_fonts(scene);
    const std::string& manager = texts::common_property_manager_id;

    // A requirement without a building gets no button and an empty description; allowed is false
    // then, and the statistics event is still posted.
    if (!building.empty()) {
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        Impl* impl = impl_;
        // The allowed button carries three texts, the building's name, the description and the go
        // text, but has a single callback for all of them.
        if (impl_->allowed) {
            const std::string look = requirements_path + "/building";
            button->add_spot(
                gui::make_text_button_spot(sun_vale::screen_text("root/building_desc/@" + building),
                                           look + "/name", manager, fonts),
                0);
            // The key ends with the kind's name, so each kind can have its own wording, with a
            // separate set under "title_disallow" for the other look.
            impl_->description = sun_vale::screen_text(requirements_path + "/title_allow/@" + kind, params);
            button->add_spot(gui::make_text_button_spot(impl_->description, look + "/desc", manager, fonts),
                             0);
            button->add_spot(gui::make_text_button_spot(sun_vale::screen_text(look + "/@goto"),
                                                        look + "/goto", manager, fonts),
                             0);
            fit_button_to_spots(*button);
            // Reads on_goto at the time of the press, so the owner can set it after construction;
            // until then a press does nothing. The requirement passed is the copy kept in Impl, so
            // the constructor's argument needn't outlive the call.
            button->set_callback([impl] {
                if (impl->on_goto)
                    impl->on_goto(impl->requirement);
            });
        } else {
            impl_->description =
                sun_vale::screen_text(requirements_path + "/title_disallow/@" + kind, params);
            button->add_spot(gui::make_text_button_spot(impl_->description,
                                                        requirements_path + "/building_disallow/desc",
                                                        manager, fonts),
                             0);
            button->set_inside_by_rectangle(true);
            fit_button_to_spots(*button);
            // on_click has no setter of its own; the owner reaches it through impl().
            button->set_callback([impl] {
                if (impl->on_click)
                    impl->on_click();
            });
        }
        impl_->content->add_control({0, 0}, button);
    }

    // A disallowed requirement gives "requirements&allowed=false&building_name=" and so on, with
    // group, name and value following in this order. The building name is left blank when there is
    // none.
    WebStatistics::instance().post_event(
        std::string("requirements") + (impl_->allowed ? "&allowed=true" : "&allowed=false") +
        "&building_name=" + building + "&group=" + requirement.group + "&name=" + requirement.name +
        "&value=" + orvel::format_float(requirement.value));

    attach(impl_->content.get());
    // Taken after the button has been added, because nothing here resizes the control later.
    set_dimensions(impl_->content->dimensions());
}

RequirementsControl::~RequirementsControl()
{
    // Both callbacks go first, then the content, and Impl last, because the button's callback
    // holds a plain pointer to Impl.
    impl_->on_click.clear();
    impl_->on_goto.clear();
    impl_->content.reset();
    delete impl_;
}

void RequirementsControl::on_update(float seconds)
{
    Control::on_update(seconds);
}

// Nothing of its own to draw; what is seen belongs to the attached content.
void RequirementsControl::on_draw(Kiln::Graphics*) {}

void RequirementsControl::set_goto_callback(const boost::function<void(sun_vale::RequirementData)>& callback)
{
    impl_->on_goto = callback;
}

const boost::shared_ptr<TooltipContentControl>& RequirementsControl::content() const
{
    return impl_->content;
}

bool RequirementsControl::allowed() const
{
    return impl_->allowed;
}

} // namespace orvel::kiln_game::ash_hollow
