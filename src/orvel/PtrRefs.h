#pragma once
// The count block of the engine's own shared pointer (RefPtr). Objects that a
// saved graph shares are held through it, so that a stream can write the
// block by reference and every holder read back shares one block and one
// object. The counts are plain integers: a block belongs to one thread.

#include <cstdint>
#include <type_traits>

namespace orvel {

// The counts part, which streams store as a 4-byte value under the type name
// "long": its address is the address of use_count.
struct PtrRefsData
{
    std::int32_t use_count = 0;
    // Counts every holder, whatever the use count: each release lowers it.
    std::int32_t weak_count = 0;
};

class PtrRefs : public PtrRefsData
{
public:
    PtrRefs() = default;
    PtrRefs(const PtrRefs&) = delete;
    PtrRefs& operator=(const PtrRefs&) = delete;

    // Deletes the owned object.
    virtual void dispose() = 0;
    // Deletes this block.
    virtual void destroy() = 0;
    virtual ~PtrRefs() = default;

    // The address of the complete object held, null once disposed.
    virtual const void* object_address() const = 0;

    // The block whose counts part is at `counts`.
    static PtrRefs* from_counts(PtrRefsData* counts) { return static_cast<PtrRefs*>(counts); }

    // Drops one use (disposing of the object at 0) and one weak count
    // (destroying the block at 0), then empties both pointers. Returns the
    // use count after the decrement, 0 for an empty pointer.
    static int release(void*& object, PtrRefs*& refs);
};

template <class T> struct CheckedDeleter
{
    void operator()(T* object) const
    {
        static_assert(sizeof(T) > 0, "cannot delete an incomplete type");
        delete object;
    }
};

// The part of a block that owns its object: what disposing of it does and
// where it is. Where the block itself comes from and goes to is the
// derived block's own.
template <class T, class D> class OwningRefs : public PtrRefs
{
public:
    explicit OwningRefs(T* object) : object_(object) {}

    void dispose() override
    {
        T* object = object_;
        object_ = nullptr;
        deleter_(object);
    }

    const void* object_address() const override
    {
        if constexpr (std::is_polymorphic_v<T>)
            return object_ ? dynamic_cast<const void*>(object_) : nullptr;
        else
            return object_;
    }

private:
    T* object_ = nullptr;
    [[no_unique_address]] D deleter_;
};

template <class P, class D> class PtrRefsImpl;

// A block of its own allocation.
template <class T, class D> class PtrRefsImpl<T*, D> final : public OwningRefs<T, D>
{
public:
    explicit PtrRefsImpl(T* object) : OwningRefs<T, D>(object) {}

    void destroy() override { delete this; }
};

inline int PtrRefs::release(void*& object, PtrRefs*& refs)
{
    int uses = 0;
    if (refs) {
        uses = --refs->use_count;
        if (uses <= 0)
            refs->dispose();
        if (--refs->weak_count <= 0)
            refs->destroy();
    }
    refs = nullptr;
    object = nullptr;
    return uses;
}

} // namespace orvel
