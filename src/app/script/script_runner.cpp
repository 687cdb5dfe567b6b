/*
 * Plays a parsed script against a running game by injecting pointer input and stepping frames,
 * then checks the save and the log. Run hands the steps in order to RunStep, which passes each to
 * its handler; a handler returns false with a reason, and Run adds the line and the command word.
 * Game time advances through Frames, so a handler that waits tests its condition, runs a frame and
 * tests again up to a limit. Presses come down to a tap at a button's centre, while walks hold one
 * finger down as a joystick. Finger state, sidestep side and unspent clock moves carry over from
 * step to step.
 */
#include "app/script/script_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <glm/geometric.hpp>
#include <optional>

#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scene_query.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "world/ui_action.h"

namespace kestra::app {

using engine::Vector2;
using engine::Vector3;
using scenes::AllComponents;
using scenes::FindButtons;
using scenes::FindByPath;
using scenes::FreezingPanels;
using scenes::IsInside;
using scenes::PathOf;
using scenes::Shown;
using scenes::TriggerZoneOf;

namespace {

// How far the finger drags from where it went down: well past the joystick's reach, so the
// handle sits at the rim and only the direction counts.
constexpr float kDragPixels = 160.0f;
// The finger is re-aimed this often, as a thumb corrects its course.
constexpr int kAimEveryFrames = 3;
// A path is planned again this often, since plots and buildings change what is walkable.
constexpr int kReplanEveryFrames = 30;
// Moving less than this over kStuckWindow frames while steering counts as stuck.
constexpr int kStuckWindow = 15;
// In world units on the ground plane; height changes do not count as progress.
constexpr float kStuckDistance = 0.15f;
// Longer than kStuckWindow, so the stuck check that falls inside a sidestep finds it still running
// and does not start another on top.
constexpr int kSidestepFrames = 20;
// Touching a zone this long counts as inside even when its middle cannot be reached (a zone
// around a solid building).
constexpr int kTouchFramesEnough = 20;
// How far past a zone's edge walk-out takes the farmer's feet.
constexpr float kClearOfZone = 1.2f;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Gives the ground position for failure texts: x and z to one decimal, with the height left out.
std::string Coord(const Vector3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x),
                  static_cast<double>(p.z));
    return buf;
}

// Why the button cannot be pressed now, or "" when it can.
std::string ButtonProblem(const engine::Button& b) {
    // The results are phrased to follow a button's name in a failure text. Hidden is tested first,
    // so a button that is both hidden and disabled reports as hidden.
    if (!Shown(b.gameObject())) return "is hidden";
    // DoPress compares against this exact text to choose which problem to report, so the two must
    // change together.
    if (!b.IsInteractable()) return "is not interactable";
    return {};
}

Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z);
}

Vector3 Centre(const engine::Bounds& b) {
    return (b.min + b.max) * 0.5f;
}

// The farmer's feet are well inside the zone's footprint.
bool FeetInside(const Vector3& feet, const engine::Bounds& b) {
    // The margin is 0.35 on each side but at most a quarter of the zone's width, so a narrow zone
    // keeps a reachable middle. A zone 4 wide uses 0.35; one 0.6 wide uses 0.15 and leaves the
    // middle 0.3, where a fixed 0.35 would leave nothing.
    const float mx = std::min(0.35f, 0.25f * (b.max.x - b.min.x));
    const float mz = std::min(0.35f, 0.25f * (b.max.z - b.min.z));
    return feet.x >= b.min.x + mx && feet.x <= b.max.x - mx && feet.z >= b.min.z + mz &&
           feet.z <= b.max.z - mz;
}

// With no GameManager present the controls count as free.
bool ControlFrozen() {
    return GameManager::instance != nullptr && GameManager::instance->pauseControl;
}

enum class StoredKind { Absent, Int, Float, String };

// Finds a key's kind by probing, since the reads take a default. For a stored float 2.5 the two
// int reads give back 0 and 1 and differ, while the two float reads both give 2.5. What is neither
// int nor float is taken as a string, so HasKey must be asked first or a missing key would end up
// there too.
StoredKind KindOf(const engine::KeyValueStore& store, const std::string& key) {
    if (!store.HasKey(key)) return StoredKind::Absent;
    // A key read as another kind gives the default, so two defaults tell the kind apart.
    if (store.GetInt(key, 0) == store.GetInt(key, 1)) return StoredKind::Int;
    if (store.GetFloat(key, 0.0f) == store.GetFloat(key, 1.0f)) return StoredKind::Float;
    return StoredKind::String;
}

bool NearlyEqual(double actual, double expected) {
    // The slack is absolute near zero and grows with the expected value: 0.001 around 0, and 0.011
    // around 1000.
    return std::fabs(actual - expected) <= 1e-3 + 1e-5 * std::fabs(expected);
}

// Said when the game held the controls for most of a walk: the script has a panel to close.
std::string FrozenNote(long frozenFrames, long frames) {
    // Stays silent below half of the limit: of 3600 frames, 1799 frozen give no note and 1800 do.
    // When no freezing panel is up, a camera move is named as the cause.
    if (frozenFrames * 2 < frames) return {};
    std::string panels;
    for (BaseUI* ui : FreezingPanels())
        panels += (panels.empty() ? "" : ", ") + PathOf(ui->gameObject());
    return "; the game held the controls frozen (" +
           (panels.empty() ? std::string("a camera move") : "shown: " + panels) + ")";
}

// The zones the farmer's body touches now, for failure texts.
std::string TouchedNote(const engine::GameObject* farmer) {
    // Gives an empty text whenever something is absent, so callers can append the result without
    // checking the farmer first.
    if (farmer == nullptr) return {};
    auto* body = farmer->GetComponent<engine::CharacterController>();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Find();
    if (body == nullptr || world == nullptr) return {};
    std::string zones;
    for (engine::Collider* c : world->colliders()) {
        if (!c->isTrigger || IsInside(c->transform(), *farmer) || !world->IsTouching(*c, *body))
            continue;
        zones += (zones.empty() ? "" : ", ") + PathOf(c->gameObject());
    }
    return zones.empty() ? std::string() : "; in the zones of " + zones;
}

// The top-level object (a child of a scene root) that holds `obj`: a field and its plots, a
// building and its parts are one thing to walk into or round.
const engine::GameObject& TopObjectOf(const engine::GameObject& obj) {
    const engine::Transform* t = &obj.transform();
    // Stops one level below the root: from Root/Field/Plot it returns Field. A root, or a direct
    // child of one, returns itself.
    while (t->parent() != nullptr && t->parent()->parent() != nullptr)
        t = t->parent();
    return t->gameObject();
}

// Turns `want` along the edge of the first other zone that lies just ahead: not the target's,
// not one holding the goal, not one he stands in already.
Vector3 AroundZones(const Vector3& want, const Vector3& feet, const Vector3& goal,
                    const engine::Collider& target, const engine::GameObject& farmer,
                    const engine::Collider& body, const engine::PhysicsWorld& world) {
    constexpr float kLookAhead = 1.5f;
    // `want` must be a unit vector for the probe to lie kLookAhead units ahead of the feet.
    const Vector3 probe = feet + want * kLookAhead;
    const engine::GameObject& own = TopObjectOf(target.gameObject());
    for (engine::Collider* c : world.colliders()) {
        if (c == &target || !c->isTrigger || IsInside(c->transform(), farmer)) continue;
        // Zones under the target's own top-level object are not walked round, since the way to a
        // plot may well lead through its field.
        if (IsInside(c->transform(), own)) continue;
        const engine::Bounds& b = c->bounds();
        auto inFootprint = [&b](const Vector3& p, float margin) {
            return p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.z >= b.min.z - margin &&
                   p.z <= b.max.z + margin;
        };
        // Only a zone whose footprint, widened by 0.6, holds the probe is in the way. One that
        // holds the goal has to be entered anyway, and one that holds the feet can no longer be
        // avoided.
        if (!inFootprint(probe, 0.6f) || inFootprint(goal, 0.0f) || inFootprint(feet, 0.0f))
            continue;
        if (world.IsTouching(*c, body)) continue;
        Vector3 out = Flat(feet - Centre(b));
        // Feet right at the centre give no outward direction, and normalizing a zero vector would
        // yield NaN.
        if (glm::length(out) < 1e-4f) continue;
        out = glm::normalize(out);
        Vector3 tangent(-out.z, 0.0f, out.x);
        // Of the two directions along the edge, takes the one that agrees with `want`. With the
        // zone to the east, `out` is (-1, 0, 0) and the tangent (0, 0, -1); for a `want` of (0.8,
        // 0, 0.6) the dot product is -0.6, so it flips to (0, 0, 1).
        if (glm::dot(tangent, want) < 0.0f) tangent = -tangent;
        // The outward share keeps him from scraping along the edge into the zone. The first zone
        // that qualifies decides, so with several ahead the order of the world's colliders
        // matters.
        return glm::normalize(tangent + out * 0.35f);
    }
    return want;
}

// Away from the trigger zones within a step of the feet that he is not leaving: a player
// walking out of one customer's zone steps clear of the customer waiting beside him too.
Vector3 AwayFromZonesBeside(const Vector3& feet, const std::vector<engine::Collider*>& leaving,
                            const engine::GameObject& farmer, const engine::PhysicsWorld& world) {
    constexpr float kBeside = 1.0f;
    Vector3 away(0);
    for (engine::Collider* c : world.colliders()) {
        if (!c->isTrigger || IsInside(c->transform(), farmer) ||
            std::find(leaving.begin(), leaving.end(), c) != leaving.end())
            continue;
        const engine::Bounds& b = c->bounds();
        // The test uses the footprint widened by kBeside on each side, so zones he already stands
        // in but is not leaving push him as well.
        if (feet.x < b.min.x - kBeside || feet.x > b.max.x + kBeside ||
            feet.z < b.min.z - kBeside || feet.z > b.max.z + kBeside)
            continue;
        const Vector3 from = Flat(feet - Centre(b));
        // Each zone adds a push of length one whatever its distance. Pushes from opposite sides
        // can cancel, so the result may be zero or longer than one and the caller has to normalize
        // it.
        if (glm::length(from) > 1e-4f) away += glm::normalize(from);
    }
    return away;
}

long SecondsToFrames(double seconds, float frame) {
    // Rounds instead of truncating: with 1/60 held as a float, one second divides to just under
    // 60, and truncation would lose a frame. The frame length must not be zero.
    return static_cast<long>(std::llround(seconds / static_cast<double>(frame)));
}

}  // namespace

std::string StoreValueText(const engine::KeyValueStore& store, const std::string& key) {
    switch (KindOf(store, key)) {
        case StoredKind::Absent:
            return "(absent)";
        case StoredKind::Int:
            return std::to_string(store.GetInt(key));
        case StoredKind::Float: {
            char buf[32];
            // Nine significant digits are enough to tell any two floats apart, at the price of
            // showing 0.1 as 0.100000001.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(store.GetFloat(key)));
            return buf;
        }
        case StoredKind::String:
            return store.GetString(key);
    }
    return {};
}

ScriptRunner::ScriptRunner(ScriptSession& session, RunnerSettings settings)
    : session_(session), settings_(std::move(settings)) {
    // Without an output function from the caller, printed lines go to standard output.
    if (!settings_.out)
        settings_.out = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

bool ScriptRunner::Run(const std::vector<ScriptStep>& steps, std::string& error) {
    for (const ScriptStep& step : steps) {
        std::string why;
        bool ok = false;
        try {
            ok = RunStep(step, why);
        } catch (const std::exception& e) {
            // An exception derived from std::exception fails the step like any other problem, so
            // the text still names the script line.
            why = e.what();
            ok = false;
        }
        if (!ok) {
            error = "script line " + std::to_string(step.line) + ": " + StepKindName(step.kind) +
                    (why.empty() ? "" : ": " + why);
            return false;
        }
    }
    return true;
}

void ScriptRunner::Frames(long count) {
    // Once a frame has run, the game has lived through the moved clock, so the move no longer
    // counts as time spent closed. A count of zero runs nothing and keeps the pending amount.
    if (count > 0) clockSinceFrame_ = 0.0;
    for (long i = 0; i < count; ++i)
        session_.Step(settings_.frameSeconds);
}

bool ScriptRunner::RunStep(const ScriptStep& step, std::string& why) {
    switch (step.kind) {
        case StepKind::Wait:
            // A wait shorter than half a frame rounds to no frames at all.
            Frames(SecondsToFrames(step.number, settings_.frameSeconds));
            return true;
        case StepKind::Frames:
            Frames(static_cast<long>(step.number));
            return true;
        case StepKind::Start:
            return DoStart(why);
        case StepKind::WalkTo:
            return DoWalkTo(step.text, why);
        case StepKind::WalkOut:
            return DoWalkOut(why);
        case StepKind::Sweep:
            return DoSweep(step.text, why);
        case StepKind::Press:
            return DoPress(step.text, why);
        case StepKind::Act:
            return DoAct(step.action, step.text, why);
        case StepKind::Tap: {
            float x = 0.0f, y = 0.0f;
            if (step.hasPoint) {
                x = static_cast<float>(step.number);
                y = static_cast<float>(step.y);
            } else {
                const engine::Input& in = engine::Input::Get();
                x = static_cast<float>(in.screenWidth()) * 0.5f;
                y = static_cast<float>(in.screenHeight()) * 0.5f;
            }
            DoTap(x, y);
            return true;
        }
        case StepKind::Clock:
            session_.MoveClock(step.number);
            // Moves add up until a frame runs: clock steps of 3600 and 60 in a row leave 3660 for
            // a restart that follows directly.
            clockSinceFrame_ += step.number;
            return true;
        case StepKind::Pause:
            // Lifting a finger that is down runs a frame, so it comes before the pause and the
            // release is played while the game still runs.
            LiftFinger();
            session_.Pause(true);
            return true;
        case StepKind::Resume:
            session_.Pause(false);
            return true;
        case StepKind::Restart:
            // The old runtime and its input go away with the restart.
            fingerDown_ = false;
            {
                // A clock move right before the restart is the time the app stays closed: the
                // quit saves the exit time before it, the farm reads its state after it.
                const double away = clockSinceFrame_;
                // With a pending move of 3600 the clock goes back by 3600, the session restarts at
                // the earlier time, and the clock then goes forward by 3600 before DoStart runs
                // the first frames. With nothing pending both moves are zero.
                session_.MoveClock(-away);
                session_.Restart();
                session_.MoveClock(away);
                clockSinceFrame_ = 0.0;
            }
            return DoStart(why);
        case StepKind::Expect:
            return DoExpect(step.text, step.value, why);
        case StepKind::ExpectLog:
            // Looks once at the log as it stands and does not wait, so a script has to let enough
            // frames pass beforehand. The same holds for an expect step.
            if (engine::Debug::Contains(step.text)) return true;
            why = "no log line contains " + Quoted(step.text);
            return false;
        case StepKind::Print:
            // An absent key prints as key=(absent) and the step still succeeds; failing on a
            // missing key is left to expect.
            settings_.out(step.text + "=" + StoreValueText(session_.store(), step.text));
            return true;
        case StepKind::Shot:
            if (session_.Screenshot(step.text, why)) return true;
            why = step.text + ": " + (why.empty() ? "no picture was taken" : why);
            return false;
    }
    why = "unknown step";
    return false;
}

// --- start ---------------------------------------------------------------------------------

bool ScriptRunner::DoStart(std::string& why) {
    // One budget covers both halves of the start, finding the button and waiting for the farm, so
    // a late press leaves less time for loading.
    const long limit = SecondsToFrames(settings_.startTimeout, settings_.frameSeconds);
    long frames = 0;
    // The phase alone is not enough, because the loading screen can still cover the farm. If the
    // farm is already up, both loops are skipped and no button is pressed.
    auto farmUp = [&] { return session_.Phase() == "farm" && !session_.LoadingScreenVisible(); };
    bool pressed = false;
    std::string lastProblem = "is not in the game";
    while (!pressed && !farmUp()) {
        for (engine::Button* b : FindButtons(settings_.startButton)) {
            const std::string problem = ButtonProblem(*b);
            if (!problem.empty()) {
                // The last problem seen is kept across frames, so the timeout text says what held
                // the button back rather than just that time ran out.
                lastProblem = problem;
                continue;
            }
            std::string clickWhy;
            if (Click(*b, clickWhy)) {
                pressed = true;
                // Accounts for the two frames DoTap runs, one for the press and one for the
                // release. A failed Click returns before running any frame.
                frames += 2;
                break;
            }
            lastProblem = clickWhy;
        }
        if (pressed) break;
        if (frames >= limit) {
            why = "the start button " + Quoted(settings_.startButton) + " " + lastProblem +
                  " after 60 s (phase " + Quoted(session_.Phase()) + ")";
            return false;
        }
        Frames(1);
        ++frames;
    }
    while (!farmUp()) {
        if (frames >= limit) {
            why = "the farm was not up after 60 s (phase " + Quoted(session_.Phase()) +
                  (session_.LoadingScreenVisible() ? ", loading screen shown)" : ")");
            return false;
        }
        Frames(1);
        ++frames;
    }
    // The HUD shows the farm controls and the mission panel on the loading screen's close.
    Frames(10);
    return true;
}

// --- pointer -------------------------------------------------------------------------------

Vector2 ScriptRunner::FingerHome() const {
    const engine::Input& in = engine::Input::Get();
    const float w = static_cast<float>(in.screenWidth());
    const float h = static_cast<float>(in.screenHeight());
    // Tried in order, as fractions of the screen, until one lies where the raycast hits nothing,
    // so that putting the finger down to steer does not press a control. If all are covered, the
    // first is used regardless.
    const Vector2 candidates[] = {{w * 0.5f, h * 0.4f},  {w * 0.5f, h * 0.55f},
                                  {w * 0.3f, h * 0.45f}, {w * 0.7f, h * 0.45f},
                                  {w * 0.5f, h * 0.3f},  {w * 0.5f, h * 0.65f}};
    const engine::EventSystem* events = engine::EventSystem::Find();
    for (const Vector2& p : candidates) {
        if (events == nullptr || events->Raycast(p) == nullptr) return p;
    }
    return candidates[0];
}

void ScriptRunner::FingerTo(const Vector2& screen, bool down) {
    // Only injects the state; the caller has to run a frame for the game to act on it.
    engine::Input::Get().InjectPointer(screen.x, screen.y, down, true);
    fingerDown_ = down;
}

void ScriptRunner::LiftFinger() {
    // Costs nothing when the finger is already up, so handlers call it freely on their way out.
    // Otherwise it releases at the current position and runs one frame, which keeps the release
    // apart from a press that may follow.
    if (!fingerDown_) return;
    const Vector2 at = engine::Input::Get().pointerPosition();
    FingerTo(at, false);
    Frames(1);
}

void ScriptRunner::DoTap(float x, float y) {
    // A finger still held from steering is released first, or the tap would be a continuation of
    // that drag. Press and release then get a frame each, so the game sees both.
    LiftFinger();
    FingerTo(Vector2(x, y), true);
    Frames(1);
    FingerTo(Vector2(x, y), false);
    Frames(1);
}

bool ScriptRunner::Click(engine::Button& button, std::string& why) {
    auto* rt = button.GetComponent<engine::RectTransform>();
    if (rt == nullptr) {
        why = "has no screen rectangle";
        return false;
    }
    const Vector2 centre = rt->GetScreenRect().center();
    // Checks that the tap would reach this button, so a script cannot press through a panel that
    // lies on top. Without an event system there is nothing to ask and the tap goes ahead.
    if (const engine::EventSystem* events = engine::EventSystem::Find()) {
        engine::GameObject* hit = events->Raycast(centre);
        if (hit == nullptr) {
            why = "takes no pointer at its centre";
            return false;
        }
        // The raycast may hit something within the button, such as its label, and that counts as
        // the button.
        if (!IsInside(hit->transform(), button.gameObject())) {
            why = "is covered by " + Quoted(PathOf(*hit));
            return false;
        }
    }
    LiftFinger();
    DoTap(centre.x, centre.y);
    return true;
}

bool ScriptRunner::DoPress(const std::string& name, std::string& why) {
    const long limit = SecondsToFrames(settings_.pressTimeout, settings_.frameSeconds);
    // Looks the buttons up again on every pass, because the set can change with each frame. The
    // first attempt comes before any waiting, so a button that is ready is pressed at once and a
    // zero timeout still allows one try.
    for (long frame = 0;; ++frame) {
        const std::vector<engine::Button*> all = FindButtons(name);
        std::vector<engine::Button*> ready;
        std::string problem;
        for (engine::Button* b : all) {
            const std::string p = ButtonProblem(*b);
            if (p.empty()) {
                ready.push_back(b);
            } else if (problem.empty() || p == "is not interactable") {
                // A shown but disabled button says more than a hidden namesake, so its problem
                // replaces an earlier one.
                problem = p;
            }
        }
        if (ready.size() > 1) {
            // Of several with the name, the ones a finger can reach.
            std::vector<engine::Button*> reachable;
            // With two shown "Close" buttons, one of them under a panel, only the uncovered one
            // survives and is pressed. If none can be reached, `ready` stays as it was and the
            // step reports the ambiguity.
            const engine::EventSystem* events = engine::EventSystem::Find();
            for (engine::Button* b : ready) {
                auto* rt = b->GetComponent<engine::RectTransform>();
                engine::GameObject* hit = events != nullptr && rt != nullptr
                                              ? events->Raycast(rt->GetScreenRect().center())
                                              : nullptr;
                if (hit != nullptr && IsInside(hit->transform(), b->gameObject()))
                    reachable.push_back(b);
            }
            if (!reachable.empty()) ready = reachable;
        }
        if (ready.size() == 1) {
            std::string clickWhy;
            if (Click(*ready[0], clickWhy)) return true;
            problem = clickWhy;
        } else if (ready.size() > 1) {
            // An ambiguous name is not fatal at once: the loop goes on, since one of the buttons
            // may close before the limit.
            problem = "is ambiguous: " + std::to_string(ready.size()) + " buttons are up (" +
                      PathOf(ready[0]->gameObject()) + ", " + PathOf(ready[1]->gameObject()) +
                      "); name one by its path";
        } else if (all.empty()) {
            problem = "";
        }
        if (frame >= limit) {
            why = all.empty() ? "no button named " + Quoted(name)
                              : "button " + Quoted(name) + " " + problem;
            return false;
        }
        Frames(1);
    }
}

bool ScriptRunner::DoAct(AllActionPlayer action, const std::string& name, std::string& why) {
    const int index = UIAction::ButtonIndex(action);
    const long limit = SecondsToFrames(settings_.pressTimeout, settings_.frameSeconds);
    for (long frame = 0;; ++frame) {
        UIAction* panel = nullptr;
        // Picks an active panel; if several are active, the last one found wins.
        for (UIAction* p : AllComponents<UIAction>()) {
            if (p->gameObject().activeInHierarchy()) panel = p;
        }
        std::string problem;
        if (panel == nullptr) {
            // The checks run from the outermost cause inwards, and each must pass before the next
            // can be made: a panel, a valid slot in its list, an active button. The problem is
            // worked out afresh on every pass, so the timeout reports the latest state.
            problem = "the action panel is not in the game";
        } else if (index < 0 || index >= static_cast<int>(panel->listBtnAction.size()) ||
                   panel->listBtnAction[static_cast<size_t>(index)] == nullptr) {
            problem = "the action panel has no " + name + " button";
        } else {
            engine::Button& b = *panel->listBtnAction[static_cast<size_t>(index)];
            if (!b.gameObject().activeInHierarchy()) {
                problem = "the action panel shows no " + name + " button";
            } else if (engine::CanvasGroup::EffectiveAlpha(b.gameObject()) <= 0.001f) {
                // A panel can be faded out through its canvas group while its objects stay active,
                // so being active does not prove the button can be seen.
                problem = "the action panel is hidden";
            } else if (!b.IsInteractable()) {
                problem = "the " + name + " button is not interactable";
            } else if (Click(b, problem)) {
                return true;
            } else {
                // Click has put a phrase such as "is covered by ..." into `problem`; the button's
                // name goes in front to make a sentence.
                problem = "the " + name + " button " + problem;
            }
        }
        if (frame >= limit) {
            why = problem;
            return false;
        }
        Frames(1);
    }
}

// --- walking -------------------------------------------------------------------------------

bool ScriptRunner::DoWalkTo(const std::string& path, std::string& why) {
    engine::GameObject* target = FindByPath(path);
    // Checked before the walk so that a wrong path fails at once with its own reason instead of
    // later as a lost zone.
    if (target == nullptr) {
        why = "no object at " + Quoted(path);
        return false;
    }
    if (TriggerZoneOf(*target) == nullptr) {
        why = Quoted(path) + " has no trigger zone";
        return false;
    }
    return WalkInto(
        [path]() -> engine::Collider* {
            // Found again by path on each call, because the object may be destroyed or replaced
            // while he walks and a kept pointer would dangle.
            engine::GameObject* t = FindByPath(path);
            return t != nullptr ? TriggerZoneOf(*t) : nullptr;
        },
        path, why);
}

bool ScriptRunner::DoSweep(const std::string& path, std::string& why) {
    engine::GameObject* parent = FindByPath(path);
    if (parent == nullptr) {
        why = "no object at " + Quoted(path);
        return false;
    }
    int walked = 0;
    // Taken once, so children added during the sweep are not visited; the check in the loop covers
    // a list that has shrunk.
    const int count = parent->transform().childCount();
    for (int i = 0; i < count; ++i) {
        parent = FindByPath(path);
        if (parent == nullptr || i >= parent->transform().childCount()) break;
        engine::GameObject& child = parent->transform().GetChild(i)->gameObject();
        if (!child.activeInHierarchy() || TriggerZoneOf(child) == nullptr) continue;
        const std::string label = path + "/" + child.name();
        // Finds the child by its index, since siblings may share a name. The label serves only the
        // failure text.
        auto zone = [path, i]() -> engine::Collider* {
            engine::GameObject* p = FindByPath(path);
            if (p == nullptr || i >= p->transform().childCount()) return nullptr;
            return TriggerZoneOf(p->transform().GetChild(i)->gameObject());
        };
        if (!WalkInto(zone, label, why)) return false;
        ++walked;
    }
    // A sweep that visited nothing fails, so a script does not pass by sweeping an empty or
    // inactive group.
    if (walked == 0) {
        why = "no child of " + Quoted(path) + " has a trigger zone";
        return false;
    }
    return true;
}

// Steers the farmer into the zone that `zoneOf` returns, which is asked again on each pass along
// with the farmer and the world. A pass tests for arrival, waits if the controls are frozen,
// updates the path, checks for being stuck, aims the finger and runs a frame. The limit counts
// passes; some of them run an extra frame to lift or place the finger.
bool ScriptRunner::WalkInto(const std::function<engine::Collider*()>& zoneOf,
                            const std::string& label, std::string& why) {
    const long limit = SecondsToFrames(settings_.walkTimeout, settings_.frameSeconds);
    Vector2 home(0, 0);
    std::vector<Vector3> corners;
    size_t corner = 0;
    Vector3 lastCheck(0, 0, 0);
    int sidestep = 0;
    int touching = 0;
    long frozen = 0;
    int stuckCount = 0;
    bool avoidZones = true;
    Vector3 dir(0, 0, 1);
    for (long frame = 0; frame < limit; ++frame) {
        engine::GameObject* farmer = session_.Farmer();
        auto* body =
            farmer != nullptr ? farmer->GetComponent<engine::CharacterController>() : nullptr;
        engine::PhysicsWorld* world = engine::PhysicsWorld::Find();
        if (body == nullptr || world == nullptr) {
            LiftFinger();
            why = "the farmer is not on the farm (phase " + Quoted(session_.Phase()) + ")";
            return false;
        }
        engine::Collider* zone = zoneOf();
        if (zone == nullptr) {
            LiftFinger();
            why = Quoted(label) + " has no trigger zone any more";
            return false;
        }
        const engine::Bounds b = zone->bounds();
        const Vector3 feet = farmer->transform().position();
        const bool inZone = world->IsTouching(*zone, *body);
        // Counts passes in a row; losing contact even once starts it again from zero.
        touching = inZone ? touching + 1 : 0;
        if (inZone && (FeetInside(feet, b) || touching >= kTouchFramesEnough)) {
            LiftFinger();
            // Lets him come to rest and then asks again, since he may slide out after the finger
            // lifts. If he did, the loop carries on steering.
            Frames(2);
            zone = zoneOf();
            if (zone != nullptr && world->IsTouching(*zone, *body)) return true;
            continue;
        }
        if (ControlFrozen()) {
            // The game holds the farmer (a camera move, a panel); a finger can only wait.
            LiftFinger();
            Frames(1);
            // Keeps standing still under frozen controls from being taken for being stuck. Frozen
            // passes still use up the time limit.
            lastCheck = feet;
            ++frozen;
            continue;
        }

        const Vector3 goal(Centre(b).x, feet.y, Centre(b).z);
        engine::NavGrid* grid = engine::NavGrid::Find();
        if (frame % kReplanEveryFrames == 0) {
            corners.clear();
            corner = 0;
            // Without a grid or a path the corner list stays empty, and he heads straight for the
            // zone's centre.
            if (grid != nullptr && !grid->empty() && !grid->FindPath(feet, goal, corners))
                corners.clear();
        }
        Vector3 aim = goal;
        // Corners within 0.4 units count as reached, so he does not circle a point he cannot hit
        // exactly. Past the last corner the aim falls back to the goal.
        while (corner < corners.size() && glm::length(Flat(corners[corner] - feet)) < 0.4f)
            ++corner;
        if (corner < corners.size()) aim = corners[corner];
        if (frame > 0 && frame % kStuckWindow == 0) {
            // No new sidestep starts while one is running. If he never gets free, the checks at
            // passes 15, 45 and 75 count, because at 30 and 60 the sidestep still has 5 passes
            // left; the third one ends the avoiding of other zones.
            if (glm::length(Flat(feet - lastCheck)) < kStuckDistance && sidestep == 0) {
                sidestep = kSidestepFrames;
                // Switches sides each time, so a side that leads into a wall is followed by the
                // other one.
                sidestepSign_ = -sidestepSign_;
                if (++stuckCount >= 3) avoidZones = false;
            }
            lastCheck = feet;
        }
        if (frame == 0) lastCheck = feet;
        // Going round zones for half the time allowed is enough: then straight on.
        if (frame == limit / 2) avoidZones = false;
        if (frame % kAimEveryFrames == 0 || !fingerDown_) {
            Vector3 want = Flat(aim - feet);
            // Standing right on the aim gives no direction and would normalize to NaN, so the goal
            // is tried next and then a fixed direction.
            if (glm::length(want) < 1e-4f) want = Flat(goal - feet);
            if (glm::length(want) < 1e-4f) want = Vector3(0, 0, 1);
            want = glm::normalize(want);
            // Other zones are walked round, as a player does who does not want a panel to open
            // or a plot to be bought on the way; when that gets him stuck, he cuts through.
            if (avoidZones) want = AroundZones(want, feet, goal, *zone, *farmer, *body, *world);
            if (sidestep > 0) {
                // Slide off whatever blocks the way, a little forward and mostly sideways.
                const Vector3 side(-want.z * static_cast<float>(sidestepSign_), 0.0f,
                                   want.x * static_cast<float>(sidestepSign_));
                // For a `want` of (0, 0, 1) and a sign of 1, `side` is (-1, 0, 0) and the result
                // points along (-1, 0, 0.3).
                want = glm::normalize(side + want * 0.3f);
            }
            dir = want;
            if (!fingerDown_) {
                // The finger goes down at its home spot and is held there for a frame before it
                // moves, so the joystick takes that spot as its middle. `home` then stays fixed
                // until the finger lifts.
                home = FingerHome();
                FingerTo(home, true);
                Frames(1);
            }
            // Screen right steers the farmer along world x, screen up along world z.
            FingerTo(home + Vector2(dir.x, dir.z) * kDragPixels, true);
        }
        if (sidestep > 0) --sidestep;
        Frames(1);
    }
    LiftFinger();
    // Looked up again for the failure text, and either can be gone by now, which prints as a
    // question mark.
    engine::GameObject* farmer = session_.Farmer();
    engine::Collider* zone = zoneOf();
    why = "not inside the trigger zone of " + Quoted(label) + " after " +
          std::to_string(static_cast<int>(settings_.walkTimeout)) + " s (farmer at " +
          (farmer != nullptr ? Coord(farmer->transform().position()) : std::string("?")) +
          ", zone centre " + (zone != nullptr ? Coord(Centre(zone->bounds())) : std::string("?")) +
          ")" + TouchedNote(farmer) + FrozenNote(frozen, limit);
    return false;
}

bool ScriptRunner::DoWalkOut(std::string& why) {
    const long limit = SecondsToFrames(settings_.walkTimeout, settings_.frameSeconds);
    auto touchingNow = [&](const engine::Collider& body, const engine::GameObject& farmer,
                           engine::PhysicsWorld& world) {
        std::vector<engine::Collider*> out;
        for (engine::Collider* c : world.colliders()) {
            if (c->isTrigger && !IsInside(c->transform(), farmer) && world.IsTouching(*c, body))
                out.push_back(c);
        }
        return out;
    };
    // The zones he stood in on the first pass. Only these have to be left; zones he brushes on the
    // way out do not prolong the walk. If there were none, the step succeeds straight away.
    std::vector<engine::Collider*> start;
    Vector2 home(0, 0);
    Vector3 lastCheck(0, 0, 0);
    int sidestep = 0;
    long frozen = 0;
    for (long frame = 0; frame < limit; ++frame) {
        engine::GameObject* farmer = session_.Farmer();
        auto* body =
            farmer != nullptr ? farmer->GetComponent<engine::CharacterController>() : nullptr;
        engine::PhysicsWorld* world = engine::PhysicsWorld::Find();
        if (body == nullptr || world == nullptr) {
            LiftFinger();
            why = "the farmer is not on the farm (phase " + Quoted(session_.Phase()) + ")";
            return false;
        }
        std::vector<engine::Collider*> still;
        for (engine::Collider* c : touchingNow(*body, *farmer, *world)) {
            if (frame == 0 || std::find(start.begin(), start.end(), c) != start.end())
                still.push_back(c);
        }
        if (frame == 0) start = still;
        const Vector3 feet = farmer->transform().position();
        // Out is a step clear of the edge, so the next walk does not brush the zone again.
        for (engine::Collider* c : world->colliders()) {
            // Pointers in `start` are only compared with the world's current colliders and not
            // followed, so a zone destroyed during the walk simply drops out and counts as left.
            if (std::find(start.begin(), start.end(), c) == start.end() ||
                std::find(still.begin(), still.end(), c) != still.end())
                continue;
            const engine::Bounds& b = c->bounds();
            // Puts back a starting zone he no longer touches but is still near. With an edge at x
            // = 5 he has to reach x = 6.2 before it counts as left.
            if (feet.x > b.min.x - kClearOfZone && feet.x < b.max.x + kClearOfZone &&
                feet.z > b.min.z - kClearOfZone && feet.z < b.max.z + kClearOfZone)
                still.push_back(c);
        }
        if (still.empty()) {
            LiftFinger();
            Frames(2);
            return true;
        }
        if (ControlFrozen()) {
            LiftFinger();
            Frames(1);
            ++frozen;
            continue;
        }
        // Heads away from the centre of one box around all remaining zones; steering from each in
        // turn could send him back and forth between overlapping ones.
        engine::Bounds all = still[0]->bounds();
        for (engine::Collider* c : still) {
            all.min = glm::min(all.min, c->bounds().min);
            all.max = glm::max(all.max, c->bounds().max);
        }
        if (frame > 0 && frame % kStuckWindow == 0) {
            if (glm::length(Flat(feet - lastCheck)) < kStuckDistance && sidestep == 0) {
                sidestep = kSidestepFrames;
                sidestepSign_ = -sidestepSign_;
            }
            lastCheck = feet;
        }
        if (frame == 0) lastCheck = feet;
        if (frame % kAimEveryFrames == 0 || !fingerDown_) {
            Vector3 away = Flat(feet - Centre(all));
            // From the middle any way out will do; the player's side of the screen is nearest.
            if (glm::length(away) < 0.05f) away = Vector3(0, 0, -1);
            away = glm::normalize(away);
            // Out of one zone, not into the next.
            const Vector3 aside = away + AwayFromZonesBeside(feet, start, *farmer, *world);
            // When the pushes from neighbouring zones cancel his own direction, the sum has no
            // usable heading and the plain way out is kept.
            if (glm::length(aside) >= 0.05f) away = glm::normalize(aside);
            if (sidestep > 0) {
                // The same slide as in WalkInto: mostly sideways with a little of the way out, on
                // the side chosen by the shared sign.
                away = glm::normalize(Vector3(-away.z * static_cast<float>(sidestepSign_), 0.0f,
                                              away.x * static_cast<float>(sidestepSign_)) +
                                      away * 0.3f);
            }
            if (!fingerDown_) {
                home = FingerHome();
                FingerTo(home, true);
                Frames(1);
            }
            FingerTo(home + Vector2(away.x, away.z) * kDragPixels, true);
        }
        if (sidestep > 0) --sidestep;
        Frames(1);
    }
    LiftFinger();
    why = "still inside a trigger zone after " +
          std::to_string(static_cast<int>(settings_.walkTimeout)) + " s" +
          TouchedNote(session_.Farmer()) + FrozenNote(frozen, limit);
    return false;
}

// --- the save ------------------------------------------------------------------------------

bool ScriptRunner::DoExpect(const std::string& key, const std::string& value, std::string& why) {
    const engine::KeyValueStore& store = session_.store();
    const StoredKind kind = KindOf(store, key);
    const std::optional<double> expected = ParseDouble(value);
    bool same = false;
    switch (kind) {
        case StoredKind::Absent:
            why = "the save has no key " + key + " (expected " + value + ")";
            return false;
        case StoredKind::Int:
            // Whole numbers must match exactly, with no tolerance. An expected value that does not
            // parse as a number cannot match an int or a float key.
            same = expected && static_cast<double>(store.GetInt(key)) == *expected;
            break;
        case StoredKind::Float:
            same = expected && NearlyEqual(store.GetFloat(key), *expected);
            break;
        case StoredKind::String: {
            const std::string actual = store.GetString(key);
            const std::optional<double> number = ParseDouble(actual);
            // Text matches as written or, when both sides parse as numbers, by value within the
            // float tolerance, so a stored "10" satisfies an expected 10.0.
            same = actual == value || (number && expected && NearlyEqual(*number, *expected));
            break;
        }
    }
    if (same) return true;
    why = key + ": expected " + value + ", the save holds " + StoreValueText(store, key);
    return false;
}

}  // namespace kestra::app
