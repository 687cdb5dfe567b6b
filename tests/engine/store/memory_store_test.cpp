/*
 * Checks that MemoryStore keeps typed values by key, hands back the caller's default when a key is
 * absent or holds another kind, and lists its entries in key order.
 */
#include "engine/store/memory_store.h"

#include <gtest/gtest.h>

namespace kestra::engine {
namespace {

TEST(MemoryStore, KeepsOneValueOfOneKindPerKey) {
    MemoryStore store;
    EXPECT_FALSE(store.HasKey("a"));
    // An absent key gives the caller's default and no error.
    EXPECT_EQ(store.GetInt("a", 7), 7);

    store.SetInt("a", -12);
    store.SetFloat("b", 0.3f);
    store.SetString("c", "growing");
    EXPECT_EQ(store.GetInt("a"), -12);
    // Exact comparison on purpose: the float must come back unchanged.
    EXPECT_EQ(store.GetFloat("b"), 0.3f);
    EXPECT_EQ(store.GetString("c"), "growing");

    // The wrong kind reads as the caller's default, not as a converted value.
    EXPECT_EQ(store.GetFloat("a", 5.0f), 5.0f);
    EXPECT_EQ(store.GetString("a", "none"), "none");
    EXPECT_EQ(store.GetInt("c", 3), 3);

    // Writing another kind replaces the value and its kind.
    store.SetString("a", "x");
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_EQ(store.GetString("a"), "x");
}

TEST(MemoryStore, DeleteAndEntriesSortedByKey) {
    MemoryStore store;
    store.SetInt("b", 2);
    store.SetString("a", "1");
    store.SetFloat("c", 3.5f);
    store.DeleteKey("b");
    // Deleting a key that does not exist has no effect on the others.
    store.DeleteKey("never-there");

    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Keys went in as b, a, c. With b deleted, the list is a, c: sorted by key, not by time of
    // writing.
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].kind, KeyValueStore::Kind::String);
    EXPECT_EQ(entries[0].stringValue, "1");
    EXPECT_EQ(entries[1].key, "c");
    EXPECT_EQ(entries[1].kind, KeyValueStore::Kind::Float);
    EXPECT_EQ(entries[1].floatValue, 3.5f);
    EXPECT_FALSE(store.HasKey("b"));
}

}  // namespace
}  // namespace kestra::engine
