#include "game/logic/StreamFiles.h"

#include "orvel/ErrorInfo.h"
#include "orvel/FStream.h"
#include "orvel/Folders.h"
#include "orvel/Paths.h"
#include "orvel_kiln/DemoStreamSource.h"
#include "windows.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace orvel::kiln_game::logic {
namespace {

// Closes the replacement file, which takes its temporary with it unless it
// was committed.
class ReplacementHandle
{
public:
    explicit ReplacementHandle(const std::string& target)
        : handle_(platform::create_replacement_file(target.c_str()))
    {
    }
    ~ReplacementHandle()
    {
        if (valid())
            CloseHandle(handle_);
    }
    ReplacementHandle(const ReplacementHandle&) = delete;
    ReplacementHandle& operator=(const ReplacementHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

std::string system_error_text()
{
    char text[512];
    SystemErrorInfo(0).format(text, sizeof text);
    return text;
}

// Whether the file at `path` holds exactly `bytes`.
bool file_holds(const std::string& path, std::string_view bytes)
{
    const std::string disk_name = platform::native_path(path.c_str());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(disk_name, error);
    if (error || size != bytes.size())
        return false;
    std::ifstream in(disk_name, std::ios::binary);
    std::string held(bytes.size(), '\0');
    return in.read(held.data(), std::streamsize(held.size())) && in.gcount() == std::streamsize(held.size()) &&
           held == bytes;
}

// A temporary that a stopped save left beside the target goes, as a
// replacement would have made it go; anything but a plain file stays.
void remove_stale_temporary(const std::string& path)
{
    const std::string temporary = platform::native_path((path + ".tmp").c_str());
    std::error_code error;
    if (std::filesystem::symlink_status(temporary, error).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(temporary, error);
}

} // namespace

bool write_stream_file(const std::string& path, const boost::function<void(orvel::io::OStream&)>& body,
                       std::string* error, std::string* cause)
{
    // `system` is what the system said, when it said anything.
    auto fail = [&](const std::string& why, const std::string& system = std::string()) {
        if (error)
            *error = path + ": " + why + (system.empty() ? "" : ": " + system);
        if (cause)
            *cause = system.empty() ? why : system;
        return false;
    };
    try {
        if (!orvel::create_directories(path))
            return fail("its folder cannot be created", system_error_text());
        ReplacementHandle file(path);
        if (!file.valid())
            return fail("the file cannot be created", system_error_text());
        {
            // The whole stream is gathered in memory and leaves in one write.
            orvel::io::OFStream out;
            out.begin_gathering();
            out.attach(file.get(), 13);
            body(out);
            // The program saves the profile and the last profile's name at
            // every start, mostly unchanged: a file that already holds the
            // whole stream is left as it is, without a sync to the disk.
            if (out.good() && out.gathering() && file_holds(path, out.gathered())) {
                out.drop_gathered();
                remove_stale_temporary(path);
                return true;
            }
            // The bytes reach the disk before the name does, so a crash right
            // after the rename cannot leave an empty file in place of the old
            // one. A failure here or in closing throws through the mask.
            out.flush_to_disk();
            out.close();
            if (!out.good())
                return fail("the file cannot be written", system_error_text());
        }
        if (!platform::commit_replacement_file(file.get()))
            return fail("the new file cannot replace the old one", system_error_text());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

bool keep_damaged_file(const std::string& path, std::string* error, std::string* kept)
{
    const boost::shared_ptr<orvel::kiln::DemoStreamSource> demo = orvel::kiln::demo_stream_source();
    if ((demo && demo->is_playing_demo()) || !orvel::file_exists(path.c_str()))
        return false;
    // Never over an older copy: the game it holds may be the longer one.
    for (int number = 1; number <= max_kept_files; ++number) {
        const std::string name = kept_file_name(path, number);
        if (orvel::file_exists(name.c_str()))
            continue;
        if (MoveFileExA(path.c_str(), name.c_str(), MOVEFILE_COPY_ALLOWED)) {
            if (kept)
                *kept = name;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            if (error)
                *error = path + " cannot be moved to " + name + ": " + system_error_text();
            return false;
        }
    }
    if (error)
        *error = path + " cannot be kept: " + std::to_string(max_kept_files) + " damaged copies are kept already";
    return false;
}

} // namespace orvel::kiln_game::logic
