#pragma once
// Where the game finds and keeps its files: the language XML folder, the
// data and level folders, the profiles folder with the saved games and high
// scores, and the two settings read from the application's settings files.
// Callers in both game layers use these instead of spelling paths. Paths are
// relative to the current directory (the program's folder), except those
// under the profiles folder, which lies in the product's per-user folder;
// separators are "/". Functions marked cached build their text on the first
// call and keep it for the run (a later change of language does not change
// them). Main thread only.

#include <cstdint>
#include <string>

namespace orvel::kiln::xml {
class Node;
class XmlNodeReader;
} // namespace orvel::kiln::xml

namespace orvel::kiln_game::sun_vale {

std::string language_folder();                       // cached: "xml_" + lang
std::string properties_file_path();                  // cached
std::string language_file_path();                    // cached
std::string xml_folder_name();                       // cached: "xml"
// The setting "product" of "xml/app.xml" ("UnnamedProduct" when missing);
// asked again while it is empty.
std::string product_name();
// True when the setting "log_enabled" of "app.xml" is exactly "true" (the
// default); asked again while the stored text is empty.
bool log_enabled();

std::string profiles_folder(); // cached: the product's per-user folder + "profiles"
std::string game_save_path(const std::string& profile_folder);
std::string last_game_info_path(const std::string& profile_folder);
std::string highscores_folder(); // cached
// The character image of high-score row `index` (counted from 0; files from 1).
std::string highscore_head_path(std::int32_t index);

std::string data_folder();          // cached: "data"
std::string language_data_folder(); // cached: "data_" + lang
std::string level_path(const std::string& name);
std::string level_sounds_path(const std::string& name);
std::string gui_folder(); // cached
std::string character_gui_path(const std::string& name);
std::string sounds_folder();
std::string default_button_sound();   // cached
std::string options_checkbox_sound(); // cached
std::string subject_image_path(const std::string& a, const std::string& b);
std::string spell_dot_image();
std::string spell_image_path(const std::string& group, const std::string& name);
std::string spell_mask_path(const std::string& group, const std::string& name);
std::string level_spell_mask_path(const std::string& level, const std::string& group, const std::string& name);
std::string spell_global_desc_path(const std::string& name);
std::string spell_duel_desc_path(const std::string& kind, const std::string& name);

// The attribute's value at the element path of an XML file. When the file,
// the element or the attribute is missing, the default is the answer and is
// written into the document at the path (creating the elements), and the
// document is saved back, so the missing setting appears on disk. A file
// that was there but not read whole (damaged) is first copied to its first
// free kept name (file + ".bad", then ".2.bad" ...); one that is there but cannot be opened is left untouched (logged)
// and the default answers.
std::string read_app_setting(const std::string& attribute, const std::string& element_path,
                             const std::string& file, const std::string& default_value);

// True when the node has the attribute; its wide value is given in the ANSI code page.
bool read_attribute(const orvel::kiln::xml::Node& node, const std::string& attribute, std::string& value);
// Finds the node at the element path, creating the missing elements, and sets
// the attribute (replacing one of the same name).
void write_attribute(orvel::kiln::xml::XmlNodeReader& document, const std::string& element_path,
                     const std::string& attribute, const std::string& value);

} // namespace orvel::kiln_game::sun_vale
