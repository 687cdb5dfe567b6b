// PlayerPrefSave: the static facade over the save store with every player-wide key.
#include "core/player_pref_save.h"

#include <limits>
#include <set>

#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/local_clock.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"

namespace kestra {
namespace {

using engine::Services;

// GetDouble falls back to this both when "Gold" was never saved and when its text cannot be
// parsed, so a damaged save restarts at 400 rather than 0.
constexpr double kDefaultGold = 400.0;
constexpr double kDefaultGem = 10.0;

// Asks Services on every call and keeps no reference of its own, so every accessor below works on
// whatever store Services hands out at that moment.
engine::KeyValueStore& Store() {
    return Services::Store();
}

// The word between the two numbers keeps pairs apart: id 1 with number 23 gives "1number23" and id
// 12 with number 3 gives "12number3", where plain joining would give "123" for both. Saved games
// hold these keys, so changing the format would lose their values.
std::string DecoKey(std::string_view prefix, int id, int number) {
    return std::string(prefix) + IntKeyText(id) + "number" + IntKeyText(number);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Several components read the same key in one start (the HUD and the wallet both read "Gem"):
// a bad text is reported once per run, not once per read.
std::set<std::string>& ReportedBadTexts() {
    // Built on first use and kept until the program ends, so all getters share one memory of what
    // was already logged.
    static std::set<std::string> reported;
    return reported;
}

void ReportBadText(std::string_view key, std::string_view text, std::string_view why) {
    // Key and text are joined by a line break so that different pairs do not run together into the
    // same id. A different bad text under the same key is a new id and is logged again.
    std::string id(key);
    id.push_back('\n');
    id.append(text);
    // insert reports false when the pair was already there, which ends the call before anything is
    // logged.
    if (!ReportedBadTexts().insert(std::move(id)).second) return;
    engine::Debug::Log("PlayerPrefSave: " + Quoted(key) + " holds " + Quoted(text) + ", " +
                       std::string(why));
}

// An absent key is an ordinary new save and returns the default silently; only a text that is
// present and fails to parse is reported.
double GetDouble(std::string_view key, double defaultValue) {
    if (!Store().HasKey(key)) return defaultValue;
    const std::string text = Store().GetString(key, DoubleText(defaultValue));
    if (auto value = ParseDouble(text)) return *value;
    // The default is returned but not written back, so the bad text stays in the store until the
    // next set.
    ReportBadText(key, text, "not a number; using " + DoubleText(defaultValue));
    return defaultValue;
}

// A date text that no longer parses would make offline time meaningless; "" means "never".
std::string GetDateText(std::string_view key) {
    std::string text = Store().GetString(key, "");
    // Empty text passes without a report, because it is a valid answer and not a damaged date.
    if (text.empty() || ParseDateTime(text)) return text;
    ReportBadText(key, text, "not a date; using \"\"");
    return {};
}

// Counters are added to; keep the sum defined instead of letting an int overflow.
int SaturatedAdd(int a, int b) {
    // Widening a before the addition makes the whole sum long long: 2147483647 + 1 becomes
    // 2147483648 and is then cut to 2147483647. Casting the finished int sum would come too late.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

// Clears only the memory of reports, no saved value; the next read of a bad text logs it again.
void PlayerPrefSave::ForgetReportedBadTexts() {
    ReportedBadTexts().clear();
}

double PlayerPrefSave::Gold() {
    return GetDouble("Gold", kDefaultGold);
}
// Written as text because GetDouble reads it back with ParseDouble; storing it through SetFloat
// would lose digits on large amounts.
void PlayerPrefSave::SetGold(double value) {
    Store().SetString("Gold", DoubleText(value));
}
double PlayerPrefSave::Gem() {
    return GetDouble("Gem", kDefaultGem);
}
void PlayerPrefSave::SetGem(double value) {
    Store().SetString("Gem", DoubleText(value));
}

// A new save starts at level 1, unlike the counters here that start at 0.
int PlayerPrefSave::LevelCurrent() {
    return Store().GetInt("LevelCurrent", 1);
}
void PlayerPrefSave::SetLevelCurrent(int value) {
    Store().SetInt("LevelCurrent", value);
}
// Experience within the current level, not a lifetime total: ExperienceRule subtracts the need on
// a level-up, so 120 against a need of 100 leaves 20.
float PlayerPrefSave::ExpCurrent() {
    return Store().GetFloat("ExpCurrent", 0.0f);
}
void PlayerPrefSave::SetExpCurrent(float value) {
    Store().SetFloat("ExpCurrent", value);
}
int PlayerPrefSave::CountPlayGame() {
    return Store().GetInt("CountPlayGame", 0);
}
void PlayerPrefSave::SetCountPlayGame(int value) {
    Store().SetInt("CountPlayGame", value);
}
int PlayerPrefSave::IdMissionCurrent() {
    return Store().GetInt("IdMissionCurrent", 0);
}
void PlayerPrefSave::SetIdMissionCurrent(int value) {
    Store().SetInt("IdMissionCurrent", value);
}
int PlayerPrefSave::FirstOder() {
    return Store().GetInt("FirstOder", 0);
}
void PlayerPrefSave::SetFirstOder(int value) {
    Store().SetInt("FirstOder", value);
}
int PlayerPrefSave::FirstOderCustomer() {
    return Store().GetInt("FirstOderCustomer", 0);
}
void PlayerPrefSave::SetFirstOderCustomer(int value) {
    Store().SetInt("FirstOderCustomer", value);
}
int PlayerPrefSave::RemoveAds() {
    return Store().GetInt("RemoveAds", 0);
}
void PlayerPrefSave::SetRemoveAds(int value) {
    Store().SetInt("RemoveAds", value);
}
int PlayerPrefSave::TutorialStep() {
    return Store().GetInt("TutorialStep", 0);
}
void PlayerPrefSave::SetTutorialStep(int value) {
    Store().SetInt("TutorialStep", value);
}
int PlayerPrefSave::TotalTimePlayGame() {
    return Store().GetInt("TotalTimePlayGame", 0);
}
void PlayerPrefSave::SetTotalTimePlayGame(int value) {
    Store().SetInt("TotalTimePlayGame", value);
}
int PlayerPrefSave::TotalOderCurrent() {
    return Store().GetInt("TotalOderCurrent", 0);
}
void PlayerPrefSave::SetTotalOderCurrent(int value) {
    Store().SetInt("TotalOderCurrent", value);
}

float PlayerPrefSave::Music() {
    return Store().GetFloat("Music", 0.3f);
}
void PlayerPrefSave::SetMusic(float value) {
    Store().SetFloat("Music", value);
}
float PlayerPrefSave::Sound() {
    return Store().GetFloat("Sound", 1.0f);
}
void PlayerPrefSave::SetSound(float value) {
    Store().SetFloat("Sound", value);
}
float PlayerPrefSave::Vibration() {
    return Store().GetFloat("Vibration", 1.0f);
}
void PlayerPrefSave::SetVibration(float value) {
    Store().SetFloat("Vibration", value);
}
int PlayerPrefSave::IdLanguage() {
    return Store().GetInt("IdLanguage", 0);
}
void PlayerPrefSave::SetIdLanguage(int value) {
    Store().SetInt("IdLanguage", value);
}

// The caller gets either a text that parses as a date or "", so one test for empty is enough.
std::string PlayerPrefSave::TimeExit() {
    return GetDateText("TimeExit");
}
// Stored as given; a text that is no date is noticed only when it is read.
void PlayerPrefSave::SetTimeExit(std::string_view value) {
    Store().SetString("TimeExit", value);
}
std::string PlayerPrefSave::TimeHighWater() {
    return GetDateText("TimeHighWater");
}
void PlayerPrefSave::SetTimeHighWater(std::string_view value) {
    Store().SetString("TimeHighWater", value);
}
std::string PlayerPrefSave::TimeTotalIdleDeco() {
    return GetDateText("TimeTotalIdleDeco");
}
void PlayerPrefSave::SetTimeTotalIdleDeco(std::string_view value) {
    Store().SetString("TimeTotalIdleDeco", value);
}
// Returned exactly as stored, without the parsing check of GetDateText, so callers cannot count on
// it being a date.
std::string PlayerPrefSave::TimeSpinWheel() {
    return Store().GetString("TimeSpinWheel", "");
}
void PlayerPrefSave::SetTimeSpinWheel(std::string_view value) {
    Store().SetString("TimeSpinWheel", value);
}

std::string PlayerPrefSave::NowText() {
    const double now = Services::Clock().NowLocalSeconds();
    // A time that cannot be written as a date yields "", which the date getters pass on as
    // "never".
    if (auto text = DateTimeText(engine::FromLocalSeconds(now))) return *text;
    engine::Debug::Log("PlayerPrefSave: the local clock is outside the calendar; saving \"\"");
    return {};
}

int PlayerPrefSave::GetTotalProduct(int idProduct) {
    return Store().GetInt("TotalProduct" + IntKeyText(idProduct), 0);
}
// Adds count to the stored total; a negative count takes away. There is no floor at 0: 3 stored
// and -5 passed leaves -2.
void PlayerPrefSave::ChangeTotalProduct(int idProduct, int count) {
    Store().SetInt("TotalProduct" + IntKeyText(idProduct),
                   SaturatedAdd(GetTotalProduct(idProduct), count));
}

void PlayerPrefSave::UnlockItem(std::string_view nameItem) {
    Store().SetInt("UnlockItem" + std::string(nameItem), 1);
}
// The key's presence is what unlocks; its value is not looked at, so storing 0 would still count
// as unlocked.
bool PlayerPrefSave::CheckUnlockItem(std::string_view nameItem) {
    return Store().HasKey("UnlockItem" + std::string(nameItem));
}

void PlayerPrefSave::SavePrice(std::string_view nameItem, float priceChange) {
    Store().SetFloat("price" + std::string(nameItem), priceChange);
}
float PlayerPrefSave::GetPrice(std::string_view nameItem, float priceOrigin) {
    const std::string key = "price" + std::string(nameItem);
    // The first read saves priceOrigin, which fixes the price from then on: a first call with 10
    // makes a later call with 12 still return 10, until SavePrice changes it.
    if (!Store().HasKey(key)) Store().SetFloat(key, priceOrigin);
    return Store().GetFloat(key, priceOrigin);
}

int PlayerPrefSave::GetCountMission(int idMission) {
    return Store().GetInt("CountMission" + IntKeyText(idMission), 0);
}
// Adds count to the saved progress instead of replacing it: 3 stored and 2 passed leaves 5.
void PlayerPrefSave::SetCountMission(int idMission, int count) {
    Store().SetInt("CountMission" + IntKeyText(idMission),
                   SaturatedAdd(GetCountMission(idMission), count));
}

void PlayerPrefSave::UnlockDeco(int id, int number) {
    Store().SetInt(DecoKey("OwnDeco", id, number), 1);
}
bool PlayerPrefSave::CheckOwnDeco(int id, int number) {
    return Store().HasKey(DecoKey("OwnDeco", id, number));
}

// Stamps the piece with the present local time, replacing any earlier stamp.
void PlayerPrefSave::SetTimeIdleDeco(int id, int number) {
    Store().SetString(DecoKey("TimeIdleDeco", id, number), NowText());
}
std::string PlayerPrefSave::GetTimeSaveIdleDeco(int id, int number) {
    return GetDateText(DecoKey("TimeIdleDeco", id, number));
}

int PlayerPrefSave::GetAdsDeco(int id, int number) {
    return Store().GetInt(DecoKey("AdsDeco", id, number), 0);
}
void PlayerPrefSave::SaveAdsDeco(int id, int number) {
    Store().SetInt(DecoKey("AdsDeco", id, number), SaturatedAdd(GetAdsDeco(id, number), 1));
}

// -1 means nothing was saved for this id, which keeps it distinct from a saved number 0.
int PlayerPrefSave::GetDecoCurrent(int id) {
    return Store().GetInt("DecoCurrent" + IntKeyText(id), -1);
}
void PlayerPrefSave::SetDecoCurrent(int id, int number) {
    Store().SetInt("DecoCurrent" + IntKeyText(id), number);
}

int PlayerPrefSave::GetGemIdleDeco(int id, int number) {
    return Store().GetInt(DecoKey("GemIdleDeco", id, number), 0);
}
// Replaces the stored amount, so a caller that wants to add must read it first.
void PlayerPrefSave::SetGemIdleDeco(int id, int number, int count) {
    Store().SetInt(DecoKey("GemIdleDeco", id, number), count);
}

}  // namespace kestra
