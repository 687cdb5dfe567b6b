/*
 * Shows product, reward and world effects with copies taken from SCR_Pool. A spawn method takes a
 * copy, parents and places it, then starts its flight, burst or label; coins, reward labels and
 * timed effects are switched off here when they end. The HUD's targets are kept outside the
 * manager instance and are used only while the interface controller shows the HUD that gave them.
 * Effects that need a missing prefab do nothing, and icons without a target land at once.
 */
#include "presentation/effect_manager.h"

#include <algorithm>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/fx_txt_count_fly.h"
#include "presentation/item_fly_on_ui.h"
#include "presentation/particle_fly_ui.h"
#include "presentation/particle_lock_at.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"

namespace kestra {

EffectManager* EffectManager::instance = nullptr;

namespace {

constexpr int kMaxIncomeRate = 200;
// An amount label rises in place for this long before it flies to its counter.
constexpr double kLabelRise = 0.5;
// One row of stacked labels: a label's height and a gap.
constexpr float kLabelRowStep = 115.0f;
// Each lower row sets off this much later, so labels bound for one counter arrive one after
// the other instead of meeting on the way.
constexpr double kRowStagger = 0.35;
// A row is taken until its label is this far into its one-second flight, clear of the start.
constexpr double kRowClear = 0.4;
// At most this many rows: a burst of more labels goes round again from the top row.
constexpr int kLabelRows = 4;

// Row 0 leaves after 0.5 seconds, row 1 after 0.85 and row 3 after 1.55.
double FlightDelay(int row) {
    return kLabelRise + kRowStagger * row;
}

// The world point where a label of `label`'s size, flying to `target`, lies whole inside its
// parent: a counter in a corner would leave half of it off the screen.
engine::Vector3 InsideParent(engine::Transform& label, const engine::Vector3& target) {
    engine::Transform* parent = label.parent();
    auto* area =
        parent != nullptr ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    auto* own = label.gameObject().GetComponent<engine::RectTransform>();
    if (area == nullptr || own == nullptr) return target;
    const engine::Rect r = area->rect();
    const engine::Vector2 half = own->rect().size() * 0.5f;
    // The clamping is done in the parent's local space, the space its rectangle is given in.
    engine::Vector3 local = parent->InverseTransformPoint(target);
    // The point keeps half a label away from each edge: in a parent from -500 to 500, a label 200
    // wide bound for 480 is sent to 400. An axis without room for the label is left alone, because
    // std::clamp needs a low bound no greater than the high one.
    if (r.width > half.x * 2) local.x = std::clamp(local.x, r.x + half.x, r.x + r.width - half.x);
    if (r.height > half.y * 2) local.y = std::clamp(local.y, r.y + half.y, r.y + r.height - half.y);
    return parent->TransformPoint(local);
}

// Built on first use and shared by all managers, so the targets stay when one manager is replaced
// by another.
HudTargets& Targets() {
    static HudTargets targets;
    return targets;
}

// The HUD's targets while the interface controller shows the HUD that gave them.
const HudTargets* Hud() {
    const HudTargets& t = Targets();
    if (UIController::instance == nullptr || t.owner == nullptr) return nullptr;
    // The owner is compared only as an address and never read through, so this works even if that
    // HUD is gone.
    if (static_cast<const void*>(UIController::instance->UIMain) != t.owner) return nullptr;
    return &t;
}

engine::Canvas* HudCanvas() {
    return UIController::instance != nullptr ? UIController::instance->canvas : nullptr;
}

// The counter a kind of reward flies to: 0 gold, 1 experience, 2 gems; null for the others.
engine::RectTransform* CounterOf(int type) {
    const HudTargets* hud = Hud();
    if (hud == nullptr) return nullptr;
    switch (type) {
        case 0:
            return hud->gold;
        case 1:
            return hud->exp;
        case 2:
            return hud->gem;
        default:
            return nullptr;
    }
}

// Centre anchors, so an anchored position counts from the middle of the parent.
void CentreOn(engine::GameObject& copy, const engine::Vector2& point) {
    engine::RectTransform* rect = copy.GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    rect->anchorMin = engine::Vector2(0.5f, 0.5f);
    rect->anchorMax = engine::Vector2(0.5f, 0.5f);
    rect->SetAnchoredPosition(point);
    // Zero depth puts the copy in its parent's plane, whatever depth it had from an earlier use.
    const engine::Vector3 local = copy.transform().localPosition();
    copy.transform().SetLocalPosition(engine::Vector3(local.x, local.y, 0));
}

}  // namespace

void EffectManager::Awake() {
    instance = this;
}

// The first frame after a scene load: the copies the pool knew went with the old scene.
void EffectManager::Start() {
    SCR_Pool::Flush();
}

void EffectManager::OnDestroy() {
    // A newer manager may already have taken the slot in its Awake; it is then left in place.
    if (instance == this) instance = nullptr;
}

const std::vector<engine::MeshPart>* EffectManager::ProductParticleLook(int idProduct) const {
    if (idProduct < 0 || idProduct >= static_cast<int>(productParticleLooks.size())) return nullptr;
    const auto& look = productParticleLooks[static_cast<size_t>(idProduct)];
    // An empty look counts as none, so callers have a single null test for both an unknown id and
    // a product without a look.
    return look.empty() ? nullptr : &look;
}

void EffectManager::HideLater(engine::GameObject& copy, double seconds) {
    // The newest call for a copy wins, because a timer acts only while its serial is the current
    // one. If a copy shown for 3 seconds is switched off and handed out again after 2, the first
    // timer finds a newer serial at 3 and does nothing, and the copy stays until 5.
    const uint64_t serial = ++nextSerial_;
    spawnSerial_[&copy] = serial;
    engine::GameObject* target = &copy;
    std::weak_ptr<void> life = copy.lifeToken();
    // Owned by the manager: destroying the manager cancels it.
    engine::Timers::After(gameObject(), seconds, [this, target, life, serial] {
        // The raw pointer can't tell whether the copy still exists, so the life token is tested
        // before it is used.
        if (life.expired()) return;
        auto it = spawnSerial_.find(target);
        if (it == spawnSerial_.end() || it->second != serial) return;
        spawnSerial_.erase(it);
        target->SetActive(false);
    });
}

void EffectManager::SetHudTargets(HudTargets targets) {
    Targets() = std::move(targets);
}

void EffectManager::ClearHudTargets(const void* owner) {
    // Only the owner can clear its targets: a HUD that goes late does not wipe those of the HUD
    // that replaced it.
    if (Targets().owner == owner) Targets() = HudTargets{};
}

// Takes the first that exists of the manager's own layer, the HUD's layer and the canvas; the
// manager's own transform comes last, so there is always a parent to return.
engine::Transform& EffectManager::UiParent() const {
    if (uiLayer != nullptr) return *uiLayer;
    if (const HudTargets* hud = Hud(); hud != nullptr && hud->layer != nullptr) return *hud->layer;
    if (engine::Canvas* canvas = HudCanvas()) return canvas->transform();
    return transform();
}

engine::Vector2 EffectManager::CanvasPoint(const engine::Vector3& world) const {
    engine::Canvas* canvas = HudCanvas();
    if (canvas == nullptr) return engine::Vector2(0, 0);
    return engine::WorldToCanvasPoint(*canvas, world);
}

void EffectManager::FlyIconTo(engine::GameObject& copy, const engine::Vector3& worldFrom,
                              engine::Transform* target) {
    // The parent is set before CentreOn, whose position counts from the middle of that parent.
    copy.transform().SetParent(&UiParent(), false);
    copy.transform().SetAsLastSibling();
    CentreOn(copy, CanvasPoint(worldFrom));
    ItemFlyOnUI* fly = copy.GetComponent<ItemFlyOnUI>();
    if (fly == nullptr) return;
    if (target == nullptr) {
        // Nowhere to fly: land at once.
        fly->Fly(copy.transform());
        return;
    }
    fly->Fly(*target);
}

void EffectManager::SpawnFxProduct(int idProduct, engine::Transform& target) {
    const engine::Vector3 pos = target.position();
    if (fxProduct != nullptr) {
        engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxProduct);
        copy.transform().SetParent(&transform(), false);
        // The world position is set after the parent, since changing the parent with false keeps
        // the local values and would move the copy.
        copy.transform().SetPosition(pos);
        if (ParticleFlyUI* pop = copy.GetComponent<ParticleFlyUI>()) pop->SetInfoProduct(idProduct);
    }
    SpawnFxExpOnUI(pos);
    SpawnFxTxtCount(pos);
}

void EffectManager::SpawnFxProductOnUI(engine::Vector3 pos, int idProduct) {
    const HudTargets* hud = Hud();
    // Stays null when the HUD gives no store; FlyIconTo then lands the icon where it appears.
    engine::Transform* store = nullptr;
    if (hud != nullptr && hud->store != nullptr) {
        store = &hud->store->transform();
        if (hud->showStore) hud->showStore();
    }
    if (fxProductOnUi != nullptr) {
        engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxProductOnUi);
        if (engine::Image* image = copy.GetComponent<engine::Image>()) {
            // An id outside the product list leaves the copy with the sprite it already had.
            if (DataManager::instance != nullptr && idProduct >= 0 &&
                idProduct <
                    static_cast<int>(DataManager::instance->dataProduct.listProduct.size())) {
                image->sprite =
                    DataManager::instance->dataProduct.listProduct[static_cast<size_t>(idProduct)]
                        .icon.name;
                // A reused copy may still have the size of another product's sprite.
                image->SetNativeSize();
            }
        }
        FlyIconTo(copy, pos, store);
    }
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Pop);
}

void EffectManager::SpawnFxExpOnUI(engine::Vector3 pos) {
    if (fxExpOnUi == nullptr) return;
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxExpOnUi);
    engine::RectTransform* counter = CounterOf(1);
    FlyIconTo(copy, pos, counter != nullptr ? &counter->transform() : nullptr);
}

void EffectManager::SpawnFxTxtCount(engine::Vector3 pos) {
    if (fxtxtCount == nullptr) return;
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxtxtCount);
    copy.transform().SetParent(&transform(), false);
    copy.transform().SetPosition(pos + engine::Vector3(0, 5, 0));
    if (FxTxtCountFly* count = copy.GetComponent<FxTxtCountFly>()) count->SetTotal(1);
}

void EffectManager::SpawnGold(engine::Vector3 posStart, engine::Vector3 posEnd, float timeMove) {
    if (fxGold == nullptr) return;
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxGold);
    copy.transform().SetParent(&transform(), false);
    copy.transform().SetPosition(posStart);
    engine::GameObject* coin = &copy;
    // The coin makes a single jump and is switched off on landing, after timeMove seconds.
    engine::DOJump(copy.transform(), posEnd, 3.0f, 1, timeMove).OnComplete([coin] {
        coin->SetActive(false);
    });
}

void EffectManager::SpawnIncomeUI(int type, int _total) {
    // Type 0 is gold and 1 is experience; every other value uses the gem stream, and the counter
    // looked up below is reduced to 2 in the same way.
    engine::GameObject* stream = type == 0 ? goldFxUI : type == 1 ? expFxUI : gemFxUI;
    if (stream == nullptr) return;
    if (!stream->activeSelf()) stream->SetActive(true);
    if (ParticleLockAt* lock = stream->GetComponent<ParticleLockAt>()) {
        // The streams may be built before the HUD: aim them at its counters on first use.
        if (lock->target == nullptr) {
            if (engine::RectTransform* counter = CounterOf(type == 0 || type == 1 ? type : 2)) {
                lock->SetTarget(&counter->transform());
            }
        }
        // An income of 5000 is passed on as 200, so a large reward can't flood the stream; smaller
        // amounts pass unchanged.
        lock->Emit(std::min(_total, kMaxIncomeRate));
    }
}

int EffectManager::FreeLabelRow(engine::GameObject& label) {
    const double now = engine::Runtime::Current().time();
    // Gives up the rows of labels that are destroyed, handed out again, hidden or past their time.
    // The life token comes first in the test, because activeSelf reads through the label pointer.
    std::erase_if(rising_, [&](const RisingLabel& r) {
        return r.life.expired() || r.label == &label || !r.label->activeSelf() || r.until <= now;
    });
    int row = 0;
    // Finds the lowest free row: with 0 and 2 taken, the label gets 1. The search stops at row 3
    // whether or not that is free, so further labels share it.
    while (row < kLabelRows - 1 &&
           std::any_of(rising_.begin(), rising_.end(),
                       [row](const RisingLabel& r) { return r.row == row; }))
        ++row;
    // Row 0 is held for 0.5 + 0.4 = 0.9 seconds from now, row 1 for 0.85 + 0.4 = 1.25.
    rising_.push_back({&label, label.lifeToken(), now + FlightDelay(row) + kRowClear, row});
    return row;
}

void EffectManager::SpawnIncomeTextUI(int type, double _total) {
    if (fxRewardUI == nullptr) return;
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*fxRewardUI);
    engine::Canvas* canvas = HudCanvas();
    // Differs from UiParent in passing over the HUD's own layer.
    engine::Transform* parent = uiLayer != nullptr  ? uiLayer
                                : canvas != nullptr ? &canvas->transform()
                                                    : &transform();
    copy.transform().SetParent(parent, false);
    copy.transform().SetAsLastSibling();
    // Labels of one moment (a mission's gold and gems, two sales) stack downwards.
    const int row = FreeLabelRow(copy);
    // Row 2 starts 2 * 115 = 230 below the middle of the parent.
    CentreOn(copy, engine::Vector2(0, -kLabelRowStep * static_cast<float>(row)));
    engine::Transform& t = copy.transform();
    // The first child carries the amount and the second the icon; if a child or its component is
    // missing, that part is skipped.
    if (t.childCount() > 0) {
        if (auto* label = t.GetChild(0)->gameObject().GetComponent<engine::Text>()) {
            label->text = "+" + CurrencyManager::Convert(_total);
        }
    }
    if (t.childCount() > 1 && type >= 0 && type < static_cast<int>(icon.size())) {
        if (auto* image = t.GetChild(1)->gameObject().GetComponent<engine::Image>()) {
            image->sprite = icon[static_cast<size_t>(type)];
        }
    }
    // A copy handed out again must not finish the flight of its previous showing.
    engine::KillTweens(copy);
    // Set after the old tweens are killed, or one of them could overwrite it. The label is full
    // size after 0.3 seconds, before the earliest flight leaves at 0.5.
    t.SetLocalScale(engine::Vector3(0, 0, 0));
    engine::DOScale(t, 1.0f, 0.3f);

    engine::RectTransform* counter = CounterOf(type);
    if (counter == nullptr) return;
    engine::Transform* bump = &counter->transform();
    // The HUD may be destroyed while the label is in the air, so the callbacks test this token
    // before they touch the counter.
    std::weak_ptr<void> bumpLife = counter->gameObject().lifeToken();
    engine::GameObject* label = &copy;
    // The end point is worked out now, at the spawn; a counter that moves later is not followed.
    engine::DOMove(t, InsideParent(t, bump->position()), 1.0f)
        .SetDelay(static_cast<float>(FlightDelay(row)))
        .SetEase(engine::Ease::Linear)
        .OnComplete([label, bump, bumpLife] {
            label->SetActive(false);
            if (bumpLife.expired()) return;
            // Both scales are absolute, so bumps from labels that land close together don't add
            // up.
            engine::DOScale(*bump, 1.1f, 0.1f).OnComplete([bump, bumpLife] {
                if (!bumpLife.expired()) engine::DOScale(*bump, 1.0f, 0.1f);
            });
        });
}

void EffectManager::SpawnFx(int id, engine::Vector3 pos, engine::Transform* parent) {
    if (id < 0 || id >= static_cast<int>(listFx.size()) ||
        listFx[static_cast<size_t>(id)] == nullptr) {
        return;
    }
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*listFx[static_cast<size_t>(id)]);
    // The parent only decides what the copy hangs under; pos is a world point either way.
    copy.transform().SetParent(parent != nullptr ? parent : &transform(), false);
    copy.transform().SetPosition(pos);
    HideLater(copy, 3.0);
}

void EffectManager::SpawnFxAnimalFeed(int idFood, engine::Vector3 pos, int count) {
    // The feed effect is slot 1 of listFx, so the list needs at least two entries before it can be
    // indexed.
    if (listFx.size() < 2 || listFx[1] == nullptr) return;
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*listFx[1]);
    copy.transform().SetParent(&transform(), false);
    copy.transform().SetPosition(pos);
    if (auto* ps = copy.GetComponent<engine::ParticleSystem>()) {
        // A reused copy may still be running, so it is stopped before its settings change. With
        // the steady rate at 0, the particles come from the one burst at time 0; a negative count
        // gives an empty burst.
        ps->Stop(true);
        ps->emissionRate = 0;
        ps->bursts = {engine::ParticleBurst{0.0f, std::max(0, count)}};
        // A food without a look leaves the copy's current mesh in place.
        if (const auto* look = ProductParticleLook(idFood)) ps->particleMesh = *look;
        ps->Play();
    }
    HideLater(copy, 5.0);
}

}  // namespace kestra
