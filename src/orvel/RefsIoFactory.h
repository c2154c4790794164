#pragma once
// A nameless factory made on the stack around one object just read from a
// stream: it turns the shared count block that follows the object into a new
// PtrRefs block for that object. It is never entered into the registry.
// Given a pool, it makes the block there (see SlotPool.h).

#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"
#include "orvel/PtrRefs.h"
#include "orvel/PooledRefs.h"

#include <new>

namespace orvel {

template <class T> class RefsIoFactory final : public AbstractFactory
{
public:
    using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

    explicit RefsIoFactory(T* object, RefsPool* pool = nullptr)
        : AbstractFactory(nullptr), object_(object), pool_(pool)
    {
    }

    T* object() const { return object_; }

    void* allocate() override { return ::operator new(sizeof(Block), std::nothrow); }

    // Releases one count of the block whose counts part is `counts`. A block
    // no holder has taken yet is only freed: the object it was made for
    // still belongs to whoever read it.
    void destroy(void* counts) override
    {
        if (!counts)
            return;
        PtrRefs* refs = PtrRefs::from_counts(static_cast<PtrRefsData*>(counts));
        if (refs->weak_count <= 0) {
            refs->destroy();
            return;
        }
        void* object = object_;
        PtrRefs::release(object, refs);
    }

    // A new block (both counts 0) for the carried object; returns its counts
    // part, into which the stream reads the stored count.
    void* create() override
    {
        PtrRefsData* counts = pool_ ? static_cast<PtrRefs*>(make_pooled_refs(*pool_, object_))
                                    : static_cast<PtrRefs*>(new (std::nothrow) Block(object_));
        return counts;
    }

    void uninitialized_copy(void*, const void*) override
    {
        throw_factory_exception(
            "o::Factory::uninitialized_copy(): The factory does not support this method.");
    }

    // The stored count is the block's use count, 4 bytes.
    std::size_t value_size() const override { return sizeof(std::int32_t); }

private:
    T* object_ = nullptr;
    RefsPool* pool_ = nullptr;
};

} // namespace orvel
