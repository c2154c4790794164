/*
 * Supplies the operations that need the concrete type T: raw storage, default creation, deletion
 * and, with N == 3, copy construction. A copy takes two calls: allocate() for the storage, then
 * uninitialized_copy() to build the object in it.
 */
#pragma once
// The factory of one class T, registered under T's stored type name. The
// capability mask N is 2 (create only) or 3 (create and copy).

#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"

#include <new>
#include <type_traits>

namespace orvel {

namespace io {
class Object;
}

template <class T, int N = 2> class Factory : public AbstractFactory
{
    static_assert(N == 2 || N == 3, "a factory creates (2) or creates and copies (3)");

public:
    explicit Factory(const char* name) : AbstractFactory(name) {}

    void* allocate() override { return ::operator new(sizeof(T), std::nothrow); }

    void destroy(void* object) override { delete static_cast<T*>(object); }

    void* create() override { return new (std::nothrow) T(); }

    void uninitialized_copy(void* storage, const void* source) override
    {
        // Decided at compile time, so a T without a copy constructor still compiles with N == 2.
        if constexpr (N == 3) {
            if (storage)
                new (storage) T(*static_cast<const T*>(source));
        } else {
            (void)storage;
            (void)source;
            throw_factory_exception(
                "o::Factory::uninitialized_copy(): The factory does not support this method.");
        }
    }

    io::Object* object_of(void* created) const override
    {
        // The address goes back to T* first; the step to the base can then shift it when Object
        // does not lie at T's start.
        if constexpr (std::is_base_of_v<io::Object, T>)
            return static_cast<io::Object*>(static_cast<T*>(created));
        else
            return nullptr;
    }

    std::size_t value_size() const override { return sizeof(T); }
};

} // namespace orvel
