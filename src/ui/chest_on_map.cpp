/*
 * Plays a bob on a timer until the player's collider enters the trigger, then stops it, opens the
 * lid and posts OnRewardGem with the chest's transform; leaving closes the lid and restarts the
 * timer. Start must record the resting pose first, since the animations move relative to it and
 * return to it.
 */
#include "ui/chest_on_map.h"

#include "core/event_dispatcher.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/routine.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"

namespace kestra {

using engine::Vector3;

namespace {
constexpr double kIdlePeriod = 5.0;
constexpr int kLevelShown = 5;
const char* const kPlayerTag = "MainPlayer";
}  // namespace

engine::Transform& ChestOnMap::Body() {
    return chest != nullptr ? *chest : transform();
}

void ChestOnMap::Start() {
    engine::Transform& body = Body();
    originPos = body.localPosition();
    originScale = body.localScale();
    originAngle = body.localEulerAngles();
    StartIdle();
}

void ChestOnMap::Update(float) {
    const float s = PlayerPrefSave::LevelCurrent() < kLevelShown ? 0.0f : 1.0f;
    transform().SetLocalScale(Vector3(s, s, s));
}

void ChestOnMap::StartIdle() {
    // Drops a timer still running, so repeated exits do not leave two bobs going.
    idleTimer_.Dispose();
    idleTimer_ = engine::Timers::Every(gameObject(), kIdlePeriod, [this] { IdleAnimation(); });
}

// The move and the scale each take 0.5 s out and 0.3 s back, and the delayed shake ends at 0.7 s,
// well inside the 5 s period, so one bob does not run into the next.
void ChestOnMap::IdleAnimation() {
    engine::Transform& body = Body();
    engine::DOLocalMove(body, originPos + Vector3(0, 3, 0), 0.5f).OnComplete([this] {
        engine::DOLocalMove(Body(), originPos, 0.3f);
    });
    engine::DOScale(body, originScale * 1.15f, 0.5f)
        .SetEase(engine::Ease::OutBounce)
        .OnComplete([this] { engine::DOScale(Body(), originScale, 0.3f); });
    engine::DOShakeRotation(body, 0.5f, 10.0f, 10, 20.0f, true).SetDelay(0.2f).OnComplete([this] {
        Body().SetLocalEulerAngles(originAngle);
    });
}

void ChestOnMap::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (chestLid != nullptr) engine::DOLocalRotate(*chestLid, Vector3(-90, 0, 0), 0.5f);
    engine::Transform& body = Body();
    Observer::Post<EventID::OnRewardGem>(&body);
    idleTimer_.Dispose();
    // Tweens cut off midway can leave the chest raised or tilted, so the recorded angle and
    // position are put back by hand.
    engine::KillTweens(body.gameObject());
    body.SetLocalEulerAngles(originAngle);
    body.SetLocalPosition(originPos);
    engine::DOScale(body, originScale * 1.15f, 0.5f);
}

void ChestOnMap::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    engine::Transform& body = Body();
    engine::KillTweens(body.gameObject());
    if (chestLid != nullptr) engine::DOLocalRotate(*chestLid, Vector3(0, 0, 0), 0.5f);
    // Entering already restored position and angle, so only the scale is left to undo.
    engine::DOScale(body, originScale, 0.3f);
    StartIdle();
}

}  // namespace kestra
