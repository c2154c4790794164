#pragma once
// One run of copying objects through their factories. A copy is recorded
// before it is constructed, so a copy constructor that meets its source again
// (a cycle, or an object shared by several owners) finds the copy instead of
// copying twice. One process-wide current context; copying runs on one thread
// at a time.

#include <boost/function.hpp>

#include <map>
#include <string>

namespace orvel {

class FactoryCopyContext
{
public:
    // The registered name of the dynamic class of the object at an address.
    using NameOf = boost::function<std::string(const void*)>;

    FactoryCopyContext() = default;
    FactoryCopyContext(const FactoryCopyContext&) = delete;
    FactoryCopyContext& operator=(const FactoryCopyContext&) = delete;

    // The current context, or null outside a copying run.
    static FactoryCopyContext* current();

    // The copy already made of `source` in `context`, or null.
    static void* find_copy(const FactoryCopyContext& context, const void* source);

    // Copies `source` (the address of a complete object) through the factory
    // registered under name_of(source) and records it in `context`. Throws
    // FactoryExc when there is no factory, no storage or no copy support;
    // a copy that throws leaves no record and no storage behind.
    static void* copy(const void* source, const NameOf& name_of, FactoryCopyContext& context);

    // `copy` inside a fresh context that is current for the call only.
    static void* copy_in_new_context(const void* source, const NameOf& name_of);

private:
    std::map<const void*, void*> copies_;
    FactoryCopyContext* previous_ = nullptr;
};

} // namespace orvel
