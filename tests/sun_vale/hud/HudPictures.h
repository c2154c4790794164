/*
 * Builds the interface's pictures in memory, saves them to disk and composes the property text
 * that refers to them. hud_picture_set draws its pictures with hud_graded and keys them by
 * resource name, and hud_write_pictures stores that set. hud_layout_xml joins fixed text with the
 * pieces from hud_button_xml and hud_stat_xml. The pictures and the text share no state; they are
 * tied only by resource names and matching sizes, so a renamed or resized picture needs the same
 * change in the layout.
 */
#pragma once
// The pictures and the layout of a whole in-game interface for the drawing
// tests: flat and graded pictures (some with translucent edges) written into
// the town's level folder, the "_wide" backgrounds for windows that are not
// 4:3, and a common property file that places every piece.
#include "sun_vale/SunValeTestSupport.h"

#include <cstdint>
#include <map>
#include <string>

namespace sun_vale_test {

// A picture graded from `from` to `to` left to right, with a translucent
// border of `edge` pixels (alpha 128).
inline fixtures::Pixels hud_graded(int width, int height, std::uint32_t from, std::uint32_t to, int edge = 0)
{
    fixtures::Pixels pixels = solid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            // The loop covers blue, green and red only and stops before bits 24 to 31, so an alpha
            // byte in `from` or `to` is ignored.
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((from >> shift) & 255);
                const int b = static_cast<int>((to >> shift) & 255);
                // The arithmetic is signed because a channel may fall from left to right. Dividing
                // by width - 1 makes the last column exactly `to`: from 0x40 to 0x60 over 1024
                // columns, x = 512 gives 64 + 32 * 512 / 1023 = 80. A picture one pixel wide would
                // divide by zero, so it takes `from`.
                const int c = width > 1 ? a + (b - a) * x / (width - 1) : a;
                argb |= static_cast<std::uint32_t>(c) << shift;
            }
            // With `edge` 0 none of the four tests can hold, so the picture is opaque throughout.
            const bool border = x < edge || y < edge || x >= width - edge || y >= height - edge;
            pixels.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                argb | (border ? 0x80000000u : 0xff000000u);
        }
    return pixels;
}

// The interface's pictures by resource name.
inline std::map<std::string, fixtures::Pixels> hud_picture_set()
{
    std::map<std::string, fixtures::Pixels> set;
    set["gui/interface/menu_and_buttons_back"] = hud_graded(1024, 80, 0x203040, 0x405060);
    set["gui/interface/menu_and_buttons_back_wide"] = hud_graded(1280, 80, 0x302040, 0x604050);
    set["gui/interface/hero_corner_back"] = hud_graded(180, 130, 0x806020, 0xa08040, 3);
    set["gui/interface/hero_corner_back_wide"] = hud_graded(220, 130, 0x208060, 0x40a080, 3);
    // Each level starts 0x30 redder than the one before, 0x30 up to 0xc0 for level 3, so the
    // levels can be told apart by their left side.
    for (int i = 0; i < 4; ++i)
        set["gui/interface/apples/level_" + std::to_string(i)] =
            hud_graded(40, 40, 0x30c030 + 0x300000u * static_cast<std::uint32_t>(i), 0xf0f020, 4);
    set["gui/interface/button_back"] = hud_graded(56, 56, 0x505050, 0x909090, 2);
    // The length of the name sets the red of the left side: "tasks" gives 0x10 + 5 * 0x0a = 0x42.
    // Names of equal length, such as "stat" and "menu", get the same picture.
    for (const char* icon : {"stat", "tasks", "task_progress", "menu", "subscribed", "not_subscribed"})
        set[std::string("gui/interface/icon_") + icon] = hud_graded(
            32, 32, 0x1060c0 + static_cast<std::uint32_t>(std::string(icon).size()) * 0x0a0000u, 0xe0e0ff, 3);
    set["gui/interface/money_back"] = hud_graded(140, 40, 0x604000, 0xc09020, 2);
    set["gui/interface/task_back"] = hud_graded(320, 30, 0x202020, 0x606060, 2);
    set["gui/interface/bar_frame"] = hud_graded(208, 24, 0x101010, 0x303030, 2);
    set["gui/interface/bar_time"] = hud_graded(200, 16, 0x2080ff, 0x80c0ff);
    set["gui/interface/bar_magic"] = hud_graded(200, 16, 0x8020ff, 0xc080ff);
    set["gui/interface/bar_morale"] = hud_graded(200, 16, 0xff4020, 0xffa080);
    // The first letter is added to the blue of the right side: 't' (0x74) gives 0xf4. An ASCII
    // letter keeps the sum within the byte, so nothing carries into green.
    for (const char* icon : {"time", "magic", "morale"})
        set[std::string("gui/interface/stat_") + icon] =
            hud_graded(30, 30, 0xffffff, 0x808080 + static_cast<std::uint32_t>(icon[0]), 5);
    return set;
}

// Writes the interface's pictures into the level of the scene "main".
inline void hud_write_pictures()
{
    // The files must be there before the level loads; the function fits the `prepare` argument of
    // HudTown, which is meant for that.
    for (const auto& [name, pixels] : hud_picture_set())
        LevelFolder::picture("main", name, pixels);
}

// `key` is the button's tag and `icon` the tag of the picture on it. The 32 pixel icon at 12 is
// centred on the 56 pixel back, since 12 + 32 + 12 = 56.
inline std::string hud_button_xml(const std::string& key, int x, const std::string& icon)
{
    // A plain "icon" takes its picture from the key, so "tasks" shows icon_tasks. Any other tag
    // loses its first five characters, so "icon_subscribed" would show icon_subscribed; a tag
    // shorter than five makes substr throw.
    return "<" + key + " position=\"" + std::to_string(x) +
           "; 12\" dimensions=\"56; 56\"><back normal_image=\"gui/interface/button_back\"/>" + "<" + icon +
           " normal_image=\"gui/interface/icon_" + (icon == "icon" ? key : icon.substr(5)) +
           "\" normal_position=\"12; 12\"/></" + key + ">";
}

// The 200 pixel bar starts 4 pixels into its 208 pixel frame, which leaves 4 on each side. `bar`
// and `icon` are picture names without the folder.
inline std::string hud_stat_xml(const std::string& name, int y, const std::string& bar, const std::string& icon)
{
    return "<" + name + " position=\"760; " + std::to_string(y) +
           "\" dimensions=\"250; 36\" progress_pos=\"40; 18\" progress_bar_offset=\"4; 0\""
           " progress_image=\"gui/interface/" +
           bar + "\" progress_frame_image=\"gui/interface/bar_frame\" icon_image=\"gui/interface/" + icon +
           "\" icon_pos=\"18; 18\" max_value=\"150\" max_value_line_color=\"255; 255; 0; 255\"/>";
}

// The common property file that lays the interface out over a window
// 768 pixels high.
inline std::string hud_layout_xml()
{
    // The button bar ends at 688 + 80 = 768, the window's bottom. Buttons stand 70 apart from 300,
    // and read_news fills the place at 510; it is written out by hand because it holds two icons,
    // while hud_button_xml makes one. Along the top the pieces span 0 to 220, 240 to 380, 400 to
    // 720 and 760 to 1010, so none overlap. The stat rows are 40 apart and 36 high.
    return "<root><gui><interface subject_image_pos=\"0; 0\">"
           "<menu_and_buttons position=\"0; 688\" dimensions=\"1024; 80\">" +
           hud_button_xml("stat", 300, "icon") + hud_button_xml("tasks", 370, "icon") +
           hud_button_xml("task_progress", 440, "icon") +
           "<read_news position=\"510; 12\" dimensions=\"56; 56\">"
           "<back normal_image=\"gui/interface/button_back\"/>"
           "<icon_subscribed normal_image=\"gui/interface/icon_subscribed\" normal_position=\"12; 12\"/>"
           "<icon_not_subscribed normal_image=\"gui/interface/icon_not_subscribed\" normal_position=\"12; 12\"/>"
           "</read_news>" +
           hud_button_xml("menu", 900, "icon") +
           "<stat_mini_window position=\"0; 480\" dimensions=\"200; 200\"/>"
           "<tasks_mini_window position=\"0; 480\" dimensions=\"200; 200\"/>"
           "<task_progress_mini_window position=\"0; 480\" dimensions=\"200; 200\"/>"
           "</menu_and_buttons>"
           "<hero_corner position=\"0; 0\" dimensions=\"220; 130\"><apple position=\"120; 30\" dimensions=\"40; 40\"/>"
           "</hero_corner>"
           "<money position=\"240; 10\" dimensions=\"140; 40\"><back image=\"gui/interface/money_back\"/></money>"
           "<current_task position=\"400; 14\" dimensions=\"320; 30\">"
           "<back normal_image=\"gui/interface/task_back\" disabled_image=\"gui/interface/task_back\"/>"
           "</current_task>" +
           hud_stat_xml("time_units", 10, "bar_time", "stat_time") +
           hud_stat_xml("magic_units", 50, "bar_magic", "stat_magic") +
           hud_stat_xml("morale", 90, "bar_morale", "stat_morale") + "</interface></gui></root>";
}

} // namespace sun_vale_test
