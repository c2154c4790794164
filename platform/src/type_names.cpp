/*
 * Turns a type into a text name in three steps: a name registered for it, then a fixed spelling
 * for a fundamental type, then its demangled name with "class " in front. Registrations and
 * lookups share one table under its lock, so they may come from different threads.
 */
#include "win/type_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::type_index, std::string> names;
};

// Function-local so that globals registering from other files never see it unconstructed.
Table& table()
{
    static Table t;
    return t;
}

// The Windows compiler's 32-bit spellings; note that its `long` is 32-bit and
// is the name under which reference counts are stored.
const char* fundamental_name(const std::type_info& t)
{
    if (t == typeid(bool)) return "bool";
    if (t == typeid(char)) return "char";
    if (t == typeid(signed char)) return "signed char";
    if (t == typeid(unsigned char)) return "unsigned char";
    if (t == typeid(short)) return "short";
    if (t == typeid(unsigned short)) return "unsigned short";
    if (t == typeid(int)) return "int";
    if (t == typeid(unsigned int)) return "unsigned int";
    if (t == typeid(long long)) return "__int64";
    if (t == typeid(unsigned long long)) return "unsigned __int64";
    if (t == typeid(float)) return "float";
    if (t == typeid(double)) return "double";
    if (t == typeid(wchar_t)) return "wchar_t";
    return nullptr;
}

} // namespace

void register_type_name(std::type_index type, const std::string& name)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A second registration of the same type replaces the first name.
    t.names[type] = name;
}

std::string type_name(const std::type_info& type)
{
    {
        Table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.names.find(std::type_index(type));
        // Returns a copy made under the lock, since another thread may replace the stored string
        // afterwards.
        if (it != t.names.end()) return it->second;
    }
    if (const char* name = fundamental_name(type)) return name;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to go back through std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // A struct B in namespace a gives "class a::B"; if demangling fails, the raw type name is
    // used.
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

} // namespace platform
