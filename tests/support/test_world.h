// The test world: a runtime on a memory (or file) save with a clock tests move, stepped like play.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data_tables.h"
#include "engine/local_clock.h"
#include "engine/runtime.h"
#include "engine/store/memory_store.h"

namespace kestra::testing {

// The shipped game data, loaded once per test program (KESTRA_DATA_DIR, else the source tree).
const GameData& ShippedData();
std::string DataDir();

class TestWorld {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    engine::MemoryStore& store() { return store_; }
    engine::ManualClock& clock() { return clock_; }

    // Builds the world's content; kept so Restart can build it again on the same save.
    void Build(std::function<void()> build);

    // Steps frames of 1/60 s of game time; Advance steps until `seconds` have passed.
    void Frames(int count);
    void Advance(double seconds);
    // Moves the local wall clock (the game time does not move).
    void MoveClock(double seconds) { clock_.Move(seconds); }

    // Quits as a player closing the app (OnApplicationQuit), drops every scene, moves the wall
    // clock by `awaySeconds` (the time the app stays closed), makes a fresh runtime on the same
    // save and clock, and runs the build again.
    void Restart(double awaySeconds = 0);
    // The same as the process killed (SIGKILL) now: no pause, no quit, and the next start finds
    // only what the store's backend had kept.
    void Kill(double awaySeconds = 0);
    // Sends pause or resume to every live component.
    void Pause(bool paused) { runtime_->SetPaused(paused); }

  private:
    void StartAgain(double awaySeconds);

    engine::MemoryStore store_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::function<void()> build_;
};

}  // namespace kestra::testing
