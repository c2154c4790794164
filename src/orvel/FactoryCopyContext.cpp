/*
 * Copies an object by its class name: the name selects a factory, which supplies storage and
 * constructs the copy there. Code running inside a copy constructor reaches the active context
 * through current(), and nested runs stack their contexts through previous_.
 */
#include "orvel/FactoryCopyContext.h"

#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"

namespace orvel {
namespace {

FactoryCopyContext* current_context = nullptr;

} // namespace

FactoryCopyContext* FactoryCopyContext::current()
{
    return current_context;
}

void* FactoryCopyContext::find_copy(const FactoryCopyContext& context, const void* source)
{
    auto it = context.copies_.find(source);
    return it != context.copies_.end() ? it->second : nullptr;
}

void* FactoryCopyContext::copy(const void* source, const NameOf& name_of, FactoryCopyContext& context)
{
    const std::string name = name_of(source);
    AbstractFactory* factory = AbstractFactory::find(name);
    if (!factory)
        throw_factory_exception(name);
    void* storage = factory->allocate();
    if (!storage)
        throw_factory_exception(factory->name());
    // A nested lookup can receive this address while the copy is still under construction, so it
    // may be stored but not yet used as a finished object.
    context.copies_[source] = storage;
    try {
        factory->uninitialized_copy(storage, source);
    } catch (...) {
        // Keeping the record would hand later lookups storage that holds no
        // object, so the failed copy leaves nothing behind.
        context.copies_.erase(source);
        factory->deallocate(storage);
        throw;
    }
    return storage;
}

void* FactoryCopyContext::copy_in_new_context(const void* source, const NameOf& name_of)
{
    FactoryCopyContext context;
    context.previous_ = current_context;
    current_context = &context;
    // Declared after context and so destroyed before it: on return or throw, current_context never
    // points to a dead context.
    struct Restore
    {
        FactoryCopyContext& context;
        ~Restore() { current_context = context.previous_; }
    } restore{context};
    return copy(source, name_of, context);
}

} // namespace orvel
