#pragma once
// The developer property window's pickers whose choices are the first
// layer's catalogues and map (skills, goods, furniture, skill courses, jobs,
// buildings). The action language registers them for the attributes it
// reads, as it does its fixed lists, but the lists belong to the first
// layer: it installs the maker at start-up. Nothing is registered without
// the window's picker registry (outside design mode) or without a maker, and
// a maker may answer an empty pointer for a kind it does not offer. The
// registrations never change what is read or evaluated. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::properties {
class PropertyValueSelecter;
}

namespace orvel::kiln_game::sun_vale {

enum class CataloguePicker
{
    skills,              // the hero's skills
    goods_groups,        // the goods catalogue's groups
    goods,               // the goods of the group chosen at the node
    furniture_groups,    // the furniture catalogue's groups
    furniture,           // the furniture of the group chosen at the node
    skill_course_groups, // the skill-course catalogue's groups
    skill_courses,       // the courses of the group chosen at the node
    job_names,           // the jobs catalogue's job names
    buildings,           // the scene's buildings and screens
};

// Makes the picker of a kind for the node at `path` in the property manager
// `manager_id` (the pickers of a group's members read the group there).
using CataloguePickerMaker = boost::function<boost::shared_ptr<orvel::properties::PropertyValueSelecter>(
    CataloguePicker kind, const std::string& path, const std::string& manager_id)>;

CataloguePickerMaker& catalogue_picker_maker();

// Registers the maker's picker of `kind` for the attribute of the node.
void offer_catalogue_picker(const std::string& path, const std::string& attribute, CataloguePicker kind,
                            const std::string& manager_id);

} // namespace orvel::kiln_game::sun_vale
