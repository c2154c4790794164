/*
 * Maintains the map from stored type names to factories. Construction calls enter and destruction
 * calls leave; factories of one name form a chain through shadowed_, with the newest in the map.
 * Lookups try the exact name before the shortened one.
 */
#include "orvel/AbstractFactory.h"

#include <cstring>

namespace orvel {

std::size_t FactoryNameHash::operator()(const std::string& name) const noexcept
{
    std::size_t h = 0;
    // "ab" gives 5 * 97 + 98 = 583. A byte of 0xFF counts as -1, and the sum wraps in size_t.
    for (char c : name)
        h = 5 * h + static_cast<std::size_t>(static_cast<signed char>(c));
    return h;
}

void AbstractFactory::enter(const char* name)
{
    name_ = name;
    Map& map = registry();
    auto [it, inserted] = map.try_emplace(name_, this);
    // try_emplace leaves an existing entry untouched, so the old factory can be saved before it is
    // replaced.
    if (!inserted) {
        shadowed_ = it->second;
        it->second = this;
    }
}

void AbstractFactory::leave()
{
    // Factories die in reverse order of construction, so this one is the
    // entry's current value and the chain unwinds like a stack.
    Map& map = registry();
    if (shadowed_)
        map[name_] = shadowed_;
    else
        map.erase(name_);
}

void AbstractFactory::deallocate(void* storage)
{
    ::operator delete(storage);
}

io::Object* AbstractFactory::object_of(void*) const
{
    return nullptr;
}

AbstractFactory::Map& AbstractFactory::registry()
{
    // Being built inside the first registering constructor, the map outlives the static factories,
    // whose destructors still need it.
    static Map map;
    return map;
}

AbstractFactory* AbstractFactory::find(const std::string& name)
{
    const Map& map = registry();
    auto it = map.find(name);
    if (it != map.end())
        return it->second;
    std::string shortened = name;
    if (!shorten_namespaces(shortened))
        return nullptr;
    it = map.find(shortened);
    return it != map.end() ? it->second : nullptr;
}

AbstractFactory* AbstractFactory::find(const char* name)
{
    return find(std::string(name ? name : ""));
}

bool shorten_namespaces(std::string& name)
{
    static const char* const rewrites[][2] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    bool replaced = false;
    for (const auto& rewrite : rewrites) {
        const std::size_t from_length = std::strlen(rewrite[0]);
        std::size_t pos = 0;
        // Matches anywhere in the text, so "class windows::graphics::X" becomes "class win::g::X"
        // and "mywindows::" becomes "mywin::".
        while ((pos = name.find(rewrite[0], pos)) != std::string::npos) {
            name.replace(pos, from_length, rewrite[1]);
            replaced = true;
        }
    }
    return replaced;
}

} // namespace orvel
