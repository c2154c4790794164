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
//
// A table of many entries (a saved game's objects) takes the storage of the
// thread's last large table of its kind, whole, instead of growing into fresh
// memory: on the virtual machines the game is measured on, every fresh page
// costs a fault of several microseconds, more than filling the table.

#include "orvel/ThreadSpare.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

template <class V> class AddressMap
{
public:
    AddressMap() = default;
    AddressMap(const AddressMap&) = default;
    AddressMap(AddressMap&&) noexcept = default;
    AddressMap& operator=(const AddressMap&) = default;
    AddressMap& operator=(AddressMap&&) noexcept = default;
    ~AddressMap() { keep_storage(slots_); }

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
        keep_storage(slots_);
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

    // Tables from this many slots take and leave spare storage, up to the
    // byte limit; smaller ones come from the allocator's warm free lists.
    static constexpr std::size_t spare_min_slots = 1024;
    static constexpr std::size_t spare_max_bytes = std::size_t{1} << 18;
    struct Spare
    {
        std::vector<Slot> slots; // empty, its capacity a power of two
    };

    // Empty slots for at least `capacity` entries: the thread's spare
    // storage when the table is large and the spare holds enough, taken
    // whole (its slot count, a power of two, may exceed `capacity`).
    static std::vector<Slot> new_storage(std::size_t capacity)
    {
        std::vector<Slot> storage;
        if (capacity >= spare_min_slots) {
            Spare* spare = ThreadSpare<Spare>::get();
            if (spare && spare->slots.capacity() >= capacity) {
                storage.swap(spare->slots);
                storage.resize(std::bit_floor(storage.capacity()));
                return storage;
            }
            // Too small to serve: let it go before the larger table is made,
            // so that keeping storage never adds to the memory in use.
            if (spare)
                std::vector<Slot>().swap(spare->slots);
        }
        storage.resize(capacity);
        return storage;
    }

    // Keeps the storage of a large table (its entries destroyed) for the
    // thread's next one when it is larger than the spare held.
    static void keep_storage(std::vector<Slot>& storage)
    {
        const std::size_t capacity = storage.capacity();
        if (capacity < spare_min_slots || capacity * sizeof(Slot) > spare_max_bytes ||
            !std::has_single_bit(capacity))
            return;
        Spare* spare = ThreadSpare<Spare>::get();
        if (!spare || spare->slots.capacity() >= capacity)
            return;
        storage.clear();
        spare->slots.swap(storage);
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old = new_storage(capacity);
        capacity = old.size();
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
        keep_storage(old);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

} // namespace orvel
