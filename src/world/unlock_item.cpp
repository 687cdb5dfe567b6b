/*
 * Keeps a plot's locked and open looks in line with the save and takes payment for it. Start loads
 * the unlocked flag and the price still owed. Entering the zone starts a timer whose ticks move
 * gold into the plot, and leaving stops it. The tick that brings the price below 1 calls Unlock,
 * which saves the flag, swaps the visuals, moves the farmer clear of the building and rebuilds the
 * navigation grid.
 */
#include "world/unlock_item.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/currency_manager.h"
#include "core/data_tables.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/ui/text.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_id.h"
#include "presentation/tree_grow_up.h"
#include "ui/game_manager.h"
#include "world/camera_overview.h"

namespace kestra {

namespace {

engine::GameObject* ChildOf(engine::GameObject* obj, int index) {
    if (obj == nullptr) return nullptr;
    engine::Transform* child = obj->transform().GetChild(index);
    return child != nullptr ? &child->gameObject() : nullptr;
}

void SetText(engine::GameObject* obj, const std::string& text) {
    if (obj == nullptr) return;
    if (auto* label = obj->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

SoundId SoundOf(TypeUnlock type) {
    switch (type) {
        case TypeUnlock::Factory:
            return SoundId::UnlockChimeRise;
        case TypeUnlock::Animal:
            return SoundId::Purchase;
        case TypeUnlock::Field:
        case TypeUnlock::Tree:
            break;
    }
    return SoundId::UnlockChime;
}

// A small gap so the farmer set down beside a wall does not touch it.
constexpr float kClearance = 0.05f;

}  // namespace

bool UnlockItem::IsUnlocked() const {
    return PlayerPrefSave::CheckUnlockItem(gameObject().name());
}

void UnlockItem::OnEnable() {
    listening_.On<EventID::OnLevelUp>(this, &UnlockItem::OnLevelUp);
    listening_.On<EventID::ViewCameraFollowName>(this, &UnlockItem::ViewCameraFollowName);
}

void UnlockItem::OnDisable() {
    listening_.RemoveAll();
}

// The order matters. The tutorial flag is saved before CheckUnlock reads it, the full price goes
// into originPrice before the saved remainder replaces it, and RefreshSign comes last because it
// prints that remainder and may hide the sign CheckUnlock has just shown.
void UnlockItem::Start() {
    const std::string& name = gameObject().name();
    if (isTut) PlayerPrefSave::UnlockItem(name);
    originPrice = static_cast<int32_t>(price);
    if (collider == nullptr) collider = GetComponent<engine::Collider>();
    CheckUnlock();
    price = PlayerPrefSave::GetPrice(name, price);
    RefreshSign();
}

void UnlockItem::CheckUnlock() {
    const bool unlocked = IsUnlocked();
    if (collider != nullptr) collider->SetEnabled(!unlocked);
    if (objLock != nullptr) objLock->SetActive(!unlocked);
    for (engine::GameObject* o : listLockFollow) {
        if (o != nullptr) o->SetActive(!unlocked);
    }
    if (objUnlock != nullptr) objUnlock->SetActive(unlocked);
    for (engine::GameObject* o : listUnlockFollow) {
        if (o != nullptr) o->SetActive(unlocked);
    }
}

void UnlockItem::OnLevelUp() {
    RefreshSign();
}

void UnlockItem::Update(float) {
    if (signLanguage_ != LocalizationManager::Revision()) RefreshSign();
}

// The sign has three states. With levelUnlock 5, level 3 hides it, level 4 shows the required
// level and level 5 shows the price. The last step is skipped on an open plot, since it would
// bring back the sign CheckUnlock has hidden.
void UnlockItem::RefreshSign() {
    // Recorded before the early return, or a plot without a sign would call this again on every
    // frame.
    signLanguage_ = LocalizationManager::Revision();
    if (objLock == nullptr) return;
    const int level = PlayerPrefSave::LevelCurrent();
    engine::GameObject* priceText = ChildOf(objLock, 1);
    engine::GameObject* levelText = ChildOf(objLock, 2);
    if (level < levelUnlock) {
        if (priceText != nullptr) priceText->SetActive(false);
        if (levelText != nullptr) {
            levelText->SetActive(true);
            SetText(levelText,
                    LocalizationManager::Phrase("sign_unlock_level", std::to_string(levelUnlock)));
        }
    } else {
        if (priceText != nullptr) {
            priceText->SetActive(true);
            SetText(priceText, CurrencyManager::Convert(price));
        }
        if (levelText != nullptr) levelText->SetActive(false);
    }
    // Plots two or more levels away stay quiet.
    if (!IsUnlocked()) objLock->SetActive(level >= levelUnlock - 1);
}

void UnlockItem::ViewCameraFollowName(const std::string& name) {
    CameraOverview::ViewTargetIfNamed(name, transform());
}

void UnlockItem::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("MainPlayer")) return;
    if (IsUnlocked() || PlayerPrefSave::LevelCurrent() < levelUnlock) return;
    // The farmer's body and his work collider both carry the tag: one stay pays at one rate.
    disposable.Dispose();
    disposable = engine::Timers::Every(gameObject(), kTickSeconds, [this]() { Tick(); });
}

void UnlockItem::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("MainPlayer")) return;
    isShowReward = false;
    disposable.Dispose();
}

// A tick either moves gold or, when pay is not above 0, posts the reward event once; isShowReward
// blocks repeats until OnTriggerExit clears it. The batch lives to the closing brace, so it spans
// the unlock flag as well.
void UnlockItem::Tick() {
    // The gold paid and the price still owed reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    const double gold = PlayerPrefSave::Gold();
    const float pay = CurrencyManager::ReduceMoney(price, gold);
    if (pay > 0.0f) {
        price -= pay;
        if (UIController::instance != nullptr) UIController::instance->ChangeGold(-pay);
        if (EffectManager::instance != nullptr) {
            const engine::Transform* player =
                GameManager::instance != nullptr ? GameManager::instance->player : nullptr;
            const engine::Vector3 from =
                player != nullptr ? player->position() : transform().position();
            EffectManager::instance->SpawnGold(from, transform().position(), 0.5f);
        }
        if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Coin);
        // A remainder below 1 counts as paid, so a fraction such as 0.4 cannot keep the plot shut.
        if (price < 1.0f && !IsUnlocked()) Unlock();
    } else if (!isShowReward) {
        isShowReward = true;
        Observer::Post<EventID::OnRewardGold>();
    }
    WritePrice();
    PlayerPrefSave::SavePrice(gameObject().name(), price);
}

void UnlockItem::WritePrice() {
    SetText(ChildOf(objLock, 1), CurrencyManager::Convert(price));
}

// Runs inside Tick, which still writes and saves the price after this returns. The flag must be
// saved before CheckUnlock reads it back; the other way round the plot would keep its locked look.
void UnlockItem::Unlock() {
    const std::string& name = gameObject().name();
    if (name == kPlotHenHouse) {
        Observer::Post<EventID::OnUpdateMission>(MessageMission{2, 1});
    } else if (name == kPlotBakery) {
        Observer::Post<EventID::OnUpdateMission>(MessageMission{4, 1});
    }
    PlayerPrefSave::UnlockItem(name);
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundOf(typeUnlock));
    CheckUnlock();
    for (engine::GameObject* o : listLockFollow) {
        if (o != nullptr) o->SetActive(false);
    }
    if (EffectManager::instance != nullptr) {
        if (engine::GameObject* spot = ChildOf(&gameObject(), 1))
            EffectManager::instance->SpawnFx(0, spot->transform().position());
    }
    SetFarmerDownInFront();
    if (objUnlock != nullptr) {
        if (auto* grow = objUnlock->GetComponent<TreeGrowUp>();
            grow != nullptr && grow->isNeedCallFunction)
            grow->ScaleFunction();
    }
    disposable.Dispose();
    // The new building stands where customers and animals used to walk.
    if (engine::NavGrid* grid = engine::NavGrid::Find()) grid->Rebuild();
}

// The farmer pays standing on the plot, so the building that now rises there may rise round
// him: inside its walls, or behind them as the camera looks up the farm (towards +z), he is out
// of sight and out of its zone, and its panel waits until he walks round. He is set down at its
// front instead, inside its zone, where he would stand to use it.
void UnlockItem::SetFarmerDownInFront() {
    if (objUnlock == nullptr || GameManager::instance == nullptr) return;
    engine::Transform* farmer = GameManager::instance->player;
    auto* body = farmer != nullptr
                     ? farmer->gameObject().GetComponent<engine::CharacterController>()
                     : nullptr;
    if (body == nullptr) return;
    const engine::Bounds at = body->bounds();
    if (collider != nullptr && !collider->bounds().Intersects(at)) return;

    // The working object's own zone, and the front of its solid parts that stand over him.
    const engine::Collider* zone = nullptr;
    // The value means nothing until covered is set. Taking the minimum from the start would
    // compare with this 0 and put the front of a building at z 10 at 0.
    float front = 0.0f;
    bool covered = false;
    for (const engine::Collider* c : objUnlock->GetComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger) {
            if (zone == nullptr && &c->gameObject() == objUnlock) zone = c;
            continue;
        }
        const engine::Bounds& solid = c->bounds();
        // A part counts when it overlaps him in x and he is not wholly in front of it. There is no
        // far limit in z, so a part he stands behind counts too.
        const bool across = at.min.x < solid.max.x && at.max.x > solid.min.x;
        if (!across || at.max.z <= solid.min.z) continue;
        front = covered ? std::min(front, solid.min.z) : solid.min.z;
        covered = true;
    }
    if (!covered) return;

    const engine::Vector3 half = at.extents();
    engine::Vector3 to = at.center();
    // His far side ends kClearance before the front: with front 10 and half.z 0.3 the centre goes
    // to 9.65 and his box ends at 9.95.
    to.z = front - half.z - kClearance;
    if (zone != nullptr) {
        const engine::Bounds& area = zone->bounds();
        // The nearer of the front and the zone's far edge sets the limit: a front at 10 and a zone
        // from 8 to 9.5 give 9.15. If his box would stick out on the near side, the zone's centre
        // is used instead.
        to.z = std::min(front, area.max.z) - half.z - kClearance;
        if (to.z - half.z < area.min.z) to.z = area.center().z;
        // std::clamp needs its low bound no higher than its high one, which the width test
        // ensures; a narrower zone gets its centre. A zone from 2 to 4 with half.x 0.3 allows 2.3
        // to 3.7.
        to.x = area.max.x - area.min.x > 2.0f * half.x
                   ? std::clamp(to.x, area.min.x + half.x, area.max.x - half.x)
                   : area.center().x;
    }
    // Moves the transform by a difference, because its position need not be the centre of the
    // bounds. Height is left alone.
    const engine::Vector3 shift(to.x - at.center().x, 0.0f, to.z - at.center().z);
    farmer->SetPosition(farmer->position() + shift);
}

}  // namespace kestra
