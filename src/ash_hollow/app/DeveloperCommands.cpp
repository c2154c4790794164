/*
 * Turns a property's text value into picture files on disk and hands them to the desktop or an
 * image editor. The constructor fills a name-to-function map and registers two callbacks with the
 * property window, one listing the names and one running the chosen command through execute().
 * Browse, view and edit share resolve_files(), which reads the value, checks its text, tries the
 * candidate paths in order and then checks where the files found really lie. The places are
 * fetched through a function on each lookup, so a change of scene is picked up, and the destructor
 * takes the callbacks away.
 */
#include "ash_hollow/app/DeveloperCommands.h"

#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/screens/App.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/Game.h"
#include "kiln/graphics/ImageLib.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/Config.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyLink.h"
#include "properties/PropertyWnd.h"
#include "win/files.h"
#include "win/programs.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvel::kiln_game::ash_hollow {

namespace {

namespace fs = std::filesystem;

// These constants serve both as the map's keys and as the listed menu texts, so a name the window
// sends back is found again by execute().
const std::string browse_command = "Browse";
const std::string view_command = "View";
const std::string edit_command = "Edit";
const char image_editor_key[] = "debug/@image_editor";

// Without a session this returns early with no scene and game_resources false, which leaves
// candidates() nothing but the font folder to offer. A session without a game, or with a game of
// another type, only leaves the scene empty, because the cast then gives null.
DeveloperCommands::Places places_of(gui::App& app)
{
    DeveloperCommands::Places places;
    places.program_folder = app.mProgramFolder;
    places.language = current_language();
    gui::GameScreenSystem* system = app.game_screen_system();
    const boost::shared_ptr<logic::BaseGameSession> session = system ? system->session() : nullptr;
    if (!session)
        return places;
    places.game_resources = session->game_resources() != nullptr;
    if (auto* game = dynamic_cast<sun_vale::Game*>(session->game().get()))
        if (game->current_scene())
            places.scene = game->current_scene()->name();
    return places;
}

// The path with its symbolic links and "." resolved; empty when it does not
// exist.
fs::path resolved(const std::string& native)
{
    std::error_code error;
    fs::path path = fs::canonical(native, error);
    return error ? fs::path() : path;
}

// Compares whole path components, not characters: "/g/data_en/a.png" does not lie in "/g/data",
// since "data_en" differs from "data". An empty folder, which is what resolved() gives for one
// that does not exist, has to be turned away first, or the loop would compare nothing and accept
// any file. The last test leaves out the folder itself.
bool lies_in(const fs::path& file, const fs::path& folder)
{
    if (folder.empty())
        return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d)
            return false;
    return f != file.end();
}

// The file as this file system names it (case-insensitive lookup of the
// data's names), when it is a regular file inside one of the data folders.
std::string data_file(const std::string& name, const DeveloperCommands::Places& places)
{
    const fs::path file = resolved(platform::native_path(name.c_str()));
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
        return {};
    // Both sides are resolved before they are compared, so a link inside a data folder that points
    // elsewhere is judged by its target. With the language "en" the accepted roots are "data" and
    // "data_en".
    const std::string root = places.program_folder + "/data";
    for (const std::string& folder : {root, root + "_" + places.language})
        if (lies_in(file, resolved(platform::native_path(folder.c_str()))))
            return file.string();
    return {};
}

void log_refused(const std::string& value)
{
    if (orvel::LogMessage m = orvel::default_warning_log().message(); m.stream)
        *m.stream << "The developer commands refuse the file \"" << value
                  << "\": it is not a path inside the data folders" << std::endl;
}

} // namespace

// The lambda holds the application by reference, so the application must exist for as long as
// commands can be run.
DeveloperCommands::DeveloperCommands(gui::App& app)
    : DeveloperCommands(PlacesSource([&app] { return places_of(app); }))
{
}

DeveloperCommands::DeveloperCommands(const PlacesSource& places) : places_(places)
{
    register_commands();
    // The map is filled before this call, so the window can use the commands as soon as it knows
    // them. Both callbacks hold this object's raw pointer, so the id is kept for the destructor to
    // remove them.
    listener_id_ = orvel::kiln::PropertyWnd::instance()->add_command_listener(
        [this](const std::string&, const std::string&, std::vector<std::string>& names) {
            list_commands(names);
        },
        [this](const std::string& command, const std::string& path, const std::string& property,
               const std::string& manager_id) { execute(command, path, property, manager_id); });
}

DeveloperCommands::~DeveloperCommands()
{
    // The window may be absent by now, and then there is nothing to remove. If it still exists,
    // leaving the listener in place would let it call into a destroyed object.
    if (orvel::kiln::PropertyWnd* window = orvel::kiln::PropertyWnd::existing())
        window->remove_command_listener(listener_id_);
}

void DeveloperCommands::register_commands()
{
    using namespace boost::placeholders;
    commands_.clear();
    // Each entry is bound to this object's address, which is one reason copying is disabled: a
    // copied map would still call the first object.
    commands_[browse_command] = boost::bind(&DeveloperCommands::browse, this, _1, _2, _3);
    commands_[edit_command] = boost::bind(&DeveloperCommands::edit, this, _1, _2, _3);
    commands_[view_command] = boost::bind(&DeveloperCommands::view, this, _1, _2, _3);
}

// The order is written out here because walking the map would give Browse, Edit, View.
void DeveloperCommands::list_commands(std::vector<std::string>& names) const
{
    names.push_back(browse_command);
    names.push_back(view_command);
    names.push_back(edit_command);
}

void DeveloperCommands::execute(const std::string& command, const std::string& path,
                                const std::string& property, const std::string& manager_id)
{
    const auto found = commands_.find(command);
    if (found != commands_.end())
        found->second(path, property, manager_id);
}

// Judges the text alone and does not touch the disk; links are dealt with later by data_file().
// The test for ".." is broad, so even a name such as "a..b.png" is refused.
bool DeveloperCommands::is_safe_value(const std::string& value)
{
    if (value.empty() || value.find("..") != std::string::npos)
        return false;
    if (value[0] == '/' || value[0] == '\\')
        return false;
    // "C:", and any other colon a Windows path would take as a drive or stream.
    return value.find(':') == std::string::npos;
}

// For program folder "/g", language "en", scene "s1", game resources present and value "a\b.png",
// the order is "/g/data_en/game/levels/s1/a/b.png", "/g/data/game/levels/s1/a/b.png",
// "/g/data_en/gui/a/b.png", "/g/data_en/a/b.png", "/g/data/gui/a/b.png", "/g/data/a/b.png". So the
// scene's pictures go before the shared ones, and within each group the language's folder goes
// before the common one. A property whose name contains "font" in lower case gets
// "/g/data_en/fonts/a/b.png" in front.
std::vector<std::string> DeveloperCommands::candidates(const Places& places, const std::string& property,
                                                       const std::string& value)
{
    if (!is_safe_value(value))
        return {};
    std::string v = value;
    std::replace(v.begin(), v.end(), '\\', '/');
    const std::string root = places.program_folder;
    // A language or scene name that is no plain name would lead elsewhere.
    const bool language = logic::is_safe_scene_name(places.language) && !places.language.empty();
    const bool scene = logic::is_safe_scene_name(places.scene) && !places.scene.empty();
    const std::string data_lang = root + "/data_" + places.language;
    std::vector<std::string> found;
    if (language && property.find("font") != std::string::npos)
        found.push_back(data_lang + "/fonts/" + v);
    if (scene) {
        if (language)
            found.push_back(data_lang + "/game/levels/" + places.scene + "/" + v);
        found.push_back(root + "/data/game/levels/" + places.scene + "/" + v);
    }
    if (places.game_resources) {
        if (language) {
            found.push_back(data_lang + "/gui/" + v);
            found.push_back(data_lang + "/" + v);
        }
        found.push_back(root + "/data/gui/" + v);
        found.push_back(root + "/data/" + v);
    }
    return found;
}

std::vector<std::string> DeveloperCommands::resolve_files(const std::string& path,
                                                          const std::string& property,
                                                          const std::string& manager_id,
                                                          bool with_alpha) const
{
    orvel::kiln::KilnPropertyHolder holder(path, manager_id);
    const std::string value = orvel::properties::PropertyLink(&holder, property).string_value();
    // An empty value is no more than an unset property, so it is not logged; candidates() then
    // gives nothing and the result is empty.
    if (!value.empty() && !is_safe_value(value)) {
        log_refused(value);
        return {};
    }
    const Places places = places_ ? places_() : Places();
    for (const std::string& candidate : candidates(places, property, value)) {
        const auto [image, alpha] = ImageLib::FindImageFiles(candidate, with_alpha);
        if (image.empty())
            continue;
        std::vector<std::string> files;
        for (const std::string& name : {image, alpha}) {
            if (name.empty())
                continue;
            const std::string file = data_file(name, places);
            // A picture that was found but lies outside the data folders ends the search instead
            // of moving on to the next candidate. The same holds for the alpha picture, so the
            // result is either the full set or nothing.
            if (file.empty()) {
                log_refused(name);
                return {};
            }
            files.push_back(file);
        }
        return files;
    }
    return {};
}

// Asks for no alpha picture; the main picture is put first in the list, so front() is the one to
// open.
std::string DeveloperCommands::resolve_file(const std::string& path, const std::string& property,
                                            const std::string& manager_id) const
{
    const std::vector<std::string> files = resolve_files(path, property, manager_id, false);
    return files.empty() ? std::string() : files.front();
}

void DeveloperCommands::browse(const std::string& path, const std::string& property,
                               const std::string& manager_id)
{
    const std::vector<std::string> files = resolve_files(path, property, manager_id, true);
    if (!files.empty())
        platform::show_in_folder(fs::path(files.front()).parent_path().string(), files);
}

void DeveloperCommands::view(const std::string& path, const std::string& property,
                             const std::string& manager_id)
{
    const std::string file = resolve_file(path, property, manager_id);
    if (!file.empty())
        platform::open_with_desktop(file);
}

void DeveloperCommands::edit(const std::string& path, const std::string& property,
                             const std::string& manager_id)
{
    const std::string file = resolve_file(path, property, manager_id);
    if (file.empty())
        return;
    bool found = false;
    const orvel::kiln::Config::Entry* editor =
        orvel::kiln::application_config()->find_attribute(image_editor_key, found);
    // The entry is read only after found has been checked. The editor and the file are separate
    // elements, so a path with spaces stays one argument.
    if (found && !editor->second.text().empty())
        platform::start_program({editor->second.text(), file});
    else
        platform::open_with_desktop(file);
}

} // namespace orvel::kiln_game::ash_hollow
