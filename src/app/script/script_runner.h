// The scripted player: plays parsed script steps against a running game, as a finger would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/script/script_parser.h"
#include "engine/math.h"

namespace kestra::engine {
class Button;
class Collider;
class GameObject;
class KeyValueStore;
}  // namespace kestra::engine

namespace kestra::app {

// What the runner needs of a game: the game session does it for real, tests with a small world.
// Everything else (input, physics, the UI) is reached through the engine's current runtime, which
// may change across Restart.
class ScriptSession {
  public:
    virtual ~ScriptSession() = default;
    // One frame of dt seconds of game time, input already injected.
    virtual void Step(float dt) = 0;
    virtual engine::KeyValueStore& store() = 0;
    // Moves the local wall clock (offline time), not the game time.
    virtual void MoveClock(double seconds) = 0;
    // Quit as a player closing the app and boot again on the same save, up to the start screen.
    virtual void Restart() = 0;
    virtual void Pause(bool paused) = 0;
    // "health", "MainUI", "loading", "farm", "decor".
    virtual std::string Phase() const = 0;
    virtual bool LoadingScreenVisible() const = 0;
    virtual engine::GameObject* Farmer() const = 0;
    virtual bool Screenshot(const std::string& path, std::string& why) = 0;
};

// A session that hands every step to another one, for ports that change only some of them
// (the screenshots tool's pictures, the language test's reading of the screen).
class ForwardingScriptSession : public ScriptSession {
  public:
    explicit ForwardingScriptSession(std::unique_ptr<ScriptSession> inner)
        : inner_(std::move(inner)) {}
    void Step(float dt) override { inner_->Step(dt); }
    engine::KeyValueStore& store() override { return inner_->store(); }
    void MoveClock(double seconds) override { inner_->MoveClock(seconds); }
    void Restart() override { inner_->Restart(); }
    void Pause(bool paused) override { inner_->Pause(paused); }
    std::string Phase() const override { return inner_->Phase(); }
    bool LoadingScreenVisible() const override { return inner_->LoadingScreenVisible(); }
    engine::GameObject* Farmer() const override { return inner_->Farmer(); }
    bool Screenshot(const std::string& path, std::string& why) override {
        return inner_->Screenshot(path, why);
    }

  private:
    std::unique_ptr<ScriptSession> inner_;
};

struct RunnerSettings {
    // Where `print` lines go (stdout in the app).
    std::function<void(const std::string&)> out;
    // Name of the start screen's play button.
    std::string startButton = "BtnStart";
    float frameSeconds = 1.0f / 60.0f;
    // Game-time limits of the waiting steps.
    double startTimeout = 60.0;
    double walkTimeout = 30.0;
    // How long press and act wait for their button to show and take input.
    double pressTimeout = 5.0;
};

class ScriptRunner {
  public:
    ScriptRunner(ScriptSession& session, RunnerSettings settings = {});

    // Runs every step in order; false at the first failed step with `error` set to
    // "script line N: why".
    bool Run(const std::vector<ScriptStep>& steps, std::string& error);
    // One step; false with the reason (without the line prefix).
    bool RunStep(const ScriptStep& step, std::string& why);

  private:
    void Frames(long count);
    bool DoStart(std::string& why);
    bool DoWalkTo(const std::string& path, std::string& why);
    bool DoWalkOut(std::string& why);
    bool DoSweep(const std::string& path, std::string& why);
    bool DoPress(const std::string& name, std::string& why);
    bool DoAct(AllActionPlayer action, const std::string& name, std::string& why);
    bool DoExpect(const std::string& key, const std::string& value, std::string& why);
    void DoTap(float x, float y);

    // Clicks the button through the pointer at the centre of its screen rectangle; false when
    // something else lies on top there.
    bool Click(engine::Button& button, std::string& why);
    // Walks the farmer until his body is inside the zone `zoneOf` gives (asked again each frame,
    // as plots and panels come and go); `label` names the target in errors.
    bool WalkInto(const std::function<engine::Collider*()>& zoneOf, const std::string& label,
                  std::string& why);
    // A screen point for the joystick press that no interface element takes.
    engine::Vector2 FingerHome() const;
    void FingerTo(const engine::Vector2& screen, bool down);
    void LiftFinger();

    ScriptSession& session_;
    RunnerSettings settings_;
    bool fingerDown_ = false;
    // Clock moves since the last stepped frame (a restart turns them into time away).
    double clockSinceFrame_ = 0.0;
    int sidestepSign_ = 1;
};

// The stored value of a key as text ("(absent)" when the save lacks it).
std::string StoreValueText(const engine::KeyValueStore& store, const std::string& key);

}  // namespace kestra::app
