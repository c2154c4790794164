#pragma once
// The framework's user settings in the registry below HKEY_CURRENT_USER,
// "SOFTWARE\\" + the registry key text, and the two value operations that
// every registry access of the framework goes through: while a demo is
// recorded their results are recorded, while one is played back they are
// answered from the demo and the registry is not touched.

#include "kiln/demo/Demo.h"
#include "windows.h"

#include <cstdint>
#include <string>

namespace Kiln {

// The application's own values go in before loading: only a value actually
// read replaces one, so a first run keeps the application's defaults.
struct RegistrySettingValues
{
    double musicVolume = 0.85;
    double sfxVolume = 0.85;
    int muteCount = 0;
    // Mutes the program made itself (minimised, inactive); not saved.
    int autoMuteCount = 0;
    int preferredX = -1;
    int preferredY = -1;
    bool customCursors = false;
    bool waitForVSync = false;
    // Set by loading: whether the previous run saved its settings on the way out.
    bool previousRunClean = true;
};

class RegistrySettings
{
public:
    // The demo must outlive the settings.
    explicit RegistrySettings(Demo& demo) : m_demo(demo) {}

    // The key text below "SOFTWARE\\"; empty turns all registry work off.
    void SetRegistryKey(const std::string& key) { m_registryKey = key; }
    const std::string& GetRegistryKey() const { return m_registryKey; }
    // "SOFTWARE\\" + the key text without one trailing separator.
    std::string GetKeyPath() const;

    // A value name may hold a sub-key path before its last "\\".
    bool WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length);
    bool WriteRegistryText(const std::string& valueName, const std::string& text);
    // `length` passes the buffer's size in and the value's size out.
    bool ReadRegistryValue(const std::string& valueName, DWORD& type, void* data, DWORD& length,
                           HKEY root = HKEY_CURRENT_USER);

    // Reads the settings (a value counts only as a REG_DWORD; one not read
    // keeps what Values() held), then marks this run as in progress unless it
    // is a screen saver. The caller applies the cursor setting afterwards
    // when CustomCursorsRead().
    void LoadSettingsFromRegistry(bool screenSaver);
    bool CustomCursorsRead() const { return m_customCursorsRead; }
    void SaveSettingsToRegistry();
    bool AreSettingsLoaded() const { return m_loaded; }

    RegistrySettingValues& Values() { return m_values; }
    const RegistrySettingValues& Values() const { return m_values; }

private:
    bool ReadDword(const char* name, DWORD& value);
    bool WriteDword(const char* name, DWORD value);
    // The full key and the bare value name of a value name with a path.
    void SplitValueName(const std::string& valueName, std::string& key, std::string& name) const;

    Demo& m_demo;
    std::string m_registryKey;
    RegistrySettingValues m_values;
    bool m_loaded = false;
    bool m_customCursorsRead = false;
};

} // namespace Kiln
