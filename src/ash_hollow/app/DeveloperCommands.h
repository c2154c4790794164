#pragma once
// orvel::kiln_game::ash_hollow::DeveloperCommands: the developer property
// window's file commands on a property whose value names a picture:
// "Browse" shows the picture (and its alpha picture) in its folder, "View"
// opens it with the desktop's opener and "Edit" with the image editor that
// "debug/@image_editor" of the application configuration names, else with
// the desktop's opener. The value is a path relative to the data folders; it
// is looked for below the program's folder in a fixed order of candidates.
//
// Any data file can set a property's value, so a value that could lead out of
// the data folders (one holding "..", an absolute path, a drive) is refused,
// only a file that resolves inside "data" or "data_<language>" is handed on,
// and programs are started with an argument vector, never through a shell.
//
// The object offers its commands to the property window (a menu provider, as
// the dialog manager's page menu) while it lives. The program's entry makes
// one for the application, which owns it. Main thread only.

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::gui {
class App;
}

namespace orvel::kiln_game::ash_hollow {

class DeveloperCommands
{
public:
    // (node path, property name, property manager id)
    using Command = boost::function<void(const std::string&, const std::string&, const std::string&)>;

    // Where the files are looked for: the program's folder, the resource
    // language, the running game's current scene (empty without one), and
    // whether the session holds the game resources.
    struct Places
    {
        std::string program_folder;
        std::string language;
        std::string scene;
        bool game_resources = false;
    };
    using PlacesSource = boost::function<Places()>;

    // The places of the application, asked anew for every command.
    explicit DeveloperCommands(gui::App& app);
    explicit DeveloperCommands(const PlacesSource& places);
    ~DeveloperCommands();
    DeveloperCommands(const DeveloperCommands&) = delete;
    DeveloperCommands& operator=(const DeveloperCommands&) = delete;

    // Appends "Browse", "View" and "Edit".
    void list_commands(std::vector<std::string>& names) const;
    // Runs the command of that name; an unknown name does nothing.
    void execute(const std::string& command, const std::string& path, const std::string& property,
                 const std::string& manager_id);

    // The file the property's value names: the first candidate that holds a
    // picture (the known picture extensions are tried for a value without
    // one), as an absolute path of this file system; empty when none does
    // or the value is refused.
    std::string resolve_file(const std::string& path, const std::string& property,
                             const std::string& manager_id) const;
    // The candidate paths of a value, in the order they are tried (the value's
    // "\" turned into "/"); empty for a refused value.
    static std::vector<std::string> candidates(const Places& places, const std::string& property,
                                               const std::string& value);
    // False for a value that could leave the data folders.
    static bool is_safe_value(const std::string& value);

    const std::map<std::string, Command>& commands() const { return commands_; }

private:
    void register_commands();
    void browse(const std::string& path, const std::string& property, const std::string& manager_id);
    void view(const std::string& path, const std::string& property, const std::string& manager_id);
    void edit(const std::string& path, const std::string& property, const std::string& manager_id);
    // The picture (and its alpha picture) of the first candidate that holds
    // one, each inside the data folders.
    std::vector<std::string> resolve_files(const std::string& path, const std::string& property,
                                           const std::string& manager_id, bool with_alpha) const;

    PlacesSource places_;
    std::map<std::string, Command> commands_;
    std::int32_t listener_id_ = -1;
};

} // namespace orvel::kiln_game::ash_hollow
