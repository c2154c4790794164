/*
 * Turns what the property system tells its listeners into plain strings in order of arrival, so a
 * test can compare a whole history with one list. The value listener goes into a read as a shared
 * pointer, the manager listener into add_listener by address. Their lists grow until a test clears
 * them, usually between setting up and the step it checks. The folder class takes its path from
 * the running test and cleans up on both ends of its life.
 */
#pragma once
// Shared by the property system's tests: a listener that records what it
// hears, a manager listener that records the manager's events, and a
// temporary folder.

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManagerEvents.h"
#include "properties/PropertyValueUpdaterBase.h"

namespace props_test {

struct Recorder : orvel::properties::PropertyValueUpdaterBase
{
    std::vector<std::string> heard;
    // Optional. It runs after the value is recorded, so the hook already finds it at the end of
    // the list.
    std::function<void()> on_update;
    void update(std::string& value) override
    {
        heard.push_back(value);
        if (on_update)
            on_update();
    }
};

inline boost::shared_ptr<Recorder> recorder()
{
    return boost::shared_ptr<Recorder>(new Recorder);
}

struct EventLog : orvel::properties::PropertyManagerEvents
{
    std::vector<std::string> events;
    void on_properties_added(orvel::properties::Properties* node) override
    {
        events.push_back("node+ " + node->name());
    }
    void on_properties_removed(orvel::properties::Properties* node) override
    {
        events.push_back("node- " + node->name());
    }
    void on_property_added(orvel::properties::Property* property) override
    {
        events.push_back("prop+ " + property->name());
    }
    void on_property_removed(orvel::properties::Property* property) override
    {
        events.push_back("prop- " + property->name());
    }
    void on_property_value_change(orvel::properties::Property* property) override
    {
        events.push_back("change " + property->name() + "=" + property->value());
    }
    void on_holder_added(orvel::properties::PropertyHolder* holder) override
    {
        events.push_back("holder+ " + holder->name());
    }
    // Unlike the other entries, this one carries no name, so expected lists hold just "holder-".
    void on_holder_removed(orvel::properties::PropertyHolder*) override { events.push_back("holder-"); }
};

// A fresh empty folder per test, removed afterwards.
class TempFolder
{
public:
    // Suite, test and process id form the name, which keeps parallel runs apart. Two folders alive
    // at once in one test would share a path, and the second would empty the first. A test must be
    // running, since its info is read here.
    TempFolder()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ =
            std::filesystem::temp_directory_path() / ("props_" + std::string(info->test_suite_name()) + "_" +
                                                      info->name() + "_" + std::to_string(::getpid()));
        // A leftover from an earlier process with the same id would otherwise leak files into this
        // test.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error code forms are used so that cleaning up doesn't throw from a destructor.
        // Access is restored first, the folder before its entries, because a test may have taken
        // rights away and the entries could then be neither listed nor removed.
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(path_, error);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace props_test
