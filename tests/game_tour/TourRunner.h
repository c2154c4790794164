#pragma once
// A layer's tour runner (its program with a tour application) for tests
// that start it in a child process.
#include <filesystem>
#include <string>
#include <system_error>

namespace game_tours {

// The runner `program` linked into `folder`: the program writes settings
// beside its executable, so a link of its own keeps runs that go at once
// (and later ones) apart. Where no hard link can be made the shared one
// serves.
inline std::string tour_runner_in(const std::filesystem::path& folder, const std::string& program)
{
    const std::string linked = (folder / std::filesystem::path(program).filename()).string();
    std::error_code error;
    std::filesystem::create_hard_link(program, linked, error);
    return error ? program : linked;
}

} // namespace game_tours
