/*
 * Runs animations that carry a value from where it stands to a target over time. Each builder
 * packs two closures into a shared state: one records the start value when play begins, the other
 * writes the value for an eased progress. The state is held both by the system's list, which
 * advances it once per update, and by the handles given to callers. Killing or finishing only
 * clears its alive flag; the list is swept after all tweens of the frame have been advanced. Since
 * callbacks may kill tweens, start new ones or destroy the target, the flags are checked again
 * after callbacks run.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"

namespace kestra::engine {

// Frames of 0.1 s summed ten times fall a hair short of 1 s; without this slack a tween of
// 1 s would finish one frame late.
constexpr double kTimeSlack = 1e-5;

struct TweenState {
    GameObject* target = nullptr;
    // Watches the target's lifetime without prolonging it. It has to be tested before `target` is
    // dereferenced, as the pointer may dangle once this has expired.
    std::weak_ptr<void> life;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    // At least 1 for a finite tween, or -1 for one that repeats until killed.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onStart;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    // A tween is first advanced in a later frame than this one, so the frame that made it does not
    // count towards its time.
    long createdFrame = 0;
    double elapsed = 0;  // of the delay while waiting, then of the play
    bool started = false;
    bool alive = true;

    // Destroy is deferred to the end of the frame, but an object marked for it is already gone
    // as far as its tweens care: nothing may still be written to it or completed for it.
    bool TargetGone() const { return target != nullptr && (life.expired() || target->destroyed()); }
    // Linear progress of the last frame: a yoyo with an even number of legs ends where it began.
    float FinalProgress() const {
        return (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) ? 0.0f : 1.0f;
    }
};

namespace {

void Begin(TweenState& s) {
    // Set before the callback, so that a completing Kill from inside onStart goes straight to
    // Finish instead of beginning a second time.
    s.started = true;
    if (s.onStart) s.onStart();
}

// Writes the end value and calls the completion once; it may start new tweens on the target.
void Finish(TweenState& s) {
    if (s.apply) s.apply(Evaluate(s.ease, s.FinalProgress()));
    // Writing the value can run caller code that kills this tween; its completion must then not
    // follow.
    if (!s.alive) return;
    // Cleared before the completion runs, so a Kill from inside it does nothing and the tween
    // can't finish twice.
    s.alive = false;
    if (s.TargetGone()) return;
    // Moved into a local, so the callback and what it captured are released when this call ends,
    // even if a handle lives on.
    std::function<void()> done = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (done) done();
}

void Advance(TweenState& s, float dt) {
    if (s.TargetGone()) {
        s.alive = false;
        return;
    }
    s.elapsed += dt;
    if (!s.started) {
        if (s.elapsed + kTimeSlack < s.delay) return;
        // Time beyond the delay counts as play: with a delay of 0.5 and 0.6 elapsed, the tween
        // starts 0.1 s in. The max covers a start that the slack allowed a hair early.
        s.elapsed = std::max(0.0, s.elapsed - s.delay);
        Begin(s);
        if (!s.alive) return;
        if (s.TargetGone()) {
            s.alive = false;
            return;
        }
    }
    // Handled apart because the progress below divides by the duration. A finite tween finishes at
    // once, while an endless one writes its end value every frame until it is killed.
    if (s.duration <= 0) {
        if (s.loops > 0) {
            Finish(s);
        } else if (s.apply) {
            s.apply(Evaluate(s.ease, 1));
        }
        return;
    }
    // The total covers all loops: 3 loops of 2 s end at 6 s, and a yoyo counts each leg as one
    // loop.
    if (s.loops > 0 && s.elapsed + kTimeSlack >= static_cast<double>(s.duration) * s.loops) {
        Finish(s);
        return;
    }
    double played = s.elapsed / s.duration;
    if (s.loops < 0) {
        // Keep the clock small so endless tweens never lose precision.
        const double cycle = s.loopType == LoopType::Yoyo ? 2.0 : 1.0;
        // A yoyo wraps after two legs, not one, or it would lose track of its direction. With a
        // duration of 2 and 5 s elapsed, 2.5 legs become 0.5 and the clock goes back to 1 s.
        if (played >= cycle) {
            played = std::fmod(played, cycle);
            s.elapsed = played * s.duration;
        }
    }
    const double leg = std::floor(played);
    const double p = played - leg;
    // Odd legs run backwards: 1.25 legs played is leg 1 at 0.25, evaluated at 0.75. Reversing
    // before the easing makes the way back retrace the same curve.
    const bool back = s.loopType == LoopType::Yoyo && static_cast<long>(leg) % 2 == 1;
    if (s.apply) s.apply(Evaluate(s.ease, static_cast<float>(back ? 1.0 - p : p)));
}

// Interpolations written as a(1-t) + b t, so t = 0 and t = 1 give the ends exactly.
float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}
Vector2 Mix(const Vector2& a, const Vector2& b, float t) {
    return a * (1 - t) + b * t;
}
Vector3 Mix(const Vector3& a, const Vector3& b, float t) {
    return a * (1 - t) + b * t;
}
Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Spherical interpolation the shortest way round; t beyond 0..1 keeps turning (Back curves).
Quaternion Slerp(const Quaternion& a, const Quaternion& to, float t) {
    // The ends return the inputs themselves, free of rounding and of the sign flip below.
    if (t == 0) return a;
    if (t == 1) return to;
    Quaternion b = to;
    float d = glm::dot(a, b);
    // A quaternion and its negation are the same rotation; flipping one when the dot product is
    // negative picks the shorter arc.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) {
        // Nearly the same rotation: the sine formula divides by almost zero.
        return glm::normalize(a * (1 - t) + b * t);
    }
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    return a * (std::sin((1 - t) * theta) / s) + b * (std::sin(t * theta) / s);
}

// The start value lives in a shared cell because the two closures are stored separately and both
// need it. It is read when play begins, after any delay, so a tween queued behind another starts
// from where that one left off. Without a getter it starts from V{}; without a setter nothing is
// written, though time still runs and the completion is called.
template <class V>
Tween TweenValue(GameObject* target, std::function<V()> get, std::function<void(const V&)> set,
                 const V& to, float duration) {
    auto from = std::make_shared<V>();
    return MakeTween(
        target, duration, [from, get] { *from = get ? get() : V{}; },
        [from, set, to](float e) {
            if (set) set(Mix(*from, to, e));
        });
}

// In world mode the target rotation is converted against the parent's current rotation on every
// write, so the result holds even if the parent turns meanwhile. In local mode the object simply
// turns along with its parent.
Tween TweenRotation(Transform& t, const Quaternion& to, float duration, bool world) {
    Transform* tr = &t;
    auto from = std::make_shared<Quaternion>();
    return MakeTween(
        &t.gameObject(), duration,
        [tr, from, world] { *from = world ? tr->rotation() : tr->localRotation(); },
        [tr, from, to, world](float e) {
            const Quaternion q = Slerp(*from, to, e);
            if (world) {
                tr->SetRotation(q);
            } else {
                tr->SetLocalRotation(q);
            }
        });
}

Vector3 RandomDirection(ShakeSource source) {
    const Vector3 v =
        source == ShakeSource::Looks ? Random::LooksInsideUnitSphere() : Random::insideUnitSphere();
    const float len = glm::length(v);
    // A vector this short can't be normalized reliably, so a fixed axis stands in for it.
    return len < 1e-4f ? Vector3(0, 0, 1) : v / len;
}

// The turning points of a shake, as Euler offsets in degrees from the start rotation: it
// leaves from and returns to zero, swinging back and forth with each swing's direction bent
// by up to `randomness` degrees, and shrinking towards the end when fading out.
std::vector<Vector3> ShakePoints(int segments, float strength, float randomness, bool fadeOut,
                                 ShakeSource source) {
    // All points begin at zero and the loop fills only the inner ones, which is what makes the
    // shake leave from and return to rest.
    std::vector<Vector3> points(static_cast<size_t>(segments) + 1, Vector3(0));
    Vector3 dir = RandomDirection(source);
    for (int i = 1; i < segments; ++i) {
        if (i > 1) {
            dir = -dir;
            Vector3 axis = glm::cross(dir, RandomDirection(source));
            // The cross product vanishes when the random direction is parallel to the swing. The x
            // axis is tried next, and if the swing lies along x as well, y is certain to be
            // perpendicular to it.
            if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, Vector3(1, 0, 0));
            if (glm::length(axis) < 1e-4f) axis = Vector3(0, 1, 0);
            const float bend =
                (source == ShakeSource::Looks ? Random::LooksRange(-randomness, randomness)
                                              : Random::Range(-randomness, randomness)) *
                math::kDeg2Rad;
            dir = glm::normalize(glm::angleAxis(bend, glm::normalize(axis)) * dir);
        }
        // With 10 segments and a strength of 20, point 5 swings by 10 degrees when fading out.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / segments : 1.0f;
        points[static_cast<size_t>(i)] = dir * (strength * fade);
    }
    return points;
}

Vector3 PointOnPath(const std::vector<Vector3>& points, float e) {
    const int segments = static_cast<int>(points.size()) - 1;
    if (segments <= 0) return Vector3(0);
    // Clamped because Back and Elastic curves leave 0..1. With 10 segments, 0.25 gives 2.5,
    // halfway between points 2 and 3.
    const float u = std::clamp(e, 0.0f, 1.0f) * segments;
    // At the very end u equals the segment count; capping the index keeps i + 1 inside the list
    // and yields the last point.
    const int i = std::min(static_cast<int>(u), segments - 1);
    return Mix(points[static_cast<size_t>(i)], points[static_cast<size_t>(i) + 1], u - i);
}

}  // namespace

// --- system ------------------------------------------------------------------------------

TweenSystem& TweenSystem::Get() {
    // The system is added to the current runtime the first time it is asked for.
    Runtime& rt = Runtime::Current();
    if (TweenSystem* s = rt.GetSystem<TweenSystem>()) return *s;
    return rt.AddSystem<TweenSystem>();
}

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Add(std::shared_ptr<TweenState> state) {
    tweens_.push_back(state);
    return Tween(std::move(state));
}

void TweenSystem::AfterUpdate(float dt) {
    const long frame = Runtime::Current().frameCount();
    // By index: callbacks may add tweens, which wait for the next frame.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Holds its own reference: a callback that adds a tween can reallocate the list while this
        // state is still in use.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (!s->alive || s->createdFrame >= frame) continue;
        Advance(*s, dt);
    }
    // Swept only after the loop, so the indices don't shift while callbacks are running.
    auto dead = std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) {
        if (s->alive) return false;
        // Handles may outlive the tween; what the callbacks captured should not.
        s->onStart = nullptr;
        s->apply = nullptr;
        s->onComplete = nullptr;
        return true;
    });
    tweens_.erase(dead, tweens_.end());
}

int TweenSystem::KillTweens(GameObject& target, bool complete) {
    // A snapshot: completions may start new tweens on the same target, which stay.
    std::vector<std::shared_ptr<TweenState>> hit;
    for (const auto& s : tweens_) {
        // The life check matters because a new object may occupy the address of a destroyed one,
        // whose leftover tweens must not be taken for its own.
        if (s->alive && s->target == &target && !s->life.expired()) hit.push_back(s);
    }
    for (const auto& s : hit)
        Tween(s).Kill(complete);
    // Counts the tweens found alive at the start, including one that an earlier completion in the
    // same call has already killed.
    return static_cast<int>(hit.size());
}

// Goes by the alive flag alone, so a tween whose target is gone still counts until the next update
// notices it.
int TweenSystem::activeCount() const {
    int n = 0;
    for (const auto& s : tweens_) {
        if (s->alive) ++n;
    }
    return n;
}

// --- handle ------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // The curve is looked up at each write, so a change in mid-play takes effect from the next
    // one. On an empty handle the setters do nothing.
    if (state_) state_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative and NaN delays become 0. The delay is consulted only until the tween has started.
    if (state_) state_->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        // Any negative count means endless, and 0 is taken as a single play.
        state_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback rather than adding to it. A dead tween ignores the call, as it
    // will not complete again.
    if (state_ && state_->alive) state_->onComplete = std::move(fn);
    return *this;
}

// Without `complete` the value stays where the last frame left it and no callback runs. With it,
// the end value is written and the completion called before this returns.
void Tween::Kill(bool complete) {
    if (!state_ || !state_->alive) return;
    // Keeps the state alive during the callbacks, which may reassign or destroy the very handle
    // this was called on.
    std::shared_ptr<TweenState> keep = state_;
    TweenState& s = *keep;
    if (!complete || s.TargetGone()) {
        s.alive = false;
        return;
    }
    // A tween still waiting has not read its start value yet. It must do so before Finish, because
    // an even yoyo ends on that value.
    if (!s.started) {
        Begin(s);
        if (!s.alive) return;
    }
    Finish(s);
}

bool Tween::IsActive() const {
    // Also true while the delay is still running.
    return state_ && state_->alive && !state_->TargetGone();
}

// --- core --------------------------------------------------------------------------------

Tween MakeTween(GameObject* target, float duration, std::function<void()> onStart,
                std::function<void(float eased)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = target;
    // A tween without a target has no lifetime to watch and runs until it finishes or is killed.
    if (target != nullptr) s->life = target->lifeToken();
    s->duration = duration > 0 ? duration : 0;
    s->onStart = std::move(onStart);
    s->apply = std::move(apply);
    s->createdFrame = Runtime::Current().frameCount();
    return TweenSystem::Get().Add(std::move(s));
}

int KillTweens(GameObject& target, bool complete) {
    // Looks the system up without creating it, so calling this with no runtime, or before any
    // tween was made, just returns 0.
    if (!Runtime::HasCurrent()) return 0;
    TweenSystem* system = Runtime::Current().GetSystem<TweenSystem>();
    return system ? system->KillTweens(target, complete) : 0;
}

// --- transform tweens --------------------------------------------------------------------

Tween DOMove(Transform& t, const Vector3& to, float duration) {
    Transform* tr = &t;
    return TweenValue<Vector3>(
        &t.gameObject(), [tr] { return tr->position(); },
        [tr](const Vector3& p) { tr->SetPosition(p); }, to, duration);
}

Tween DOLocalMove(Transform& t, const Vector3& to, float duration) {
    Transform* tr = &t;
    return TweenValue<Vector3>(
        &t.gameObject(), [tr] { return tr->localPosition(); },
        [tr](const Vector3& p) { tr->SetLocalPosition(p); }, to, duration);
}

Tween DOLocalMoveY(Transform& t, float to, float duration) {
    Transform* tr = &t;
    // Only y is written, so a tween on x or z can run alongside.
    return TweenValue<float>(
        &t.gameObject(), [tr] { return tr->localPosition().y; },
        [tr](const float& y) {
            Vector3 p = tr->localPosition();
            p.y = y;
            tr->SetLocalPosition(p);
        },
        to, duration);
}

Tween DOScale(Transform& t, const Vector3& to, float duration) {
    Transform* tr = &t;
    return TweenValue<Vector3>(
        &t.gameObject(), [tr] { return tr->localScale(); },
        [tr](const Vector3& s) { tr->SetLocalScale(s); }, to, duration);
}

Tween DOScale(Transform& t, float to, float duration) {
    return DOScale(t, Vector3(to), duration);
}

Tween DOLocalRotate(Transform& t, const Vector3& eulerDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::Fast) {
        return TweenRotation(t, math::Euler(eulerDegrees), duration, false);
    }
    // The angles themselves are interpolated, so 360 degrees is a full turn, not no turn.
    Transform* tr = &t;
    auto from = std::make_shared<Quaternion>();
    return MakeTween(
        &t.gameObject(), duration, [tr, from] { *from = tr->localRotation(); },
        [tr, from, eulerDegrees](float e) {
            // Multiplied on the right, so the turn is about the object's own starting axes. For
            // (0, 360, 0), an eased progress of 0.5 is a half turn.
            tr->SetLocalRotation(*from * math::Euler(eulerDegrees * e));
        });
}

Tween DOLocalRotateQuaternion(Transform& t, const Quaternion& to, float duration) {
    return TweenRotation(t, to, duration, false);
}

Tween DORotate(Transform& t, const Vector3& eulerDegrees, float duration) {
    return TweenRotation(t, math::Euler(eulerDegrees), duration, true);
}

// Moves in a straight line in world space and adds height along world y. Two jumps put the first
// peak, `power` high, at an eased progress of 0.25; zero or fewer jumps leave just the straight
// move.
Tween DOJump(Transform& t, const Vector3& to, float power, int jumps, float duration) {
    Transform* tr = &t;
    auto from = std::make_shared<Vector3>();
    const float hops = static_cast<float>(jumps > 0 ? jumps : 0);
    return MakeTween(
        &t.gameObject(), duration, [tr, from] { *from = tr->position(); },
        [tr, from, to, power, hops](float e) {
            Vector3 p = Mix(*from, to, e);
            // Each hop is half a sine wave; the fraction makes the last hop land exactly on 0.
            const float u = hops * e;
            p.y += power * std::fabs(std::sin(3.14159265f * (u - std::floor(u))));
            tr->SetPosition(p);
        });
}

Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut, ShakeSource source) {
    struct Shake {
        Quaternion start{1, 0, 0, 0};
        std::vector<Vector3> points;
    };
    Transform* tr = &t;
    auto shake = std::make_shared<Shake>();
    // `vibrato` is a rate per second: 10 over 0.5 s gives 5 segments. At least 2 are needed, since
    // a single segment has only its two resting ends and would not move.
    const float swings = static_cast<float>(vibrato > 0 ? vibrato : 0) * std::max(duration, 0.0f);
    const int segments = std::max(2, static_cast<int>(std::lround(swings)));
    return MakeTween(
        &t.gameObject(), duration,
        [tr, shake, segments, strength, randomness, fadeOut, source] {
            // The pose and the random path are fixed once, when play begins; further loops replay
            // the same path.
            shake->start = tr->localRotation();
            shake->points = ShakePoints(segments, strength, randomness, fadeOut, source);
        },
        [tr, shake](float e) {
            const Vector3 offset = PointOnPath(shake->points, e);
            // A zero offset writes the stored rotation itself, so a shake that finishes leaves no
            // rounding error behind.
            if (offset == Vector3(0)) {
                tr->SetLocalRotation(shake->start);
            } else {
                tr->SetLocalRotation(shake->start * math::Euler(offset));
            }
        });
}

// --- value tweens ------------------------------------------------------------------------

Tween DOFloat(GameObject* target, std::function<float()> get, std::function<void(float)> set,
              float to, float duration) {
    std::function<void(const float&)> setRef;
    // Wrapped only when set: a lambda around an empty function would look usable to TweenValue and
    // throw when called.
    if (set) setRef = [set](const float& v) { set(v); };
    return TweenValue<float>(target, std::move(get), std::move(setRef), to, duration);
}

Tween DOVector3(GameObject* target, std::function<Vector3()> get,
                std::function<void(const Vector3&)> set, const Vector3& to, float duration) {
    return TweenValue<Vector3>(target, std::move(get), std::move(set), to, duration);
}

Tween DOVector2(GameObject* target, std::function<Vector2()> get,
                std::function<void(const Vector2&)> set, const Vector2& to, float duration) {
    return TweenValue<Vector2>(target, std::move(get), std::move(set), to, duration);
}

Tween DOColor(GameObject* target, std::function<Color()> get, std::function<void(const Color&)> set,
              const Color& to, float duration) {
    return TweenValue<Color>(target, std::move(get), std::move(set), to, duration);
}

}  // namespace kestra::engine
