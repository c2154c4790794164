// The process environment of this test program. The
// application-data folder is a temporary one, set before any test runs,
// since the App's folders are worked out once per process.

#include "AppTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "orvel/Paths.h"
#include "orvel_kiln/PathManager.h"

namespace app_test {
namespace {

std::filesystem::path g_app_data;

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_app_data =
            std::filesystem::temp_directory_path() / ("orvel_kiln_app_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_app_data);
        std::filesystem::create_directories(g_app_data);
        ::setenv("XDG_DATA_HOME", g_app_data.c_str(), 1);
        // The folders the App works out for the test product, fixed here so
        // that any single test sees the same ones.
        orvel::kiln::PathManager::set_postfix("Kestrel41/AppTestProduct/kestrel41");
        remove_program_files();
    }
    void TearDown() override
    {
        remove_program_files();
        std::error_code error;
        std::filesystem::remove_all(g_app_data, error);
    }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

std::filesystem::path program_folder()
{
    orvel::PathBuffer module;
    orvel::module_path(module);
    return std::filesystem::path(module.str()).parent_path();
}

std::filesystem::path app_data_folder()
{
    return g_app_data;
}

void remove_program_files()
{
    std::error_code error;
    std::filesystem::remove_all(program_folder() / "publisher", error);
    std::filesystem::remove_all(program_folder() / "config", error);
    std::filesystem::remove(program_folder() / "profile.log", error);
}

void write_application_config(const std::string& app_attributes)
{
    std::filesystem::create_directories(program_folder() / "config");
    std::ofstream(program_folder() / "config" / "config.cfg.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <app " << app_attributes
        << "/>\r\n</root>\r\n";
}


} // namespace app_test
