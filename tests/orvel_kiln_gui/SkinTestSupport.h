#pragma once
// Puts the skin's process-wide configuration back to its defaults between
// tests, and makes a fresh folder per test.

#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "orvel_kiln_gui/skin/Skin.h"

namespace skin_test {

inline void reset_skin_configuration()
{
    using orvel::kiln::Skin;
    Skin::destroy_instances();
    Skin::set_values_file("");
    Skin::set_common_values_file("");
    Skin::set_language("");
    Skin::set_text_file("");
    Skin::set_resources_file("properties/resources.xml");
    Skin::set_local_resources_file("");
    Skin::set_data_folder("data/");
    Skin::set_delayed_loading(false);
}

// Lower-case, since font paths are normalised to lower case.
inline std::filesystem::path temp_folder(const std::string& name)
{
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace skin_test
