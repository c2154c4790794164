/*
 * Copies an unreadable file beside itself under the first free numbered name, trying numbers
 * upwards until a copy succeeds or fails for a reason other than a taken name.
 */
#include "orvel_kiln/KeptFiles.h"

#include "orvel/Paths.h"
#include "windows.h"

#include <filesystem>
#include <system_error>

namespace orvel::kiln {

std::string kept_file_name(const std::string& path, int number)
{
    return number <= 1 ? path + ".bad" : path + "." + std::to_string(number) + ".bad";
}

std::string copy_damaged_file(const std::string& path)
{
    const std::string from = platform::native_path(path.c_str());
    for (int number = 1; number <= max_kept_files; ++number) {
        const std::string name = kept_file_name(path, number);
        if (orvel::file_exists(name.c_str()))
            continue;
        std::error_code error;
        if (std::filesystem::copy_file(from, platform::native_path(name.c_str()),
                                       std::filesystem::copy_options::none, error))
            return name;
        // The name was taken between the check above and the copy, which refuses to overwrite: go
        // on with the next number. Any other error ends the search.
        if (error != std::errc::file_exists)
            return std::string();
    }
    return std::string();
}

} // namespace orvel::kiln
