/*
 * Works out the program's folder and the per-user folders, and builds file names below them. The
 * folders sit in static buffers that init fills; set_postfix and user_file both run init
 * themselves, so the first of them to be called settles the folders. resource_local_path uses the
 * program's folder without starting init, and the configuration defaults ask for that folder
 * afresh. The configuration file names are kept from their first use on.
 */
#include "orvel_kiln/PathManager.h"

#include <locale>

#include "orvel/Folders.h"
#include "orvel/LogChannel.h"
#include "orvel/Paths.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/CurrentLanguage.h"

namespace orvel::kiln {
namespace {

LogChannel& path_log()
{
    static LogChannel channel("KilnWrapper.PathManager", LogChannel::info, 0);
    return channel;
}

// The program's file path up to and including its last separator; empty
// when the path cannot be had.
std::string program_folder()
{
    PathBuffer module;
    if (module_path(module) == 0)
        return std::string();
    std::string path = module.str();
    size_t last = path.find_last_of("\\/");
    // "C:\Games\a.exe" gives "C:\Games\", so callers can append a name directly.
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string lower_case(const std::string& text)
{
    std::locale locale;
    std::string lower = text;
    // Goes character by character and keeps the length, so an offset found in one lowered path can
    // be applied to another, as resource_local_path does.
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

const char kConfigName[] = "config";

} // namespace

PathManager::Buffer PathManager::process_path_;
PathManager::Buffer PathManager::user_path_;
PathManager::Buffer PathManager::product_path_;
std::string PathManager::postfix_;

void PathManager::Buffer::assign(const std::string& value)
{
    // At most 263 characters are kept, which leaves the last of the 264 places for the terminator.
    length = value.size() < capacity ? value.size() : capacity;
    value.copy(text, length);
    text[length] = 0;
}

void PathManager::init()
{
    // A filled program folder marks the work as done. When that folder cannot be had, the mark
    // stays unset and the next call does everything again.
    if (!process_path_.empty())
        return;
    process_path_.assign(program_folder());
    PathBuffer data;
    application_data_path(data);
    // Without an application-data folder the per-user files stay in the
    // program's folder rather than below the file system's root.
    if (!data.empty())
        user_path_.assign(data.str() + "/");
    if (!postfix_.empty() && !user_path_.empty()) {
        std::string product = user_path_.str() + postfix_;
        if (product.back() != '/')
            product += '/';
        product_path_.assign(product);
        create_directories(product_path_.str());
    }
    if (LogMessage m = path_log().message(); m.stream) {
        *m.stream << "Postfix: " << postfix_ << std::endl;
        *m.stream << "Process path: " << process_path_.text << std::endl;
        *m.stream << "System's user path: " << user_path_.text << std::endl;
        *m.stream << "System's product path: " << product_path_.text << std::endl;
    }
}

void PathManager::set_postfix(const std::string& postfix)
{
    // The postfix is stored before init because init reads it. Once the folders are settled, a new
    // postfix changes what postfix() returns but not the product folder.
    postfix_ = postfix;
    init();
}

std::string PathManager::user_file(const std::string& name)
{
    init();
    Buffer file;
    // The joined path passes through a Buffer, so it is cut at 263 characters as well.
    file.assign((product_path_.empty() ? process_path_.str() : product_path_.str()) + name);
    return file.str();
}

std::string PathManager::resource_local_path(const std::string& path)
{
    ProfileScope scope("resource_local_path");
    const std::string lower = lower_case(path);
    size_t position = lower.find("data");
    if (position != 0) {
        const std::string folder = lower_case(process_path_.str());
        size_t in_folder = folder.rfind("data");
        // The program's own folder may contain "data", so the search resumes behind its last one.
        // For the folder "c:\games\data_x\" that one is at 9 and the search starts at 13; in
        // "c:\games\data_x\data\a.png" it finds the "data" at 16. Finding none sets 0, where the
        // check below fails and the path is returned unchanged.
        if (in_folder != std::string::npos) {
            position = lower.find("data", in_folder + 4);
            if (position == std::string::npos)
                position = 0;
        }
    }
    // Without any "data" there is no place for the language folder.
    if (position == std::string::npos || lower.compare(position, 4, "data") != 0)
        return path;
    // With the language "en", "Data/Gfx/A.png" becomes "data/en/gfx/a.png"; the early return above
    // keeps the original case instead.
    return "data/" + current_language() + lower.substr(position + 4);
}

std::string build_config_file_path(const std::string& name, const std::string& suffix,
                                   const std::string& extension)
{
    const std::string folder = program_folder();
    if (folder.empty())
        return "_orvel" + extension;
    return folder + "config\\" + name + suffix + extension;
}

const std::string& application_config_file()
{
    static const std::string file = build_config_file_path(kConfigName, "", ".cfg.xml");
    return file;
}

const std::string& default_user_config_file()
{
    static const std::string file = build_config_file_path(kConfigName, "_user", ".cfg.xml");
    return file;
}

const std::string& user_config_file()
{
    // The first call also settles the folders through user_file, so the postfix must be set before
    // it.
    static const std::string file =
        PathManager::user_file(std::string(kConfigName) + "/" + kConfigName + "_user" + ".cfg.xml");
    return file;
}

} // namespace orvel::kiln
