/*
 * Implements the Windows registry calls over a RegistryStore kept in one file. A call takes the
 * lock, turns its HKEY into a full path with key_path, extends it with join where there is a sub
 * key, and works on the store by that path. Handles carry only a path, so the store can be
 * replaced while they are open. Calls that change something save the store before they report
 * success.
 */
#include "win/errors.h"
#include "win/files.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/text.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The address of this object is what the caller holds as its HKEY. The path is complete, starting
// with a root name.
struct OpenKey
{
    std::string path;
};

// One instance serves the process. The lock covers all fields, and each public call holds it from
// key lookup to the end, so helpers taking a Registry& must not lock again.
struct Registry
{
    std::mutex lock;
    std::string file; // empty: the default place
    std::unique_ptr<platform::RegistryStore> store;
    // Handles given out and not yet closed. A handle is looked up here before it is dereferenced,
    // so a closed or made-up one is normally answered with an error.
    std::set<OpenKey*> open;
};

Registry& registry()
{
    // Never deleted, so registry calls made from destructors at program exit still find it.
    static Registry* r = new Registry;
    return *r;
}

std::string default_file()
{
    char folder[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE))
        return "registry.dat";
    return platform::ansi_to_utf8(folder) + "/orvel/registry.dat";
}

// Under the lock.
platform::RegistryStore& store(Registry& r)
{
    // The file is read on first use, which gives set_registry_file the chance to choose another
    // one beforehand.
    if (!r.store)
        r.store = std::make_unique<platform::RegistryStore>(r.file.empty() ? default_file() : r.file);
    return *r.store;
}

// Predefined keys are fixed values, not pointers to an OpenKey. They must be recognised here
// before anything treats a key as a pointer.
const char* root_name(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS)
        return "HKEY_USERS";
    return nullptr;
}

// The path of an open or predefined key; false for a handle that is neither.
bool key_path(Registry& r, HKEY key, std::string& path)
{
    if (const char* root = root_name(key)) {
        path = root;
        return true;
    }
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!r.open.count(open))
        return false;
    path = open->path;
    return true;
}

// base + "\" + the non-empty components of sub_key.
std::string join(const std::string& base, LPCSTR sub_key)
{
    std::string path = base, part;
    // The terminating zero is handled like a separator, so the last component is added too. Empty
    // components vanish: base "HKEY_USERS" with "\A\\B\" gives "HKEY_USERS\A\B". A null or empty
    // sub_key gives base unchanged.
    for (const char* p = sub_key ? sub_key : "";; ++p) {
        if (*p == '\\' || *p == 0) {
            if (!part.empty())
                path += "\\" + part;
            part.clear();
            if (*p == 0)
                break;
        } else {
            part.push_back(*p);
        }
    }
    return path;
}

// The set owns the object until RegCloseKey removes and deletes it. Opening one path twice gives
// two separate handles.
HKEY new_handle(Registry& r, const std::string& path)
{
    auto* open = new OpenKey{path};
    r.open.insert(open);
    return reinterpret_cast<HKEY>(open);
}

// Follows the usual two-step pattern: with null data only the size is reported, then a second call
// fetches the bytes. A buffer that is too small gets the needed size and ERROR_MORE_DATA, with no
// bytes copied. The type is filled in on every path.
LONG query(const platform::RegistryStore::Value& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    DWORD n = static_cast<DWORD>(value.data.size());
    if (type)
        *type = value.type;
    if (!data) {
        if (size)
            *size = n;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (*size < n) {
        *size = n;
        return ERROR_MORE_DATA;
    }
    if (n)
        std::memcpy(data, value.data.data(), n);
    // Text stored without its zero gets one if there is room, but the reported size does not count
    // it. Five stored bytes and a buffer of 10 give data[5] = 0 and a size of 5.
    bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
    if (text && *size > n)
        data[n] = 0;
    *size = n;
    return ERROR_SUCCESS;
}

// An absent name means the key's default value, stored under the empty name. The value is set in
// memory first, so ERROR_WRITE_FAULT tells only that the file was not updated.
LONG set_value(Registry& r, const std::string& path, LPCSTR name, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    platform::RegistryStore::Value value;
    value.name = name ? name : "";
    value.type = type;
    if (size)
        value.data.assign(data, data + size);
    store(r).set(path, value);
    return store(r).save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, DWORD, HKEY* result)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string base;
    if (!result || !key_path(r, key, base))
        return result ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
    std::string path = join(base, sub_key);
    // Opening a key without a sub key needs no lookup, so a root can be opened even before
    // anything was stored under it.
    if (path != base && !store(r).has_key(path))
        return ERROR_FILE_NOT_FOUND;
    *result = new_handle(r, path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, DWORD, void*, HKEY* result,
                     LPDWORD disposition)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string base;
    if (!result || !key_path(r, key, base))
        return result ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
    std::string path = join(base, sub_key);
    // The file is saved only when some part of the path was new; opening an existing key writes
    // nothing.
    bool created = store(r).create_key(path);
    if (created && !store(r).save())
        return ERROR_WRITE_FAULT;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = new_handle(r, path);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Closing a root succeeds without effect, as no object was allocated for it.
    if (root_name(key))
        return ERROR_SUCCESS;
    auto* open = reinterpret_cast<OpenKey*>(key);
    // Taking the handle out of the set comes first, so closing it a second time finds nothing and
    // does not reach the delete.
    if (!r.open.erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string path;
    if (!key_path(r, key, path))
        return ERROR_INVALID_HANDLE;
    // The key may not be in the store yet: it can be a root never written to, or a handle opened
    // before set_registry_file switched stores. Missing parents are added as well.
    store(r).create_key(path);
    return set_value(r, path, value_name, type, data, size);
}

LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string path;
    if (!key_path(r, key, path))
        return ERROR_INVALID_HANDLE;
    const platform::RegistryStore::Value* value = store(r).find(path, value_name ? value_name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return query(*value, type, data, size);
}

LONG RegDeleteValueA(HKEY key, LPCSTR value_name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string path;
    if (!key_path(r, key, path))
        return ERROR_INVALID_HANDLE;
    if (!store(r).erase(path, value_name ? value_name : ""))
        return ERROR_FILE_NOT_FOUND;
    return store(r).save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegSetValueA(HKEY key, LPCSTR sub_key, DWORD type, LPCSTR data, DWORD)
{
    // This older call sets only the default value, and only as REG_SZ.
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string base;
    if (!key_path(r, key, base))
        return ERROR_INVALID_HANDLE;
    std::string path = join(base, sub_key);
    store(r).create_key(path);
    // Stored with its terminating zero, whatever size the caller gives.
    return set_value(r, path, "", REG_SZ, reinterpret_cast<const BYTE*>(data),
                     static_cast<DWORD>(std::strlen(data) + 1));
}

LONG RegQueryValueA(HKEY key, LPCSTR sub_key, LPSTR data, PLONG size)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string base;
    if (!key_path(r, key, base))
        return ERROR_INVALID_HANDLE;
    std::string path = join(base, sub_key);
    if (!store(r).has_key(path))
        return ERROR_FILE_NOT_FOUND;
    const platform::RegistryStore::Value* value = store(r).find(path, "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // PLONG is signed. A negative size turned into a DWORD would look like a huge buffer and
    // defeat the size check in query.
    if (size && *size < 0)
        return ERROR_INVALID_PARAMETER;
    DWORD n = size ? static_cast<DWORD>(*size) : 0;
    LONG result = query(*value, nullptr, reinterpret_cast<LPBYTE>(data), size ? &n : nullptr);
    // Also written back after ERROR_MORE_DATA, so the caller learns how large the buffer must be.
    if (size)
        *size = static_cast<LONG>(n);
    return result;
}

namespace platform {

// Drops the loaded store, and the next registry call reads the new file. Open handles stay usable
// because they hold paths, though their keys may be absent from the new store.
void set_registry_file(const std::string& path)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.file = path;
    r.store.reset();
}

} // namespace platform
