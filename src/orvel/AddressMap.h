#pragma once
// A map from object addresses to values in one array (open addressing,
// linear probing), for the per-stream tables that see one entry per object
// of a saved graph: a node container made an allocation per object and
// walked a tree or a bucket chain per look-up.
//
// Keys are never null (a null key is refused with std::invalid_argument, so a
// caller's mistake cannot make an entry that reads as an empty slot). Any
// insertion or erasure invalidates pointers to values and the walk order;
// the order of for_each is unspecified. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

template <class V> class AddressMap
{
public:
    // The value stored for `key`, or null.
    V* find(const void* key)
    {
        if (!key || slots_.empty())
            return nullptr;
        for (std::size_t i = home(key);; i = next(i)) {
            if (slots_[i].key == key)
                return &slots_[i].value;
            if (!slots_[i].key)
                return nullptr;
        }
    }
    const V* find(const void* key) const { return const_cast<AddressMap*>(this)->find(key); }
    bool contains(const void* key) const { return find(key) != nullptr; }

    // The value for `key`, made (value-initialised) when missing; second
    // tells whether it was made.
    std::pair<V*, bool> try_emplace(const void* key)
    {
        if (!key)
            throw std::invalid_argument("orvel::AddressMap: a null address has no entry");
        if (V* found = find(key))
            return {found, false};
        if (2 * (size_ + 1) > slots_.size())
            grow();
        std::size_t i = home(key);
        while (slots_[i].key)
            i = next(i);
        slots_[i].key = key;
        slots_[i].value = V();
        ++size_;
        return {&slots_[i].value, true};
    }

    // Removes the entry of `key`; false when there was none.
    bool erase(const void* key)
    {
        if (!key || slots_.empty())
            return false;
        std::size_t i = home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key)
                return false;
            i = next(i);
        }
        // Backward shift: later entries of the probe run move into the gap
        // when their home lies at or before it, so no marker is left and
        // look-ups still stop at the first empty slot.
        for (std::size_t j = next(i);; j = next(j)) {
            if (!slots_[j].key)
                break;
            const std::size_t h = home(slots_[j].key);
            const bool movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        slots_[i] = Slot();
        --size_;
        return true;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Room for `count` entries without growing.
    void reserve(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        if (capacity > slots_.size())
            rehash(capacity);
    }

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

    // Calls fn(key, value) for every entry.
    template <class Fn> void for_each(Fn&& fn)
    {
        for (Slot& slot : slots_)
            if (slot.key)
                fn(slot.key, slot.value);
    }

private:
    struct Slot
    {
        const void* key = nullptr;
        V value{};
    };

    std::size_t home(const void* key) const
    {
        // Fibonacci hashing: addresses share their low bits (alignment) and
        // often their high ones, so the product's top bits pick the slot.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void grow() { rehash(slots_.empty() ? 16 : 2 * slots_.size()); }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift_;
        for (Slot& slot : old) {
            if (!slot.key)
                continue;
            std::size_t i = home(slot.key);
            while (slots_[i].key)
                i = next(i);
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

} // namespace orvel
