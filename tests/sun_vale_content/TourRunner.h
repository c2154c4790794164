#pragma once
// The tour runner (the first layer's program with a tour application) for
// tests that start it in a child process.
#include <filesystem>
#include <string>
#include <system_error>

namespace sun_vale_test {

// The runner linked into `folder`: the program writes settings beside its
// executable, so a link of its own keeps runs that go at once (and later
// ones) apart. Where no hard link can be made the shared one serves.
inline std::string tour_runner_in(const std::filesystem::path& folder)
{
    const std::string program = (folder / "sun_vale_tour").string();
    std::error_code error;
    std::filesystem::create_hard_link(SUN_VALE_TOUR_PROGRAM, program, error);
    return error ? std::string(SUN_VALE_TOUR_PROGRAM) : program;
}

} // namespace sun_vale_test
