/*
 * Gives a way test a fresh process-wide selecter and an empty folder, and takes both away
 * afterwards. SetUp must run first; load_scene then writes the XML and registers it under the
 * scene name. The helpers below reach the loaded tree through manager(), which looks it up by that
 * same name. A fixture overriding SetUp therefore calls this one before it loads its scene.
 */
#pragma once
// A scene's property file for the way tests: a selecter with one level
// manager "meadow" loaded from XML written into a temporary folder, and
// helpers that read the way properties back.

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/TestFiles.h"

namespace ways_test {

inline const std::string kScene = "meadow";
inline const std::string kPoints = "root/scenes/meadow/subject_points";

class WaysScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's files.
        // Tests within one process share the path, so it is emptied first.
        folder = std::filesystem::temp_directory_path() / ("ways_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
    }
    void TearDown() override
    {
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder);
    }

    // Registers the scene's manager over a file holding the XML.
    void load_scene(const std::string& xml)
    {
        file = (folder / "meadow.xml").string();
        test_files::write_file(file, xml);
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(kScene, file);
    }
    orvel::properties::PropertyManager& manager()
    {
        // Needs load_scene to have run, as the lookup result is dereferenced directly.
        return *orvel::kiln::PropertyManagerSelecter::instance()->property_manager(kScene);
    }
    // The property's text, or "<none>".
    std::string text(const std::string& path, const std::string& key)
    {
        boost::shared_ptr<orvel::properties::Properties> node = manager().find_properties(path);
        orvel::properties::Property* property = node ? node->property(key) : nullptr;
        return property ? property->value() : "<none>";
    }
    void set_text(const std::string& path, const std::string& key, const std::string& value)
    {
        boost::shared_ptr<orvel::properties::Properties> node = manager().find_properties(path);
        // Creating the node lets a test add a point, such as kPoints + "/FAR", just by setting its
        // first property.
        if (!node)
            node = manager().create_properties(path);
        if (orvel::properties::Property* property = node->own_property(key))
            property->set_value(value);
        else
            node->add_property(
                boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(key, value)));
    }
    std::string saved_document()
    {
        return static_cast<orvel::kiln::KilnPropertyManager&>(manager()).document_text();
    }

    std::filesystem::path folder;
    std::string file;
};

} // namespace ways_test
