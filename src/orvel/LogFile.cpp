/*
 * Finds a place where a log file can be opened, and builds the default log stream on top of that.
 * File::open_placed walks from the folder in the name to the executable's folder, the application
 * data folder, the temporary folder and the current one. In each, open_keeping_previous sets the
 * last run's file aside, and a failed write goes on to open_numbered. Those retries log through
 * the default info channel, so a log buffer opening its own file suspends the master filter
 * meanwhile.
 */
#include "orvel/LogFile.h"

#include "orvel/Folders.h"
#include "orvel/LogChannel.h"
#include "orvel/Paths.h"

namespace orvel {
namespace {

std::string joined(const std::string& folder, const std::string& file)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + file;
    return folder + "/" + file;
}

bool writing(int32_t mode)
{
    return (mode & (AbstractFile::out | AbstractFile::trunc)) != 0;
}

// Written out when the program ends, so that text not yet ended by a line
// end or flush still reaches the file. The default buffer itself is never
// destroyed: destructors of other globals may still log.
struct DefaultLogFlush
{
    LogFileBuf* buffer;
    // Other threads may still be logging at exit, so the buffer's lock is held while pubsync
    // writes out the pending text.
    ~DefaultLogFlush()
    {
        buffer->lock();
        buffer->pubsync();
        buffer->unlock();
    }
};

} // namespace

// Each remainder goes in front of the ones before it: 35 gives "z", 36 gives "10" and 101 gives
// "2t". The loop body runs once even for 0, which gives "0" instead of an empty text.
std::string base36(uint32_t n)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    do {
        text.insert(text.begin(), digits[n % 36]);
        n /= 36;
    } while (n);
    return text.substr(0, 6);
}

void module_file_name(PathBuffer& path, const char* suffix)
{
    PathBuffer module;
    std::string base = "_orvel";
    if (module_path(module) > 0) {
        CharRange folder, name, extension;
        split_path(CharRange{module.text, module.text + module.length}, folder, name, extension);
        if (!name.empty())
            base = name.str();
    }
    path.assign(base + (suffix ? suffix : ""));
}

bool open_numbered(File& file, const std::string& folder, const std::string& prefix,
                   const std::string& extension, int32_t mode)
{
    for (uint32_t n = 1; n <= 101; ++n) {
        if (n > 1) {
            LogMessage message = default_info_log().message();
            if (message.stream)
                *message.stream << "can't create unique file, trying again" << std::endl;
        }
        if (file.open(joined(folder, prefix + base36(n) + extension).c_str(), mode))
            return true;
    }
    return false;
}

bool open_keeping_previous(File& file, const std::string& folder, const std::string& name,
                           const std::string& extension, int32_t mode)
{
    std::string path = joined(folder, name + extension);
    if (writing(mode) && file_exists(path.c_str())) {
        // One step that replaces the previous copy only when the file itself
        // moves: a file a running program holds stays, and so does the log
        // of the run before it, which a delete first would have taken.
        std::string previous = joined(folder, name + ".prev" + extension);
        // The result is not checked: when the move fails, the open below is still tried on the
        // file in place.
        MoveFileExA(path.c_str(), previous.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    }
    if (file.open(path.c_str(), mode))
        return true;
    // A read gives up here; only a write may end up under another name, such as "game_1.log" for
    // "game.log".
    if (!writing(mode))
        return false;
    return open_numbered(file, folder, name + "_", extension, mode);
}

bool File::open_placed(File& file, const char* name, int32_t mode)
{
    if (file.is_open() || !name)
        return false;
    CharRange folder, base, extension;
    split_path(CharRange{name, name + std::char_traits<char>::length(name)}, folder, base, extension);
    const std::string base_name = base.str();
    const std::string ext = extension.str();
    const bool reading = (mode & in) != 0;

    if (folder.begin) {
        // A separator was found; "/x.log" has an empty folder part, the root.
        std::string own = folder.empty() ? "/" : folder.str();
        bool ok = open_keeping_previous(file, own, base_name, ext, mode);
        // A read ends with the first folder tried, found or not, while a failed write falls
        // through to the next place.
        if (ok || reading)
            return ok;
    }
    PathBuffer module;
    module_path(module);
    CharRange module_folder, module_name, module_ext;
    split_path(CharRange{module.text, module.text + module.length}, module_folder, module_name, module_ext);
    if (!module_folder.empty()) {
        bool ok = open_keeping_previous(file, module_folder.str(), base_name, ext, mode);
        if (ok || reading)
            return ok;
    } else if (reading) {
        // A bare name is read from the executable's folder alone, so without that folder there is
        // nowhere left to look.
        return false;
    }

    PathBuffer app_data;
    application_data_path(app_data);
    if (!app_data.empty()) {
        // The log gets a subfolder named after itself, so "game.log" lands in "game/" below the
        // application data folder.
        std::string own_folder = joined(app_data.str(), base_name) + "/";
        create_directories(own_folder);
        if (open_keeping_previous(file, own_folder, base_name, ext, mode))
            return true;
    }
    PathBuffer temp;
    temp_path(temp);
    if (!temp.empty() && open_keeping_previous(file, temp.str(), base_name, ext, mode))
        return true;
    return open_keeping_previous(file, ".", base_name, ext, mode);
}

const char* default_log_file_name()
{
    static PathBuffer* name = [] {
        auto* path = new PathBuffer;
        module_file_name(*path, ".log");
        return path;
    }();
    return name->c_str();
}

LogStream& default_log_stream()
{
    LogLockGuard guard;
    static LogFileBuf* buffer = new LogFileBuf;
    // Building the stream only records the name and mode in the buffer; the file is placed and
    // opened when the buffer first writes text out.
    static LogStream* stream =
        new LogStream(*buffer, default_log_file_name(), AbstractFile::out | AbstractFile::trunc);
    static DefaultLogFlush flush_at_exit{buffer};
    return *stream;
}

} // namespace orvel
