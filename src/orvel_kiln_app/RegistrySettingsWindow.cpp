/*
 * Remembers the top-left corner of a window as registry text and moves the window back there
 * later, keeping its current size. Saving and restoring apply the same limits, so a position off
 * the usable screen is neither stored nor applied.
 */
#include "orvel_kiln_app/RegistrySettingsWindow.h"

#include <cstdio>
#include <numeric>

namespace orvel::kiln {

bool is_wide_screen(int width, int height)
{
    // 1024x768 has divisor 256 and reduces to 4 by 3, so it is not wide; 1366x768 reduces to 683
    // by 384 and is. Two zeros give divisor 0, caught before the division.
    const int divisor = std::gcd(width, height);
    if (divisor == 0)
        return false;
    return !(width / divisor == 4 && height / divisor == 3);
}

std::string window_position_key(int width, int height)
{
    return std::string("Software\\Kestrel41\\CommonParam\\AppPos") +
           (is_wide_screen(width, height) ? "\\widescreen" : "\\3x4");
}

void save_window_position(HWND window, const std::string& key)
{
    RECT rect{};
    // The right and bottom tests also reject a minimised window, which Windows parks at large
    // negative coordinates.
    if (!GetWindowRect(window, &rect) || rect.left >= 5000 || rect.top >= 2500 || rect.right <= 0 ||
        rect.bottom <= 0)
        return;
    const std::string text = std::to_string(rect.left) + "; " + std::to_string(rect.top);
    RegSetValueA(HKEY_CURRENT_USER, key.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
}

void restore_window_position(HWND window, const std::string& key)
{
    char text[255] = {};
    LONG size = sizeof(text);
    RECT rect{};
    if (RegQueryValueA(HKEY_CURRENT_USER, key.c_str(), text, &size) != ERROR_SUCCESS ||
        !GetWindowRect(window, &rect))
        return;
    text[sizeof(text) - 1] = 0;
    int x = 0;
    int y = 0;
    char separator = 0;
    // "120; 80" yields 120, the semicolon and 80, as the second %d skips the space. Text with
    // fewer than three parts moves nothing.
    if (std::sscanf(text, "%d%c%d", &x, &separator, &y) != 3)
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A window partly off the left edge is accepted: x = -300 with width 800 leaves its right edge
    // at 500.
    if (x < 5000 && y < 2500 && x + width > 0 && y + height > 0)
        MoveWindow(window, x, y, width, height, TRUE);
}

} // namespace orvel::kiln
