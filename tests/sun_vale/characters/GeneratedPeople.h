#pragma once
// The hero's body-part library as the character generator reads it: a
// "layer_positions.xml" in the hero's character folder with the subjects
// "boy_set" and "girl_set", 2x2 PNG pictures below the GUI data folder (one
// drawn by ImageMagick), colour presets for the heads, and the language's
// name files. The creater keeps the document for the whole run, so the text
// never changes between tests.
#include "ExternalTool.h"
#include "game/logic/AppFileLayout.h"
#include "kiln_graphics/PictureFixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace character_test {

// Part → number of sets, per character set.
inline const std::map<std::string, std::map<std::string, int>>& people_parts()
{
    static const std::map<std::string, std::map<std::string, int>> parts = {
        {"boy_set",
         {{"body", 1}, {"head", 3}, {"rod", 1}, {"shoe", 1}, {"pantaloons", 2}, {"shirt", 2}, {"pillow", 2}}},
        {"girl_set",
         {{"body", 1}, {"head", 3}, {"rod", 1}, {"shoe", 1}, {"skirt", 2}, {"shirt", 2}, {"pillow", 1}}},
    };
    return parts;
}

// Head set colours by preset: red, cyan, blue.
inline const char* people_subjects_xml()
{
    return R"(<root><subjects><hero>
  <boy_set><head>
    <set_1><default_color_1 default_color_1="0.00; 0.00; 0.00" default_color_2="0.50; 0.00; 0.00" default_color_3="0.67; 0.00; 0.00"/></set_1>
    <set_2><default_color_1 default_color_1="0.00; 0.00; 0.00" default_color_2="0.50; 0.00; 0.00" default_color_3="0.67; 0.00; 0.00"/></set_2>
    <set_3><default_color_1 default_color_1="0.00; 0.00; 0.00" default_color_2="0.50; 0.00; 0.00" default_color_3="0.67; 0.00; 0.00"/></set_3>
  </head></boy_set>
</hero></subjects></root>)";
}

// Writes the library into the working folder; the head of set 1 of the boys
// is drawn by ImageMagick.
inline void write_people()
{
    namespace fs = std::filesystem;
    const std::string root = orvel::kiln_game::sun_vale::character_gui_path("hero");
    std::string xml = "<root>";
    for (const auto& [set, parts] : people_parts()) {
        xml += "<" + set + ">";
        for (const auto& [part, count] : parts) {
            xml += "<" + part + ">";
            for (int n = 1; n <= count; ++n) {
                const std::string set_name = part + std::to_string(n);
                xml += "<" + set_name + "><contour position=\"0; 0\" deep_level=\"1\"/>";
                const std::string folder = root + "/" + set + "/" + part + "/" + set_name;
                fs::create_directories(folder);
                fixtures::write_png(folder + "/contour.png", fixtures::pattern(2, 2, false), 6);
                if (part == "head" || part == "body") {
                    xml += "<fill_white position=\"0; 0\" deep_level=\"2\"/>";
                    fixtures::Pixels mask;
                    mask.width = mask.height = 2;
                    mask.argb.assign(4, 0xFFFFFFFFu);
                    fixtures::write_png(folder + "/fill_white.png", mask, 6);
                }
                xml += "</" + set_name + ">";
            }
            xml += "</" + part + ">";
        }
        xml += "</" + set + ">";
    }
    xml += "</root>";
    test_files::write_file(root + "/layer_positions.xml", xml);

    const std::string convert = external_tool::imagemagick_convert();
    ASSERT_FALSE(convert.empty()) << external_tool::imagemagick_missing;
    const std::string drawn = root + "/boy_set/head/head1/contour.png";
    int status = -1;
    external_tool::output_of(external_tool::quoted(convert) +
                                 " -size 2x2 xc:'#00ff00' PNG32:" + external_tool::quoted(drawn) + " 2>&1",
                             &status);
    ASSERT_EQ(status, 0);

    fs::create_directories("xml/levels");
    test_files::write_file("xml/levels/subjects.xml", people_subjects_xml());
    const std::string language = orvel::kiln_game::sun_vale::language_folder();
    fs::create_directories(language);
    test_files::write_file(language + "/boy_set_names.xml",
                           "<root><n name=\"Tom\"/><skip/><n name=\"Zo\xC3\xAB \xC5\x9C\"/></root>");
    test_files::write_file(language + "/girl_set_names.xml", "<root><n name=\"Ann\"/></root>");
    test_files::write_file(language + "/character_names.xml",
                           "<root><boy_set king=\"Old King\"/><girl_set queen=\"Queen \xC3\x89va\"/></root>");
}

} // namespace character_test
