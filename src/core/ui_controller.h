// UIController: the wallet (gold, gems, product counts) and the exit time saved on pause and quit.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Canvas;
}

namespace kestra {

class UIMain;
class UIOder;

// Every change of gold, gems or a product count goes through here: it is written to the save
// at once and announced on the bus. Nothing is kept in memory.
class UIController : public engine::Component {
    KESTRA_COMPONENT(UIController)
    KESTRA_FIELDS(canvas, UIMain, UIOder)
  public:
    static UIController* instance;

    // Scene data.
    engine::Canvas* canvas = nullptr;
    ::kestra::UIMain* UIMain = nullptr;
    ::kestra::UIOder* UIOder = nullptr;

    UIController() = default;
    ~UIController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Both ways: at the pause the farm stops, back from the background it has taken the time
    // away; either way the exit time is current.
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

    // gold <- gold + change, 0 when that is below 0; then OnChangeGold. A change that is not a
    // finite number is refused (logged, nothing written, nothing posted).
    void ChangeGold(double _GoldChange);
    // The same for gems; then OnChangeGem.
    void ChangeGem(double _GemChange);
    // Adds the change to the stored count (not checked: callers never take more than there
    // is), then OnChangeProduct.
    void ChangeProduct(int _idProduct, int _countChange);
    // The gem display's refresh, one second after the first frame.
    void delay();
    // The wallet's rule for an amount after a finite change: never below 0, and a sum past the
    // largest double stays the largest (written as infinity it would not read back).
    static double WalletSum(double amount, double change);

    // --- the exit time -------------------------------------------------------------------------
    // The exit time is the moment up to which the farm's saved countdowns are current. Timed
    // objects that resume from it report here from their first frame until they go. While none
    // is there (the start screen, the loading screen, the decor room) pause and quit leave the
    // exit time alone, and when the last one goes while the game plays on (the farm left for
    // the decor room) it is written once: the next load then counts the whole time the farm
    // stood still, and only that. While the farm runs it is also written every few seconds and
    // at each resume (the time away is taken by then), so a process that is killed leaves an
    // exit time at most that old, not the one of the start before.
    static constexpr double kExitTimeBeat = 5.0;
    // Returns the time the farm's objects count their time away from: the later of the exit
    // time and its high-water mark as saved when the first of them started, whatever the beat
    // has written since.
    static std::string FarmObjectStarted();
    static void FarmObjectGone();
    static bool FarmRunning();
    // The local time the farm's time is counted up to now, in local seconds: the clock's time,
    // or, while the clock is behind the saved high-water mark (it was set back), the mark plus
    // the game time played since it was written. Time away is measured from here.
    static double CountedUpTo();
    static double CountedUpTo(double now);

  private:
    void SaveExitTime();
    // The exit time and its high-water mark, together.
    static void WriteExitTime();

    engine::Disposable delayTimer_;
    engine::Disposable exitTimeBeat_;
};

}  // namespace kestra
