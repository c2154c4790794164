/*
 * Writes the bytes to a file beside the target, named with ".tmp" added, and renames it over the
 * target only once the stream has closed without error. A failed write therefore removes the
 * temporary file and leaves the old target as it was.
 */
#include "orvel/kiln/XmlSaveFile.h"

#include <filesystem>
#include <fstream>

namespace orvel::kiln::xml {

bool save_file_atomically(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    if (path.empty())
        return false;
    std::string name = path;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    fs::path target(name);
    std::error_code error;
    // The error is not tested here: a directory that could not be made shows as a failed open
    // below.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream)
            return false;
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        stream.close();
        // Tested after close(), so a failure in the last flush also counts.
        if (!stream) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace orvel::kiln::xml
