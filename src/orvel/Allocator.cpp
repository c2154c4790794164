#include "orvel/Allocator.h"

#include <new>

#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"

namespace orvel {
namespace {

Allocator* current = nullptr;

} // namespace

Allocator& Allocator::default_allocator()
{
    static Allocator instance{DefaultTag{}};
    if (!current)
        current = &instance;
    return instance;
}

Allocator::Allocator()
{
    default_allocator();
    next_ = current;
    current = this;
}

Allocator::~Allocator()
{
    if (next_ == nullptr) {
        // The default allocator leaves at exit; nothing is current after it.
        if (current == this)
            current = nullptr;
        return;
    }
    default_allocator();
    current = next_;
}

void* Allocator::allocate(int32_t size)
{
    default_allocator();
    // A negative size is a corrupt count, never a block to ask for.
    void* block = size >= 0 ? current->allocate_block(size) : nullptr;
    if (block)
        return block;
    static const SourceLocation location{"..\\src\\orvel\\Allocator", 25, "orvel::Allocator::allocate"};
    raise(location, Exception("Allocator: Memory allocation failed."));
}

void Allocator::free(void* block)
{
    default_allocator();
    current->free_block(block);
}

void* Allocator::allocate_block(int32_t size)
{
    return ::operator new(static_cast<size_t>(size), std::nothrow);
}

void Allocator::free_block(void* block)
{
    ::operator delete(block);
}

} // namespace orvel
