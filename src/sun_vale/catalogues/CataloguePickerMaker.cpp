/*
 * Maps each picker kind of the action language to the factory of its selecter, through one
 * function whose address goes into the slot behind catalogue_picker_maker().
 */
#include "sun_vale/catalogues/CataloguePickerMaker.h"

#include "game/logic/CataloguePickers.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SkillsPropertyValueSelecter.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// The group of a member picker is the node's own "group_name".
const char* const picker_group_key = "group_name";

boost::shared_ptr<orvel::properties::PropertyValueSelecter>
make_catalogue_picker(CataloguePicker kind, const std::string& path, const std::string& manager_id)
{
    switch (kind) {
    case CataloguePicker::skills:
        return make_skills_selecter(false, false);
    case CataloguePicker::goods_groups:
        return make_goods_groups_pvs();
    case CataloguePicker::goods:
        // The member pickers here get option1 false and option2 true. They also take the node's
        // path and manager, which the group pickers do not need because they list groups without
        // reading a node.
        return make_goods_pvs(path, picker_group_key, manager_id, false, true);
    case CataloguePicker::furniture_groups:
        return make_furniture_groups_pvs();
    case CataloguePicker::furniture:
        return make_furniture_pvs(path, picker_group_key, manager_id, false, true);
    case CataloguePicker::skill_course_groups:
        return make_skill_course_groups_pvs();
    case CataloguePicker::skill_courses:
        return make_skill_course_pvs(path, picker_group_key, manager_id, false, true);
    case CataloguePicker::job_names:
        return make_job_names_pvs();
    case CataloguePicker::buildings:
        return make_select_building_selecter();
    }
    // A kind that matches no case gives an empty pointer, not a default picker.
    return {};
}

} // namespace

void install_catalogue_picker_maker()
{
    // Replaces any maker already in the slot, so a second call changes nothing.
    catalogue_picker_maker() = &make_catalogue_picker;
}

} // namespace orvel::kiln_game::sun_vale
