/*
 * Checks that saved values go to the installed store under exact keys and come back unchanged, and
 * that absent or unreadable entries give defaults. The fixture installs an in-memory store and a
 * hand-moved clock through Services, which is how the static PlayerPrefSave methods reach them.
 * Tests compare those methods with the raw store entries, and with the debug log where bad text
 * has to be reported. The last test uses a SQLite file instead and reopens it to see that the
 * values persist.
 */
#include "core/player_pref_save.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/local_clock.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"

namespace kestra {
namespace {

using engine::Debug;
using engine::Services;

class PlayerPrefSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Services::SetStore(&store_);
        Services::SetClock(&clock_);
        // The log is shared by the whole program, and tests here count its lines, so leftovers
        // would make them fail.
        Debug::Clear();
    }
    void TearDown() override {
        // Services holds plain pointers to the fixture's members, so they are withdrawn before
        // those members are destroyed.
        Services::SetStore(nullptr);
        Services::SetClock(nullptr);
    }

    engine::MemoryStore store_;
    // A fixed start of 05/17/2026 08:30:15, which the expected time texts below are built on.
    engine::ManualClock clock_{engine::ToLocalSeconds({2026, 5, 17, 8, 30, 15})};
};

// GetPrice is absent from this list because its first read writes the key, which would break the
// check for an empty store.
TEST_F(PlayerPrefSaveTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(PlayerPrefSave::Gold(), 400.0);
    EXPECT_EQ(PlayerPrefSave::Gem(), 10.0);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 1);
    EXPECT_EQ(PlayerPrefSave::ExpCurrent(), 0.0f);
    EXPECT_EQ(PlayerPrefSave::Music(), 0.3f);
    EXPECT_EQ(PlayerPrefSave::Sound(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::Vibration(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::CountPlayGame(), 0);
    EXPECT_EQ(PlayerPrefSave::IdMissionCurrent(), 0);
    EXPECT_EQ(PlayerPrefSave::IdLanguage(), 0);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "");
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), "");
    EXPECT_EQ(PlayerPrefSave::TimeSpinWheel(), "");
    // The default is -1, so an absent choice can be told apart from a stored 0.
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(3), -1);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(8), 0);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(4), 0);
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(2, 0), 0);
    EXPECT_FALSE(PlayerPrefSave::CheckUnlockItem("HenHouse"));
    EXPECT_FALSE(PlayerPrefSave::CheckOwnDeco(2, 0));
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(2, 0), "");
    // Reading writes nothing, and nothing was worth a log line.
    EXPECT_TRUE(store_.Entries().empty());
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(PlayerPrefSaveTest, WalletIsSavedAsDecimalText) {
    PlayerPrefSave::SetGold(1.5e16);
    PlayerPrefSave::SetGem(-2.5);  // no clamping here; the wallet clamps
    EXPECT_EQ(store_.GetString("Gold"), "1.5E+16");
    EXPECT_EQ(store_.GetString("Gem"), "-2.5");
    EXPECT_EQ(PlayerPrefSave::Gold(), 1.5e16);
    EXPECT_EQ(PlayerPrefSave::Gem(), -2.5);
    // Needs more digits than a float holds: squeezed into one, this would come back as 123456792.
    PlayerPrefSave::SetGold(123456789.25);
    EXPECT_EQ(PlayerPrefSave::Gold(), 123456789.25);
    // The top of the double range must not fall back to the starting 400.
    PlayerPrefSave::SetGold(DBL_MAX);
    // The text has to carry all 17 digits. Cut to 15 it would read 1.79769313486232E+308, which is
    // above the double range and could not be parsed back.
    EXPECT_EQ(PlayerPrefSave::Gold(), DBL_MAX);
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(PlayerPrefSaveTest, NothingIsCachedAboveTheStore) {
    PlayerPrefSave::SetGold(10);
    // Writes past PlayerPrefSave on purpose: a value remembered from the SetGold call would still
    // read 10.
    store_.SetString("Gold", "77");
    EXPECT_EQ(PlayerPrefSave::Gold(), 77.0);
    store_.SetInt("LevelCurrent", 9);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 9);
    const int before = store_.WriteCount();
    PlayerPrefSave::ChangeTotalProduct(0, 1);
    PlayerPrefSave::ChangeTotalProduct(0, 1);
    // Each change is written at once; two changes in a row are not merged into one write.
    EXPECT_EQ(store_.WriteCount(), before + 2);
}

TEST_F(PlayerPrefSaveTest, ComposedKeysUseTheirExactNames) {
    PlayerPrefSave::ChangeTotalProduct(3, 2);
    PlayerPrefSave::UnlockItem("HenHouse");
    PlayerPrefSave::SavePrice("HenHouse", 120.5f);
    PlayerPrefSave::SetCountMission(4, 1);
    PlayerPrefSave::UnlockDeco(2, 0);
    // Takes no time argument: it stamps the current time of the clock, which is why the entry
    // below equals the fixture's start time.
    PlayerPrefSave::SetTimeIdleDeco(2, 0);
    PlayerPrefSave::SaveAdsDeco(2, 0);
    PlayerPrefSave::SetDecoCurrent(2, 1);
    // Negative ids go into the key as they are, giving "GemIdleDeco-1number12".
    PlayerPrefSave::SetGemIdleDeco(-1, 12, 7);
    EXPECT_EQ(store_.GetInt("TotalProduct3"), 2);
    EXPECT_EQ(store_.GetInt("UnlockItemHenHouse"), 1);
    EXPECT_EQ(store_.GetFloat("priceHenHouse"), 120.5f);
    EXPECT_EQ(store_.GetInt("CountMission4"), 1);
    EXPECT_EQ(store_.GetInt("OwnDeco2number0"), 1);
    EXPECT_EQ(store_.GetString("TimeIdleDeco2number0"), "05/17/2026 08:30:15");
    EXPECT_EQ(store_.GetInt("AdsDeco2number0"), 1);
    EXPECT_EQ(store_.GetInt("DecoCurrent2"), 1);
    EXPECT_EQ(store_.GetInt("GemIdleDeco-1number12"), 7);
    // Nine calls, nine entries: none of them writes a second key on the side.
    EXPECT_EQ(store_.Entries().size(), 9u);
}

TEST_F(PlayerPrefSaveTest, CountersAddAndAreNotClamped) {
    PlayerPrefSave::ChangeTotalProduct(3, 2);
    PlayerPrefSave::ChangeTotalProduct(3, -5);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(3), -3);

    // Adds to the stored count despite its name, so two calls with 1 give 2.
    PlayerPrefSave::SetCountMission(4, 1);
    PlayerPrefSave::SetCountMission(4, 1);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(4), 2);

    // Each call adds one; there is no amount to pass.
    PlayerPrefSave::SaveAdsDeco(1, 2);
    PlayerPrefSave::SaveAdsDeco(1, 2);
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(1, 2), 2);

    // An overflowing sum stops at the end of the range instead of wrapping.
    store_.SetInt("TotalProduct0", 2147483600);
    // Only 47 are left below the int maximum of 2147483647, so adding 1000 stops there.
    PlayerPrefSave::ChangeTotalProduct(0, 1000);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(0), 2147483647);
}

TEST_F(PlayerPrefSaveTest, PriceIsSeededOnceByTheFirstReader) {
    // With no stored price the offered 250 is returned and also written. From then on the offered
    // value is ignored, so 999 still yields 250, and only SavePrice changes it.
    EXPECT_EQ(PlayerPrefSave::GetPrice("HenHouse", 250.0f), 250.0f);
    EXPECT_EQ(store_.GetFloat("priceHenHouse"), 250.0f);
    EXPECT_EQ(PlayerPrefSave::GetPrice("HenHouse", 999.0f), 250.0f);
    PlayerPrefSave::SavePrice("HenHouse", 200.0f);
    EXPECT_EQ(PlayerPrefSave::GetPrice("HenHouse", 999.0f), 200.0f);
}

TEST_F(PlayerPrefSaveTest, PresenceChecksIgnoreTheStoredValue) {
    // Having the key is what counts: a stored 0 still means unlocked, and a text where a number is
    // normally kept still means owned.
    store_.SetInt("UnlockItemMachine_Bakery", 0);
    store_.SetString("OwnDeco1number3", "whatever");
    EXPECT_TRUE(PlayerPrefSave::CheckUnlockItem("Machine_Bakery"));
    EXPECT_TRUE(PlayerPrefSave::CheckOwnDeco(1, 3));
    EXPECT_FALSE(PlayerPrefSave::CheckOwnDeco(1, 4));
}

TEST_F(PlayerPrefSaveTest, NowTextFollowsTheLocalClock) {
    EXPECT_EQ(PlayerPrefSave::NowText(), "05/17/2026 08:30:15");
    clock_.Move(0.99);  // a started second is not rounded up
    EXPECT_EQ(PlayerPrefSave::NowText(), "05/17/2026 08:30:15");
    // The clock now stands 45.99 seconds after 08:30:15, that is 08:31:00.99, and the fraction is
    // dropped again.
    clock_.Move(45.0);
    PlayerPrefSave::SetTimeExit(PlayerPrefSave::NowText());
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "05/17/2026 08:31:00");
}

TEST_F(PlayerPrefSaveTest, BadSavedTextsReadAsDefaultsWithOneLogLine) {
    struct Case {
        const char* key;
        const char* text;
        // Brings numbers and dates to text, so one comparison serves every case.
        std::function<std::string()> read;
        const char* expected;
        const char* line;
    };
    // Covers different ways to be unreadable: a decimal comma is not accepted, 02/30 has the right
    // shape but is no real day, and an empty Gold text is reported although a missing Gold key is
    // silent. Each message names the key, the text found and the default used.
    const Case cases[] = {
        {"Gold", "abc", [] { return DoubleText(PlayerPrefSave::Gold()); }, "400",
         "PlayerPrefSave: \"Gold\" holds \"abc\", not a number; using 400"},
        {"Gem", "1,5", [] { return DoubleText(PlayerPrefSave::Gem()); }, "10",
         "PlayerPrefSave: \"Gem\" holds \"1,5\", not a number; using 10"},
        {"Gold", "", [] { return DoubleText(PlayerPrefSave::Gold()); }, "400",
         "PlayerPrefSave: \"Gold\" holds \"\", not a number; using 400"},
        {"TimeExit", "17.05.2026 08:30", [] { return PlayerPrefSave::TimeExit(); }, "",
         "PlayerPrefSave: \"TimeExit\" holds \"17.05.2026 08:30\", not a date; using \"\""},
        {"TimeTotalIdleDeco", "02/30/2026 00:00:00",
         [] { return PlayerPrefSave::TimeTotalIdleDeco(); }, "",
         "PlayerPrefSave: \"TimeTotalIdleDeco\" holds \"02/30/2026 00:00:00\", not a date; "
         "using \"\""},
        {"TimeIdleDeco2number0", "soon", [] { return PlayerPrefSave::GetTimeSaveIdleDeco(2, 0); },
         "", "PlayerPrefSave: \"TimeIdleDeco2number0\" holds \"soon\", not a date; using \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so the count of one below belongs to this read alone.
        Debug::Clear();
        store_.SetString(c.key, c.text);
        EXPECT_EQ(c.read(), c.expected);
        ASSERT_EQ(Debug::Lines().size(), 1u);
        EXPECT_EQ(Debug::Lines()[0], c.line);
        EXPECT_EQ(store_.GetString(c.key), c.text);  // the bad text is left as found
    }
}

TEST(PlayerPrefSaveSqlite, EveryKindOfKeyReadsBackAfterReopeningTheSave) {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/kestra_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string path = dir + "/save.db";
    engine::ManualClock clock(engine::ToLocalSeconds({2026, 12, 31, 23, 59, 59}));
    Services::SetClock(&clock);

    auto store = std::make_unique<engine::SqliteStore>(path);
    Services::SetStore(store.get());
    PlayerPrefSave::SetGold(987654321.5);
    PlayerPrefSave::SetGem(5);
    PlayerPrefSave::SetLevelCurrent(12);
    PlayerPrefSave::SetExpCurrent(33.25f);
    PlayerPrefSave::SetMusic(0.7f);
    PlayerPrefSave::SetRemoveAds(1);
    PlayerPrefSave::SetTimeExit(PlayerPrefSave::NowText());
    PlayerPrefSave::SetTimeTotalIdleDeco("01/02/2026 03:04:05");
    PlayerPrefSave::ChangeTotalProduct(10, -4);
    PlayerPrefSave::UnlockItem("HenHouse");
    PlayerPrefSave::SavePrice("Machine_Bakery", 37.5f);
    PlayerPrefSave::SetCountMission(4, 3);
    PlayerPrefSave::UnlockDeco(2, 1);
    PlayerPrefSave::SetTimeIdleDeco(2, 1);
    PlayerPrefSave::SaveAdsDeco(2, 1);
    PlayerPrefSave::SetDecoCurrent(2, 1);
    // Taken while the first store is open, to compare the number of entries after reopening.
    const auto written = store->Entries();

    // Withdrawn first, so Services never points at a destroyed store. The reset then closes the
    // file before it is opened again, and what is read afterwards can only come from disk.
    Services::SetStore(nullptr);
    store.reset();
    store = std::make_unique<engine::SqliteStore>(path);
    Services::SetStore(store.get());
    EXPECT_EQ(store->Entries().size(), written.size());
    EXPECT_EQ(PlayerPrefSave::Gold(), 987654321.5);
    EXPECT_EQ(PlayerPrefSave::Gem(), 5.0);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 12);
    EXPECT_EQ(PlayerPrefSave::ExpCurrent(), 33.25f);
    // Compared exactly, not approximately: the file must give back the same float that was
    // written.
    EXPECT_EQ(PlayerPrefSave::Music(), 0.7f);
    EXPECT_EQ(PlayerPrefSave::RemoveAds(), 1);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), "12/31/2026 23:59:59");
    EXPECT_EQ(PlayerPrefSave::TimeTotalIdleDeco(), "01/02/2026 03:04:05");
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(10), -4);
    EXPECT_TRUE(PlayerPrefSave::CheckUnlockItem("HenHouse"));
    // The saved 37.5 wins over the offered 1, so the seeding on first read did not happen again.
    EXPECT_EQ(PlayerPrefSave::GetPrice("Machine_Bakery", 1.0f), 37.5f);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(4), 3);
    EXPECT_TRUE(PlayerPrefSave::CheckOwnDeco(2, 1));
    EXPECT_EQ(PlayerPrefSave::GetTimeSaveIdleDeco(2, 1), "12/31/2026 23:59:59");
    EXPECT_EQ(PlayerPrefSave::GetAdsDeco(2, 1), 1);
    EXPECT_EQ(PlayerPrefSave::GetDecoCurrent(2), 1);
    EXPECT_EQ(PlayerPrefSave::Sound(), 1.0f);  // never written, still the default

    // The same order as at the reopening, with the local clock withdrawn too. The store is closed
    // before its directory is deleted.
    Services::SetStore(nullptr);
    Services::SetClock(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestra
