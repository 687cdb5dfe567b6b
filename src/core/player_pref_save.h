// PlayerPrefSave: the static facade over the save store with every player-wide key.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// One accessor pair per fixed key and one operation per composed key. It keeps nothing itself:
// every call reads or writes the store, so the store is the only copy of the save.
// A saved text that does not read back reads as the key's default and logs one line.
class PlayerPrefSave {
  public:
    PlayerPrefSave() = delete;

    // --- wallet, held as text so large amounts keep their digits ---
    static double Gold();  // default 400
    static void SetGold(double value);
    static double Gem();  // default 10 (a new game is given 5 at its first start)
    static void SetGem(double value);

    // --- progress ---
    static int LevelCurrent();  // default 1
    static void SetLevelCurrent(int value);
    static float ExpCurrent();
    static void SetExpCurrent(float value);
    static int CountPlayGame();
    static void SetCountPlayGame(int value);
    static int IdMissionCurrent();
    static void SetIdMissionCurrent(int value);
    static int FirstOder();
    static void SetFirstOder(int value);
    static int FirstOderCustomer();
    static void SetFirstOderCustomer(int value);
    static int RemoveAds();
    static void SetRemoveAds(int value);
    static int TutorialStep();
    static void SetTutorialStep(int value);
    static int TotalTimePlayGame();
    static void SetTotalTimePlayGame(int value);
    static int TotalOderCurrent();
    static void SetTotalOderCurrent(int value);

    // --- settings ---
    static float Music();  // default 0.3
    static void SetMusic(float value);
    static float Sound();  // default 1
    static void SetSound(float value);
    static float Vibration();  // default 1
    static void SetVibration(float value);
    static int IdLanguage();
    static void SetIdLanguage(int value);

    // --- local date-time texts ("" when never written) ---
    static std::string TimeExit();
    static void SetTimeExit(std::string_view value);
    // The latest local time the farm's time has been counted up to, written with the exit time:
    // it stays ahead of a clock that was set back, so the same hours never count twice.
    static std::string TimeHighWater();
    static void SetTimeHighWater(std::string_view value);
    static std::string TimeTotalIdleDeco();
    static void SetTimeTotalIdleDeco(std::string_view value);
    static std::string TimeSpinWheel();
    static void SetTimeSpinWheel(std::string_view value);

    // The local clock's time now in the saved date-time form ("" if the clock is off the calendar).
    static std::string NowText();

    // A bad saved text is logged once per run; a new run (or a test) starts the count again.
    static void ForgetReportedBadTexts();

    // --- composed keys ---
    static int GetTotalProduct(int idProduct);
    // Adds count (which may be negative) to the stored count; no clamping at 0.
    static void ChangeTotalProduct(int idProduct, int count);

    static void UnlockItem(std::string_view nameItem);
    static bool CheckUnlockItem(std::string_view nameItem);  // true once the key exists at all

    static void SavePrice(std::string_view nameItem, float priceChange);
    // Stores priceOrigin first when no price was saved yet, then returns the saved price.
    static float GetPrice(std::string_view nameItem, float priceOrigin);

    static int GetCountMission(int idMission);
    // Adds count to the mission's progress (despite the name).
    static void SetCountMission(int idMission, int count);

    static void UnlockDeco(int id, int number);
    static bool CheckOwnDeco(int id, int number);  // true once the key exists at all

    static void SetTimeIdleDeco(int id, int number);  // writes NowText()
    static std::string GetTimeSaveIdleDeco(int id, int number);

    static int GetAdsDeco(int id, int number);
    static void SaveAdsDeco(int id, int number);  // one more advertisement watched

    static int GetDecoCurrent(int id);  // -1 = no variant chosen
    static void SetDecoCurrent(int id, int number);

    static int GetGemIdleDeco(int id, int number);
    static void SetGemIdleDeco(int id, int number, int count);
};

}  // namespace kestra
