#pragma once
// Texts the game GUI's files share: the property managers of language
// values and of common values, the resource loader's common file, the
// prefix of made way-point names, the design-mode page commands of the
// dialog manager and the default state name of a colour spot.
#include <string>

namespace orvel::kiln_game::gui {

const std::string lang_property_manager_id = "lang_property_manager_id";
const std::string common_property_manager_id = "common_property_manager_id";
const std::string common_xml_name = "common.xml";
const std::string subject_point_prefix = "point_";
const std::string insert_page_command = "Insert Page";
const std::string delete_page_command = "Delete Page";
const std::string normal_state_name = "normal";

} // namespace orvel::kiln_game::gui
