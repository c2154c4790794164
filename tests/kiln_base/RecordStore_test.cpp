// The store that owns the resource manager's records: each record made is
// destroyed exactly once, in the order made, also when a later constructor
// throws; ForEach visits them in that order.

#include "kiln/base/RecordStore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> record_store_log;
int record_store_throw_at = -1;
int record_store_made = 0;

struct StoreRecord
{
    StoreRecord() : number(record_store_made++)
    {
        if (number == record_store_throw_at)
            throw std::runtime_error("refused");
    }
    virtual ~StoreRecord() { record_store_log.push_back(Name() + std::to_string(number)); }
    virtual std::string Name() const { return "base"; }

    int number;
    // Heap text, so that a record never destroyed shows as a leak.
    std::string text = std::string(100, 'x');
};

struct BigStoreRecord : StoreRecord
{
    ~BigStoreRecord() override { record_store_log.push_back("big-part"); }
    std::string Name() const override { return "big"; }
    char payload[3000] = {};
};

TEST(RecordStore, DestroysEveryRecordOnceInTheOrderMade)
{
    record_store_log.clear();
    record_store_made = 0;
    record_store_throw_at = 2;
    std::vector<std::string> visited;
    {
        Kiln::RecordStore<StoreRecord> store;
        store.Make<StoreRecord>();
        store.Make<BigStoreRecord>();
        EXPECT_THROW(store.Make<StoreRecord>(), std::runtime_error);
        for (int i = 0; i < 200; ++i)
            store.Make<BigStoreRecord>()->payload[2999] = 1;
        EXPECT_EQ(store.size(), 202u);
        store.ForEach([&](const StoreRecord& record) { visited.push_back(record.Name()); });
        EXPECT_TRUE(record_store_log.empty());
    }
    ASSERT_EQ(visited.size(), 202u);
    EXPECT_EQ(visited[0], "base");
    EXPECT_EQ(visited[1], "big");
    // The derived part goes first, through the base's virtual destructor;
    // the record whose constructor threw is not destroyed again.
    ASSERT_EQ(record_store_log.size(), 1u + 2u * 201u);
    EXPECT_EQ(record_store_log[0], "base0");
    EXPECT_EQ(record_store_log[1], "big-part");
    EXPECT_EQ(record_store_log[2], "base1");
    EXPECT_EQ(record_store_log[3], "big-part");
    EXPECT_EQ(record_store_log[4], "base3");
    EXPECT_EQ(record_store_log.back(), "base202");
    record_store_throw_at = -1;
}

// The manager's teardown: each record gets its last call just before it is
// destroyed, in the order made, and the store then holds none.
TEST(RecordStore, DestroyAllCallsEachRecordJustBeforeItGoes)
{
    record_store_log.clear();
    record_store_made = 0;
    record_store_throw_at = -1;
    Kiln::RecordStore<StoreRecord> store;
    for (int i = 0; i < 3; ++i)
        store.Make<StoreRecord>();
    store.DestroyAll(
        [](StoreRecord& record) { record_store_log.push_back("last" + std::to_string(record.number)); });
    EXPECT_EQ(record_store_log,
              (std::vector<std::string>{"last0", "base0", "last1", "base1", "last2", "base2"}));
    EXPECT_EQ(store.size(), 0u);
    record_store_log.clear();
    store.Make<StoreRecord>();
    EXPECT_EQ(store.size(), 1u);
}

} // namespace
