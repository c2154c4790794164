#pragma once
// The process-wide factory registry: every class that object streams can
// create, or that is copied by its dynamic type, has one factory registered
// under its stored type name ("class orvel::..."). Those names are written
// into saved games, so they are part of the file format.
//
// Registration happens while globals are constructed and undone at exit, on
// the main thread; lookups only read. Nothing here locks.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace orvel {

namespace io {
class Object;
}

// Hash of a factory name as the registry has always computed it:
// h = 5h + c over the bytes taken as signed 8-bit values.
struct FactoryNameHash
{
    std::size_t operator()(const std::string& name) const noexcept;
};

class AbstractFactory
{
public:
    using Map = std::unordered_map<std::string, AbstractFactory*, FactoryNameHash>;

    // Registers the factory under `name`; a later factory of the same name
    // hides the earlier one until it is destroyed. A null or empty name makes
    // a factory that is never entered into the registry.
    explicit AbstractFactory(const char* name)
    {
        // Nameless factories are made on the stack around single reads:
        // they cost nothing to make and to destroy.
        if (name && *name)
            enter(name);
    }
    virtual ~AbstractFactory()
    {
        if (!name_.empty())
            leave();
    }

    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;

    // The pointers a factory takes and gives are the address of a complete
    // object of its class (what static_cast<void*>(T*) gives).

    // Uninitialised storage for one object, or null.
    virtual void* allocate() = 0;
    // Gives back storage from allocate() in which no object was constructed.
    virtual void deallocate(void* storage);
    // Deletes an object this factory made; null is ignored.
    virtual void destroy(void* object) = 0;
    // A new default-constructed object, or null when no storage could be had.
    virtual void* create() = 0;
    // Copy-constructs `source` into `storage` (from allocate); nothing for
    // null storage. Factories that cannot copy throw FactoryExc.
    virtual void uninitialized_copy(void* storage, const void* source) = 0;

    // The stream object inside something create() returned, or null when the
    // class is not a stream object (a stream naming such a class is refused).
    virtual io::Object* object_of(void* created) const;
    // Bytes of storage behind what create() returns; a shared value read
    // into it must have exactly this size.
    virtual std::size_t value_size() const = 0;

    const std::string& name() const { return name_; }
    AbstractFactory* shadowed() const { return shadowed_; }

    // The factory registered under `name`, else under its shortened
    // namespace spelling (shorten_namespaces), else null. Never throws and
    // never adds an entry.
    static AbstractFactory* find(const std::string& name);
    static AbstractFactory* find(const char* name);

    // The registry, made on first use, which is the first registration.
    static Map& registry();

private:
    void enter(const char* name);
    void leave();

    std::string name_;
    AbstractFactory* shadowed_ = nullptr;
};

// Rewrites the long namespace spellings of older files to the short ones
// ("windows::" -> "win::", "graphics::" -> "g::", "mathematics::" ->
// "math::", "scene_graph::" -> "sg::", "direct3d::" -> "d3d::"), every
// occurrence, as plain text. Returns whether anything was replaced.
bool shorten_namespaces(std::string& name);

} // namespace orvel
