// One run of the game on a platform: data, save, clock, host and engine, booted and stepped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/data_tables.h"
#include "engine/local_clock.h"

namespace kestra::engine {
class GameObject;
class KeyValueStore;
class Runtime;
class SimulatedHost;
class DamagedSaveError;
struct RenderStats;
}  // namespace kestra::engine

namespace kestra::app {

struct SessionOptions {
    // The save file; empty keeps the save in memory (tests, throw-away runs).
    std::string savePath;
    // The data folder; empty takes the one the build was made with.
    std::string dataDir;
    std::optional<uint64_t> seed;
    bool hostSim = false;
    bool headless = true;
    int screenWidth = 1080, screenHeight = 1920;
    // Print the renderer's draw calls and triangles: every two seconds in the window, and for
    // every screenshot.
    bool printStats = false;
    // The player's language ("zh", "en" or "vi") put in the save before the game starts, as if
    // chosen in the settings; empty leaves the save's own (or the device's on a first start).
    std::string language;
    // Play on from the save's last good copy (kept at each clean close) in place of a damaged or
    // missing save.
    bool restoreSave = false;
    // The wall clock the game reads in place of the machine's (not owned; must outlive the
    // session): the simulator's clock follows game time so a run is the same on every machine.
    engine::LocalClock* clock = nullptr;
};

// What a player is told when the save was found damaged and set aside, with how to go on: the
// flag that plays on from the last good copy, or that the next start begins a new game.
std::string DamagedSaveAdvice(const engine::DamagedSaveError& error, const std::string& savePath);

// The app's side of the game: it owns what outlives a runtime (data, store, clock, host) and
// the runtime itself, which Restart replaces as a phone does when the app is closed and opened.
class GameSession {
  public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads data (throws DataError), opens the save (throws StoreError), builds the engine
    // and runs Health::Initialize so "health" loads; returns when the first frame is ready.
    // A damaged save is set aside: headless that throws DamagedSaveError (nobody to ask); in
    // the window a new game starts and the game offers the last good copy.
    void Boot();
    // One frame of dt seconds (game time), input already injected.
    void Step(float dt);
    // Closes the game as a player does (the exit time is saved) and tries once more to keep
    // what the store could not keep; "" when the save holds everything, else what is missing
    // and why, naming the file.
    std::string Finish();
    engine::Runtime& runtime();
    engine::KeyValueStore& store();
    engine::SystemClock& clock();      // Move(seconds) for `clock +N`
    engine::SimulatedHost* simHost();  // null unless hostSim
    // Quit as a player closing the app (exit time saved), tear down, boot again on the same
    // save; returns when booted (the caller then waits for the farm as after Boot).
    void Restart();
    void Pause(bool paused);
    // Where the game stands: "health", "MainUI", "loading", "farm", "decor".
    std::string Phase() const;
    bool LoadingScreenVisible() const;
    engine::GameObject* Farmer() const;  // the farmer's object once the farm is up
    // Whole-frame render into a PNG when a GL context exists; false (with a reason) headless.
    bool Screenshot(const std::string& path, std::string& why);

    // --- for the app and tests ------------------------------------------------------------
    const SessionOptions& options() const { return options_; }
    const GameData& data() const { return data_; }
    bool booted() const { return runtime_ != nullptr; }
    // Steps frames of `dt` until the farm is up with the loading screen closed, or `seconds`
    // of game time have passed; true when the farm was reached.
    bool RunUntilFarm(double seconds = 60.0, float dt = 1.0f / 60.0f);
    // Presses the start screen's start button when it is there; false when it is not.
    bool PressStart();

    // Opens the game window with its renderer (product icons drawn into the atlas) and, when
    // `visible`, the sound device; a hidden window gives screenshots a GL context. False with
    // the reason when there is no display or no usable GL.
    bool OpenWindow(bool visible, std::string& why);
    bool windowOpen() const { return screen_ != nullptr; }
    // Plays in the open window until it is closed or the game quits: each frame polls input,
    // steps by the real frame time, draws and swaps. The caller destroys the session after,
    // which saves the exit time.
    void PlayInWindow();
    // Ends PlayInWindow at its next frame; safe to call from a signal handler.
    static void RequestStop();
    // What the renderer counted for the last frame drawn; null without a window.
    const engine::RenderStats* renderStats() const;

  private:
    void OpenStore();
    void BuildEngine();
    void TearDown();
    void AttachVideoOverlay();
    // Draws the current frame into the offscreen picture of width × height.
    void RenderPicture(int width, int height);
    void PrintStats(const char* what) const;

    // The window, the renderer and the sound device, when the game has a display.
    struct Screen;

    SessionOptions options_;
    GameData data_;
    bool dataLoaded_ = false;
    std::unique_ptr<engine::KeyValueStore> store_;
    engine::SystemClock clock_;
    std::unique_ptr<engine::SimulatedHost> host_;
    std::unique_ptr<engine::Runtime> runtime_;
    // The damaged save set aside at boot and the player's answer about its last good copy.
    class Rescue;
    std::unique_ptr<Rescue> rescue_;
    // Set by the rescue inside a frame; the copy is put in place after that frame.
    bool restoreRequested_ = false;
    // Declared last so it goes first: the renderer needs its window's context to let go.
    std::unique_ptr<Screen> screen_;
};

}  // namespace kestra::app
