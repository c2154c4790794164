#pragma once
// The fixture subject "kid" of the kind "doll": three parts ("body", "shirt",
// "hat"), the linking part "clothes" (shirt and hat), a hat whose only set is
// numbered 3, a shirt set with two fill-white pieces and one in the HSB
// mode, 4x4 pictures, and a second subject "loopy" whose links would loop.
// Each test program run shares the creater's cache of documents, so the
// folder's text never changes.
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <optional>
#include <string>

namespace character_test {

constexpr const char* kid_folder = "kid_subjects";

// A set element nested this deep under "odd" holds a piece that is never read.
constexpr int odd_depth = 70;

inline std::string odd_deep_path()
{
    std::string path = "odd/tail/tail1";
    for (int i = 3; i < odd_depth; ++i)
        path += "/x1";
    return path;
}

inline std::string kid_layer_positions()
{
    std::string deep;
    for (int i = 3; i < odd_depth; ++i)
        deep += "<x1>";
    deep += "<p position=\"0; 0\" deep_level=\"0\"/>";
    for (int i = 3; i < odd_depth; ++i)
        deep += "</x1>";
    return R"(<root>
  <kid>
    <fill_white position="0; 0" deep_level="0"/>
    <body>
      <body_set1>
        <skin position="0; 0" deep_level="1"/>
        <fill_white position="0; 0" deep_level="2"/>
      </body_set1>
    </body>
    <shirt>
      <shirt1>
        <contour position="0; 4" deep_level="5"/>
        <fill_white position="0; 4" deep_level="4"/>
        <fill_white_2 position="2; 4" deep_level="4"/>
      </shirt1>
      <shirt2>
        <old_contour position="9; 9" deep_level="1"/>
        <contour position="0; 4" deep_level="5"/>
        <fill_white position="0; 4" deep_level="4"/>
      </shirt2>
    </shirt>
    <hat>
      <hat3>
        <contour position="0; -2" deep_level="9"/>
      </hat3>
    </hat>
  </kid>
  <loopy>
    <a><a1><p position="0; 0" deep_level="0"/></a1></a>
    <b><b1><p position="0; 0" deep_level="0"/></b1></b>
    <c><c1><p position="0; 0" deep_level="0"/></c1></c>
  </loopy>
  <odd>
    <far>
      <far1><fill_white position="2147483000; 0" deep_level="0"/></far1>
      <far2><fill_white position="-2147483000; 0" deep_level="0"/><fill_white_2 position="2147483000; 0" deep_level="0"/></far2>
      <far3><fill_white position="100000; 100000" deep_level="0"/></far3>
      <far4><contour position="2147483645; 2147483645" deep_level="0"/></far4>
    </far>
    <tail>
      <tail99999><p position="0; 0" deep_level="0"/></tail99999>
      <tail1><p position="1; 1" deep_level="0"/>)" +
           deep + R"(</tail1>
    </tail>
  </odd>
</root>)";
}

inline const char* kid_subjects_xml()
{
    return R"(<root><subjects><doll>
  <kid links="clothes">
    <links><clothes links="shirt; hat"/></links>
    <body><set_1><default_color_1 default_color_1="0.00; 0.00; 0.00" default_color_2="0.50; 0.00; 0.50"/></set_1></body>
    <shirt>
      <set_1>
        <default_color_1 default_color_1="0.50; 0.00; 0.50" default_color_2="0.00; 0.00; 0.00"
                         default_color_3="0.50; 0.00; 0.00" default_color_4="0.00; 1.00; 0.00"/>
        <default_color_2 default_color_1="0.00; 0.00; 0.00" default_color_2="0.50; 0.00; 0.00"/>
      </set_1>
      <set_2 use_hsb="true"><default_color_1 default_color_1="0.50; 0.00; 0.00"/></set_2>
    </shirt>
  </kid>
  <loopy links="a; b; c">
    <links><a links="b"/><b links="a"/><c links="c; a"/></links>
  </loopy>
</doll></subjects></root>)";
}

constexpr std::uint32_t grey = 0xFF808080u;
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t blue = 0xFF0000FFu;

// The folder with its "layer_positions.xml" and a loader holding the
// pictures of both subjects. Without a world of its own the subjects'
// description is written into the present working folder, whose property
// selecter then serves it.
struct KidSubject
{
    explicit KidSubject(bool own_world = true)
    {
        if (own_world) {
            world.emplace("kid_subject_world", kid_subjects_xml());
        } else {
            std::filesystem::create_directories("xml/levels");
            test_files::write_file("xml/levels/subjects.xml", kid_subjects_xml());
        }
        std::filesystem::create_directories(kid_folder);
        test_files::write_file(std::string(kid_folder) + "/layer_positions.xml", kid_layer_positions());
        const std::string kid = "character/doll/kid/";
        auto& images = loader.images;
        images[kid + "fill_white"] = solid_picture(4, 4, white);
        images[kid + "body/body_set1/skin"] = solid_picture(4, 4, grey);
        // The body's mask covers the left half.
        images[kid + "body/body_set1/fill_white"] =
            picture(4, 4, [](int x, int) { return x < 2 ? white : 0u; });
        // The shirt's outline is its top row.
        images[kid + "shirt/shirt1/contour"] = picture(4, 4, [](int, int y) { return y == 0 ? black : 0u; });
        images[kid + "shirt/shirt1/fill_white"] = solid_picture(4, 4, white);
        images[kid + "shirt/shirt1/fill_white_2"] = solid_picture(4, 4, white);
        images[kid + "shirt/shirt2/old_contour"] = solid_picture(4, 4, grey);
        images[kid + "shirt/shirt2/contour"] = picture(4, 4, [](int, int y) { return y == 0 ? black : 0u; });
        images[kid + "shirt/shirt2/fill_white"] = solid_picture(4, 4, red);
        images[kid + "hat/hat3/contour"] = solid_picture(4, 4, blue);
        images["character/doll/odd/tail/tail99999/p"] = solid_picture(4, 4, grey);
        for (const char* far :
             {"far1/fill_white", "far2/fill_white", "far2/fill_white_2", "far3/fill_white", "far4/contour"})
            images["character/doll/odd/far/" + std::string(far)] = solid_picture(4, 4, white);
        images["character/doll/odd/tail/tail1/p"] = solid_picture(4, 4, grey);
        images["character/doll/" + odd_deep_path() + "/p"] = solid_picture(4, 4, grey);
        for (const char* part : {"a", "b", "c"})
            images["character/doll/loopy/" + std::string(part) + "/" + part + "1/p"] =
                solid_picture(4, 4, grey);
    }

    std::optional<SubjectsWorld> world;
    TableImageLoader loader;
};

} // namespace character_test
