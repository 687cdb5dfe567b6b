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

// The backend keeps a batch only when it ends, all in one commit; reads see every change at once.
TEST(MemoryStore, ABatchReachesTheBackendWholeWhenItsOutermostScopeEnds) {
    MemoryStore store;
    store.SetString("Gold", "400");
    store.SetInt("TotalProduct8", 6);
    const int commits = store.CommitCount();
    {
        StoreBatch claim(store);
        store.SetInt("TotalProduct8", 0);
        {
            StoreBatch reward(store);  // a level-up inside the claim
            store.SetString("Gold", "512");
        }
        store.DeleteKey("Offer");
        EXPECT_EQ(store.GetString("Gold"), "512");
        EXPECT_EQ(store.GetInt("TotalProduct8"), 0);
        EXPECT_EQ(store.Kept().at("Gold").stringValue, "400");
        EXPECT_EQ(store.Kept().at("TotalProduct8").intValue, 6);
        EXPECT_EQ(store.CommitCount(), commits);
    }
    EXPECT_EQ(store.CommitCount(), commits + 1);
    EXPECT_EQ(store.Kept().at("Gold").stringValue, "512");
    EXPECT_EQ(store.Kept().at("TotalProduct8").intValue, 0);
    EXPECT_EQ(store.UnsavedCount(), 0);
}

// A backend that refuses (a full disk) loses nothing the game can still keep: the values read
// back, they wait with every later change for a retry, and the save never holds half a deed.
TEST(MemoryStore, RefusedChangesWaitAndGoWithTheNextCommitThatIsKept) {
    MemoryStore store;
    store.SetString("Gold", "400");
    store.SetInt("TotalProduct8", 6);
    store.RefuseCommits("cannot write \"save.db\": the disk is full");
    {
        StoreBatch claim(store);
        store.SetInt("TotalProduct8", 0);
        store.SetString("Gold", "512");
    }
    EXPECT_EQ(store.GetString("Gold"), "512");
    EXPECT_EQ(store.UnsavedCount(), 2);
    EXPECT_EQ(store.SaveProblem(), "cannot write \"save.db\": the disk is full");
    EXPECT_EQ(store.FailedWrites(), 1);
    EXPECT_FALSE(store.RetryUnsaved());
    EXPECT_EQ(store.Kept().at("Gold").stringValue, "400");

    // Later writes wait with them, untried, until the next retry takes them all along.
    const int commits = store.CommitCount();
    store.RefuseCommits("");
    store.SetInt("Music", 1);
    EXPECT_EQ(store.UnsavedCount(), 3);
    EXPECT_EQ(store.CommitCount(), commits);
    EXPECT_TRUE(store.RetryUnsaved());
    EXPECT_EQ(store.UnsavedCount(), 0);
    EXPECT_EQ(store.SaveProblem(), "");
    EXPECT_EQ(store.Kept().at("Gold").stringValue, "512");
    EXPECT_EQ(store.Kept().at("TotalProduct8").intValue, 0);
    EXPECT_EQ(store.Kept().at("Music").intValue, 1);

    store.RefuseCommits("the storage is full");
    store.DeleteKey("Music");
    store.RefuseCommits("");
    EXPECT_TRUE(store.RetryUnsaved());
    EXPECT_EQ(store.Kept().count("Music"), 0u);
}

TEST(MemoryStore, ReplaceAllPutsEveryEntryInPlaceInOneCommit) {
    MemoryStore store;
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    const int commits = store.CommitCount();
    KeyValueStore::Entry c;
    c.key = "c";
    c.kind = KeyValueStore::Kind::String;
    c.stringValue = "3";
    KeyValueStore::Entry a;
    a.key = "a";
    a.intValue = 10;
    store.ReplaceAll({a, c});
    EXPECT_EQ(store.CommitCount(), commits + 1);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("a"), 10);
    EXPECT_EQ(store.Kept().count("b"), 0u);
    EXPECT_EQ(store.Kept().at("c").stringValue, "3");
}

}  // namespace
}  // namespace kestra::engine
