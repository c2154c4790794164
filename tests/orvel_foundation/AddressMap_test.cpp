#include "orvel/AddressMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

const void* address_map_key(std::uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

// Checks every key of `keys` against the reference, present or not.
void address_map_expect_same(orvel::AddressMap<int>& map,
                             const std::unordered_map<const void*, int>& reference,
                             const std::vector<const void*>& keys)
{
    ASSERT_EQ(map.size(), reference.size());
    for (const void* key : keys) {
        auto it = reference.find(key);
        const int* found = map.find(key);
        if (it == reference.end()) {
            EXPECT_EQ(found, nullptr) << key;
        } else {
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(*found, it->second) << key;
        }
    }
    std::size_t walked = 0;
    map.for_each([&](const void* key, int value) {
        ++walked;
        auto it = reference.find(key);
        ASSERT_NE(it, reference.end());
        EXPECT_EQ(value, it->second);
    });
    EXPECT_EQ(walked, reference.size());
}

} // namespace

// Random insertions and erasures against a node map. The key sets are
// chosen so that entries share slots and long probe runs form (addresses a
// power of two apart, as allocations of one size are), which is where an
// erasure that moves the wrong entry, or none, loses one.
TEST(AddressMap, MatchesANodeMapUnderInsertionAndErasure)
{
    struct Case
    {
        const char* name;
        std::uintptr_t base;
        std::uintptr_t step;
        int keys;
    };
    const Case cases[] = {
        {"neighbours", 0x1000, 8, 300},
        {"page apart", 0x7f0000000000, 4096, 300},
        {"far apart", 0x10, std::uintptr_t{1} << 32, 200},
        {"few keys", 0x5550, 16, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const void*> keys;
        for (int i = 0; i < c.keys; ++i)
            keys.push_back(address_map_key(c.base + c.step * std::uintptr_t(i)));
        orvel::AddressMap<int> map;
        std::unordered_map<const void*, int> reference;
        std::mt19937 random(1234);
        for (int step = 0; step < 20000; ++step) {
            const void* key = keys[random() % keys.size()];
            if (random() % 3 == 0) {
                EXPECT_EQ(map.erase(key), reference.erase(key) == 1);
            } else {
                auto [value, made] = map.try_emplace(key);
                EXPECT_EQ(made, reference.count(key) == 0);
                if (made) {
                    EXPECT_EQ(*value, 0);
                }
                *value = step;
                reference[key] = step;
            }
            if (step % 997 == 0)
                address_map_expect_same(map, reference, keys);
        }
        address_map_expect_same(map, reference, keys);
        for (const void* key : keys)
            map.erase(key);
        EXPECT_TRUE(map.empty());
    }
}

TEST(AddressMap, ReserveClearAndValuesThatOwnMemory)
{
    orvel::AddressMap<std::vector<int>> map;
    map.reserve(1000);
    int anchors[100];
    for (int i = 0; i < 100; ++i)
        map.try_emplace(&anchors[i]).first->assign(std::size_t(i + 1), i);
    for (int i = 0; i < 100; ++i) {
        const std::vector<int>* found = map.find(&anchors[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->size(), std::size_t(i + 1));
    }
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find(&anchors[0]), nullptr);
    auto [again, made] = map.try_emplace(&anchors[0]);
    EXPECT_TRUE(made);
    EXPECT_TRUE(again->empty());
}

// A null address would read as an empty slot; it is refused, never stored.
TEST(AddressMap, NullAddressHasNoEntry)
{
    orvel::AddressMap<int> map;
    EXPECT_THROW(map.try_emplace(nullptr), std::invalid_argument);
    EXPECT_EQ(map.find(nullptr), nullptr);
    EXPECT_FALSE(map.erase(nullptr));
    EXPECT_TRUE(map.empty());
}

// A large table takes the storage the thread's last large table of its kind
// left: none of that table's entries may show, its values must have been
// destroyed with it, and the new table must behave as a fresh one.
TEST(AddressMap, LargeTablesTakeOverStorageWithoutTraces)
{
    std::vector<std::weak_ptr<int>> first_values;
    std::vector<const void*> first_keys;
    {
        orvel::AddressMap<std::shared_ptr<int>> first;
        for (std::uintptr_t i = 1; i <= 5000; ++i) {
            first_keys.push_back(address_map_key(i * 64));
            auto value = std::make_shared<int>(int(i));
            first_values.push_back(value);
            *first.try_emplace(first_keys.back()).first = value;
        }
    }
    for (const auto& value : first_values)
        EXPECT_TRUE(value.expired());

    orvel::AddressMap<std::shared_ptr<int>> second;
    for (std::uintptr_t i = 1; i <= 3000; ++i)
        *second.try_emplace(address_map_key(i * 64 + 8)).first = std::make_shared<int>(-int(i));
    EXPECT_EQ(second.size(), 3000u);
    for (const void* key : first_keys)
        EXPECT_EQ(second.find(key), nullptr) << key;
    std::size_t walked = 0;
    second.for_each([&](const void* key, std::shared_ptr<int>& value) {
        ++walked;
        ASSERT_TRUE(value);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(key), std::uintptr_t(-*value) * 64 + 8);
    });
    EXPECT_EQ(walked, 3000u);

    // Tables of plain values, one after the other, against a node map.
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        orvel::AddressMap<int> map;
        std::unordered_map<const void*, int> reference;
        std::vector<const void*> keys;
        const int count = round % 2 ? 1500 : 6000;
        for (int i = 0; i < count; ++i) {
            const void* key = address_map_key((random() % 100000 + 1) * 16);
            keys.push_back(key);
            *map.try_emplace(key).first = i;
            reference[key] = i;
            if (i % 3 == 0) {
                const void* gone = keys[random() % keys.size()];
                EXPECT_EQ(map.erase(gone), reference.erase(gone) == 1);
            }
        }
        address_map_expect_same(map, reference, keys);
    }
}
