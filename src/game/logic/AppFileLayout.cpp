/*
 * Builds the game's paths from one another, so a changed base folder reaches the paths made from
 * it, and reads single settings that are filled in on disk when missing. The cached functions each
 * keep a local static filled on the first call, so the language must be chosen before a path
 * containing it is first asked for. On a miss, read_app_setting hands the default to
 * write_attribute and saves the document, after keep_damaged_copy has set aside a file that was
 * read only in part. The product name and the log switch both take that route.
 */
#include "game/logic/AppFileLayout.h"

#include "game/gui/resources/CurrentLanguage.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/KeptFiles.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/XmlLog.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "windows.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

// An empty language id becomes "en", so the names built from it keep a language part.
std::string lang()
{
    const std::string id = orvel::kiln_game::current_language();
    return id.empty() ? std::string("en") : id;
}

// Copies a settings file that is about to be replaced although it was not
// read whole to its first free kept name, so the player's settings past the
// fault survive the write-back, and an older damaged copy stays as it was.
void keep_damaged_copy(const std::string& file)
{
    const std::string disk_name = platform::native_path(file.c_str());
    std::error_code error;
    // A missing, empty or non-regular file has nothing worth keeping. A failed size query gives
    // the largest value rather than 0, so the copy is still tried.
    if (!std::filesystem::is_regular_file(disk_name, error) ||
        std::filesystem::file_size(disk_name, error) == 0)
        return;
    const std::string kept = orvel::kiln::copy_damaged_file(file);
    orvel::kiln::xml::log_xml_warning(kept.empty() ? "Could not keep a copy of " + file
                                                   : "Kept a copy of " + file + " as " + kept);
}

} // namespace

std::string language_folder()
{
    static const std::string path = "xml_" + lang();
    return path;
}

std::string properties_file_path()
{
    static const std::string path = language_folder() + "/properties_" + lang() + ".xml";
    return path;
}

std::string language_file_path()
{
    static const std::string path = language_folder() + "/" + lang() + ".xml";
    return path;
}

std::string xml_folder_name()
{
    static const std::string name = "xml";
    return name;
}

std::string product_name()
{
    static std::string product;
    if (product.empty())
        product = read_app_setting("product", "root/app", xml_folder_name() + "/app.xml", "UnnamedProduct");
    return product;
}

bool log_enabled()
{
    static std::string enabled;
    if (enabled.empty())
        enabled = read_app_setting("log_enabled", "root/app", "app.xml", "true");
    // The comparison is exact: "True" or "1" in the file turns the log off.
    return enabled == "true";
}

std::string profiles_folder()
{
    // The save and high-score paths are built on this text, so they stay in the folder found on
    // the first call.
    static const std::string path = orvel::kiln::PathManager::user_file("profiles");
    return path;
}

std::string game_save_path(const std::string& profile_folder)
{
    return profiles_folder() + "/" + profile_folder + "/game.sav";
}

std::string last_game_info_path(const std::string& profile_folder)
{
    return profiles_folder() + "/" + profile_folder + "/last_game_info.sav";
}

std::string highscores_folder()
{
    static const std::string path = profiles_folder() + "/highscores";
    return path;
}

std::string highscore_head_path(std::int32_t index)
{
    // Widened to 64 bits before adding 1, so the largest index does not overflow; index 0 gives
    // head_1.png.
    return highscores_folder() + "/head_" + std::to_string(static_cast<std::int64_t>(index) + 1) + ".png";
}

std::string data_folder()
{
    static const std::string path = "data";
    return path;
}

std::string language_data_folder()
{
    static const std::string path = "data_" + lang();
    return path;
}

std::string level_path(const std::string& name)
{
    return data_folder() + "/game/levels/" + name;
}

std::string level_sounds_path(const std::string& name)
{
    return level_path(name) + "/sounds";
}

std::string gui_folder()
{
    static const std::string path = data_folder() + "/gui";
    return path;
}

std::string character_gui_path(const std::string& name)
{
    return gui_folder() + "/character/" + name;
}

std::string sounds_folder()
{
    return data_folder() + "/sounds";
}

std::string default_button_sound()
{
    // The %state% marker stays in the returned text; nothing here replaces it.
    static const std::string path = sounds_folder() + "/default_button_%state%";
    return path;
}

std::string options_checkbox_sound()
{
    static const std::string path = sounds_folder() + "/options_checkbox_%state%";
    return path;
}

std::string subject_image_path(const std::string& a, const std::string& b)
{
    return "subjects/" + a + "/" + b;
}

std::string spell_dot_image()
{
    return "spells/dot";
}

std::string spell_image_path(const std::string& group, const std::string& name)
{
    return "spells/" + group + "/" + name;
}

std::string spell_mask_path(const std::string& group, const std::string& name)
{
    return spell_image_path(group, name) + "_mask";
}

std::string level_spell_mask_path(const std::string& level, const std::string& group, const std::string& name)
{
    // Level "a", group "b" and name "c" give data/game/levels/a/spells/b/c_mask.
    return level_path(level) + "/" + spell_mask_path(group, name);
}

std::string spell_global_desc_path(const std::string& name)
{
    return "root/spell_descs/global/@" + name;
}

std::string spell_duel_desc_path(const std::string& kind, const std::string& name)
{
    return "root/spell_descs/duel/" + kind + "/@" + name;
}

bool read_attribute(const orvel::kiln::xml::Node& node, const std::string& attribute, std::string& value)
{
    const auto found = node.attributes.find(attribute);
    // The value keeps what the caller put there, so only the result tells whether it was read.
    if (found == node.attributes.end())
        return false;
    value = orvel::to_narrow(found->second.value);
    return true;
}

void write_attribute(orvel::kiln::xml::XmlNodeReader& document, const std::string& element_path,
                     const std::string& attribute, const std::string& value)
{
    // Walk the existing elements and create the rest of the path.
    std::vector<std::string> components;
    orvel::kiln::xml::split_node_path(element_path, components);
    // Points at the list to search next: first the document's top nodes, then the children of each
    // element matched or created.
    orvel::kiln::xml::NodeList* level = &document.nodes();
    orvel::kiln::xml::NodePtr node;
    for (const std::string& component : components) {
        // Skipping empty components keeps a leading or doubled separator from creating an element
        // without a name.
        if (component.empty())
            continue;
        orvel::kiln::xml::NodePtr next;
        for (const orvel::kiln::xml::NodePtr& child : *level) {
            // The first child of that name wins; later ones of the same name are not looked at.
            if (child && child->name == component) {
                next = child;
                break;
            }
        }
        // Once one element is created its child list is empty, so the rest of the path is created
        // too: "root/app" in an empty document makes root, then app inside it.
        if (!next) {
            next = boost::shared_ptr<orvel::kiln::xml::Node>(new orvel::kiln::xml::Node(component));
            level->push_back(next);
        }
        node = next;
        level = &node->children;
    }
    // A path without any named component leaves the document unchanged.
    if (!node)
        return;
    const std::wstring wide = orvel::to_wide(value);
    auto found = node->attributes.find(attribute);
    if (found != node->attributes.end()) {
        orvel::kiln::xml::set_attribute_value(found->second, wide);
        return;
    }
    // The count taken before the insertion becomes the order number: a node with two attributes
    // gives the new one 2.
    const auto order = static_cast<std::int32_t>(node->attributes.size());
    node->attributes.emplace(attribute, orvel::kiln::xml::Attribute(attribute, wide, order));
}

std::string read_app_setting(const std::string& attribute, const std::string& element_path,
                             const std::string& file, const std::string& default_value)
{
    orvel::kiln::xml::XmlNodeReader document;
    const bool loaded = document.load(file);
    if (loaded) {
        if (const orvel::kiln::xml::NodePtr node = document.find_node(element_path)) {
            std::string value;
            // An attribute that is present but empty counts as found, so it is returned as it is
            // and the default is not written.
            if (read_attribute(*node, attribute, value))
                return value;
        }
    } else {
        // A file that is there but could not be opened is the player's: it
        // stays as it is and the default answers for this run only.
        std::error_code error;
        // Returning here skips the save below, which would replace the unread file with a document
        // holding little more than the default. The error_code overload reports a failed check as
        // false instead of throwing.
        if (std::filesystem::exists(platform::native_path(file.c_str()), error)) {
            orvel::kiln::xml::log_xml_warning("Could not read " + file + "; " + attribute + " takes its default");
            return default_value;
        }
        // Drops whatever a failed load may have left, so the new file starts from an empty
        // document.
        document.nodes().clear();
    }
    // The document written back holds only what was read before a fault.
    if (!loaded || document.damaged())
        keep_damaged_copy(file);
    write_attribute(document, element_path, attribute, default_value);
    document.save(file);
    return default_value;
}

} // namespace orvel::kiln_game::sun_vale
