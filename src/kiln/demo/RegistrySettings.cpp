/*
 * Loads and saves the user settings as registry values, and routes each value access through one
 * read and one write operation. Those two either touch the registry and record the outcome in the
 * demo, or, during playback, take the outcome from the demo instead. Loading marks the run as in
 * progress, except for a screen saver, and saving clears the mark, so a mark found by the next
 * load means the settings were not saved. The replay calls are given no value name, so the
 * sequence of accesses has to match between recording and playback.
 */
#include "kiln/demo/RegistrySettings.h"

namespace Kiln {

std::string RegistrySettings::GetKeyPath() const
{
    std::string key = m_registryKey;
    // The empty test must come first, because back() on an empty string is undefined.
    if (!key.empty() && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    return "SOFTWARE\\" + key;
}

void RegistrySettings::SplitValueName(const std::string& valueName, std::string& key, std::string& name) const
{
    key = GetKeyPath();
    name = valueName;
    // With the key text "Game", the value name "Scores\\Best" gives the key
    // "SOFTWARE\\Game\\Scores" and the name "Best".
    const size_t separator = valueName.rfind('\\');
    if (separator != std::string::npos) {
        key += "\\" + valueName.substr(0, separator);
        name = valueName.substr(separator + 1);
    }
}

bool RegistrySettings::WriteRegistryValue(const std::string& valueName, DWORD type, const void* data,
                                          DWORD length)
{
    // Tested before the demo is asked, so without a key text nothing is recorded or replayed.
    if (m_registryKey.empty())
        return false;
    if (m_demo.IsReplaying()) {
        bool ok = true;
        if (m_demo.IsClosedByMessageNow())
            return true;
        m_demo.ReplayRegistryWrite(ok);
        return ok;
    }
    std::string keyPath;
    std::string name;
    SplitValueName(valueName, keyPath, name);
    HKEY key = nullptr;
    bool ok = false;
    // Creating is the fallback for a key that does not exist yet; it also makes missing parent
    // keys.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS ||
        RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, const_cast<char*>("Key"),
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), length);
        RegCloseKey(key);
        ok = true;
    }
    m_demo.RecordRegistryWrite(ok);
    return ok;
}

bool RegistrySettings::WriteRegistryText(const std::string& valueName, const std::string& text)
{
    return WriteRegistryValue(valueName, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
}

bool RegistrySettings::ReadRegistryValue(const std::string& valueName, DWORD& type, void* data, DWORD& length,
                                         HKEY root)
{
    if (m_registryKey.empty())
        return false;
    if (m_demo.IsReplaying()) {
        if (m_demo.IsClosedByMessageNow())
            return false;
        bool ok = false;
        uint32_t recordedType = 0;
        uint32_t recordedLength = 0;
        m_demo.ReplayRegistryRead(ok, recordedType, data, length, recordedLength);
        // The caller's type and length are assigned here only when the recorded read succeeded.
        if (ok) {
            type = recordedType;
            length = recordedLength;
        }
        return ok;
    }
    std::string keyPath;
    std::string name;
    SplitValueName(valueName, keyPath, name);
    HKEY key = nullptr;
    bool ok = false;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        ok = RegQueryValueExA(key, name.c_str(), nullptr, &type, static_cast<LPBYTE>(data), &length) ==
             ERROR_SUCCESS;
        RegCloseKey(key);
    }
    // A failed read is recorded too, since playback has to give the same answer.
    m_demo.RecordRegistryRead(ok, type, data, length);
    return ok;
}

bool RegistrySettings::ReadDword(const char* name, DWORD& value)
{
    DWORD type = REG_NONE;
    DWORD read = 0;
    DWORD length = sizeof(read);
    if (!ReadRegistryValue(name, type, &read, length) || type != REG_DWORD || length != sizeof(read))
        return false;
    value = read;
    return true;
}

bool RegistrySettings::WriteDword(const char* name, DWORD value)
{
    return WriteRegistryValue(name, REG_DWORD, &value, sizeof(value));
}

void RegistrySettings::LoadSettingsFromRegistry(bool screenSaver)
{
    // Set even without a key text: it tells that loading has run, not that a value was found.
    m_loaded = true;
    m_customCursorsRead = false;
    if (m_registryKey.empty())
        return;
    DWORD value = 0;
    if (ReadDword("MusicVolume", value))
        m_values.musicVolume = static_cast<int32_t>(value) / 100.0;
    if (ReadDword("SfxVolume", value))
        m_values.sfxVolume = static_cast<int32_t>(value) / 100.0;
    if (ReadDword("Muted", value))
        m_values.muteCount = static_cast<int32_t>(value);
    // The signed cast brings negative positions back: -1 is stored as 0xFFFFFFFF and becomes -1
    // again.
    if (ReadDword("PreferredX", value))
        m_values.preferredX = static_cast<int32_t>(value);
    if (ReadDword("PreferredY", value))
        m_values.preferredY = static_cast<int32_t>(value);
    if (ReadDword("CustomCursors", value)) {
        m_values.customCursors = value != 0;
        m_customCursorsRead = true;
    }
    if (ReadDword("WaitForVSync", value))
        m_values.waitForVSync = value != 0;
    // This read must stay ahead of the write below, which would replace the previous run's mark
    // with this run's own.
    if (ReadDword("InProgress", value))
        m_values.previousRunClean = value == 0;
    if (!screenSaver)
        WriteDword("InProgress", 1);
}

void RegistrySettings::SaveSettingsToRegistry()
{
    WriteDword("MusicVolume", static_cast<DWORD>(static_cast<int32_t>(m_values.musicVolume * 100)));
    WriteDword("SfxVolume", static_cast<DWORD>(static_cast<int32_t>(m_values.sfxVolume * 100)));
    // Automatic mutes are taken off first: a count of 3 with 1 automatic saves 1, a count of 1
    // with 1 automatic saves 0.
    WriteDword("Muted", m_values.muteCount - m_values.autoMuteCount > 0 ? 1 : 0);
    WriteDword("PreferredX", static_cast<DWORD>(m_values.preferredX));
    WriteDword("PreferredY", static_cast<DWORD>(m_values.preferredY));
    WriteDword("CustomCursors", m_values.customCursors ? 1 : 0);
    WriteDword("InProgress", 0);
    WriteDword("WaitForVSync", m_values.waitForVSync ? 1 : 0);
}

} // namespace Kiln
