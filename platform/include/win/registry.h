#pragma once
// The registry, as a store of keys and typed values kept in one file under
// the user data folder ("orvel/registry.dat" in $XDG_DATA_HOME, else
// ~/.local/share). Every change is written at once and atomically (a
// temporary file, flushed, renamed over the old one), so a value survives a
// crash or a restart. A damaged file is reported through the platform log
// hook, kept beside as "<file>.damaged", and the store starts empty. Key and
// value names compare case-insensitively; "\" separates key names. Every
// root (HKEY_CURRENT_USER ...) has its own tree in the same file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/types.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define ERROR_MORE_DATA 234L
#define ERROR_BADKEY 1010L

// The Reg functions return an error code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND
// for a missing key or value, ERROR_MORE_DATA when the buffer is too small,
// ERROR_INVALID_HANDLE, ERROR_WRITE_FAULT when the file cannot be written).
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR key_class, DWORD options, DWORD access,
                     void* security, HKEY* result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// With data null only the size is given. A text value is followed by a zero
// in the buffer when there is room for it, whether or not it was stored.
LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR value_name);
// The default (unnamed) text value of a sub-key, which RegSetValueA creates.
LONG RegSetValueA(HKEY key, LPCSTR sub_key, DWORD type, LPCSTR data, DWORD size);
LONG RegQueryValueA(HKEY key, LPCSTR sub_key, LPSTR data, PLONG size);

namespace platform {

// One registry file in memory. Paths are "<root>\<key>\...", stored as
// given and found case-insensitively.
class RegistryStore
{
public:
    struct Value
    {
        std::string name;
        DWORD type = REG_NONE;
        std::vector<uint8_t> data;
    };

    // Reads the file; a missing file is an empty store, a damaged one is
    // logged, kept as "<file>.damaged" and left empty.
    explicit RegistryStore(std::string path);

    const std::string& path() const { return file; }
    bool has_key(const std::string& key) const;
    // Creates the key and its parents; true when it was new.
    bool create_key(const std::string& key);
    const Value* find(const std::string& key, const std::string& value_name) const;
    // The key must exist.
    void set(const std::string& key, const Value& value);
    bool erase(const std::string& key, const std::string& value_name);
    // Writes the file atomically; false when it could not be written.
    bool save() const;

private:
    struct Key
    {
        std::string name;
        std::map<std::string, Value> values; // by upper-case name
    };
    bool load(const std::vector<uint8_t>& bytes, std::string& fault);

    std::string file;
    std::map<std::string, Key> keys; // by upper-case path
};

// The file of the process's store: $XDG_DATA_HOME/orvel/registry.dat. A
// different file (tests) is read afresh; an empty name restores the default.
void set_registry_file(const std::string& path);

} // namespace platform
