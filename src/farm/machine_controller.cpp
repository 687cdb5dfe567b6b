/*
 * Takes a slot from free to paid, running, finished and free again. A produce press takes the
 * materials and either starts the slot or leaves it waiting; when the countdown ends, RunSlot's
 * completion callback marks the slot for harvest, places its model and lets AutoProduce pick the
 * next one. RunSlot sets isProducing and runningSlot_ together, whichever path starts the slot.
 * Time spent away goes through SpendTimeAway, both at load and in TakeTimeAway, and both then call
 * SpawnFinishedProducts, because SpendTimeAway changes states but places no models.
 */
#include "farm/machine_controller.h"

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/anim/animator.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/ui/image.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"

namespace kestra {

namespace {

constexpr const char* kPlayerTag = "MainPlayer";
// Shared by SavedTimeKey, the tick that writes the countdown and the load that reads it; the three
// must keep using the same key.
constexpr const char* kTimeCooldown = "TimeCooldown";
constexpr int kMissionProduce = 4;
constexpr int kMissionHarvest = 5;
// Before this mission every production is a short demonstration.
constexpr int kMissionFullTime = 5;
// Shortens the countdown, not the product's own time: for a 60 s product the bar is still measured
// against 60 and starts near (60 - 2) / 60, almost full.
constexpr float kTutorialProduceTime = 2.0f;

// The key carries the slot's index, so reordering listProduce in the scene would hand saved states
// to other slots.
std::string StatusKey(int slot) {
    return "statusProduct" + IntKeyText(slot);
}

}  // namespace

const char* MachineController::SavedTimeKey() const {
    return kTimeCooldown;
}

void MachineController::Start() {
    // The exit time is taken now: the saved slots have stood still since then, also during the
    // wait below.
    ClockIn();
    // The panel must not open before the saved slots are in place.
    if (collider != nullptr) collider->SetEnabled(false);
    dataManager = DataManager::instance;
    // Until this fires the slots still hold their scene values. A pause or quit brings the load
    // forward through LoadNowIfWaiting.
    loadTimer_ = engine::Timers::After(gameObject(), 1.5, [this] { LoadSaveGame(); });
}

void MachineController::LoadNowIfWaiting() {
    if (!loadTimer_.IsActive()) return;
    // Disposed before loading, so the timer cannot run a second load that would spend the same
    // time away twice.
    loadTimer_.Dispose();
    LoadSaveGame();
}

void MachineController::OnApplicationPause(bool paused) {
    // The pending load has to come before the base handler; a resume goes straight to the base.
    if (paused) LoadNowIfWaiting();
    BaseFarm::OnApplicationPause(paused);
}

void MachineController::OnApplicationQuit() {
    LoadNowIfWaiting();
}

void MachineController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    MessageUIMachine m;
    m.machine = this;
    Observer::Post<EventID::OnShowUIMachine>(m);
}

// Guards the entry points that take a slot number from outside. SetSlotStatus indexes without a
// check, so its callers must pass a number already known to be in range.
bool MachineController::ValidSlot(int idProduce) const {
    if (idProduce >= 0 && idProduce < SlotCount()) return true;
    engine::Debug::Log("MachineController " + gameObject().name() + ": no slot " +
                       std::to_string(idProduce));
    return false;
}

// An unknown product or absent data gives 0, which the bar in RunSlot shows as full instead of
// dividing by it.
float MachineController::TimeProduce(int idProduct) const {
    const DataManager* dm = dataManager != nullptr ? dataManager : DataManager::instance;
    if (dm == nullptr || idProduct < 0 ||
        idProduct >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return 0.0f;
    return dm->dataProduct.listProduct[static_cast<size_t>(idProduct)].timeProduce;
}

// Changes memory and save in one step, so the two cannot drift apart. The texts in
// kStatusMachineNames are the save format: renaming one makes older saves unreadable for that
// state.
void MachineController::SetSlotStatus(int i, StatusMachine s) {
    listProduce[static_cast<size_t>(i)].status = s;
    SaveFollowPosition(StatusKey(i), std::string(EnumToName(kStatusMachineNames, s)));
}

// Works in two passes, first checking every material and then taking them, so a shortage found
// late in the list leaves the stock untouched.
void MachineController::GetMaterialAndProduce(int idProduce) {
    if (!ValidSlot(idProduce)) return;
    ListProduce& slot = listProduce[static_cast<size_t>(idProduce)];
    // A slot already paid for (the row's second press before its refresh) takes nothing more.
    if (!ActsFrom(slot.status, StatusMachine::none, kStatusMachineNames, "GetMaterialAndProduce"))
        return;
    // Only the first short material is reported; nothing is consumed until all are there.
    for (const ItemMaterial& m : slot.itemMaterials) {
        const int stored = PlayerPrefSave::GetTotalProduct(m.id);
        if (stored < m.totalNeed) {
            idProductMissing = m.id;
            // With 5 needed and 3 stored, the message asks for 2.
            totalProductMissing = m.totalNeed - stored;
            MessageBuyMoreProduct msg;
            msg.idProduct = idProductMissing;
            msg.count = totalProductMissing;
            Observer::Post<EventID::OnBuyMoreProduct>(msg);
            return;
        }
    }
    // The materials taken and the slot that runs on them reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    for (const ItemMaterial& m : slot.itemMaterials) {
        if (UIController::instance != nullptr)
            UIController::instance->ChangeProduct(m.id, -m.totalNeed);
    }
    // A paid slot starts at once on an idle machine; otherwise it waits until AutoProduce reaches
    // it.
    if (!isProducing) {
        StartProduce(idProduce);
    } else {
        SetSlotStatus(idProduce, StatusMachine::wait);
    }
}

// Used for a fresh press and for a queued slot whose turn has come, so a queued slot reports its
// mission progress when it starts, not when it is paid for.
void MachineController::StartProduce(int idProduce) {
    if (!ValidSlot(idProduce)) return;
    PostMission(kMissionProduce);
    const float full = TimeProduce(listProduce[static_cast<size_t>(idProduce)].idProduct);
    const float duration =
        PlayerPrefSave::IdMissionCurrent() < kMissionFullTime ? kTutorialProduceTime : full;
    RunSlot(idProduce, duration, full);
}

// Continues a run that time away has partly used up. It posts no mission and ignores the short
// demonstration time.
void MachineController::StartProduceOffline(int idProduce, float timeRemain) {
    if (!ValidSlot(idProduce)) return;
    RunSlot(idProduce, timeRemain, timeRemain);
}

void MachineController::RunSlot(int i, float duration, float timeShown) {
    isProducing = true;
    runningSlot_ = i;
    SetSlotStatus(i, StatusMachine::inProduce);
    if (objTimer != nullptr) objTimer->SetActive(true);
    if (objFx != nullptr) objFx->SetActive(true);
    if (anim != nullptr) anim->SetTrigger("produce");
    const size_t s = static_cast<size_t>(i);
    // The three callbacks are completion, start and tick. They capture the slot's index rather
    // than a reference, which would dangle if listProduce were ever reallocated.
    StartCountDownTime(
        duration,
        [this, i] {
            if (anim != nullptr) anim->SetTrigger("idle");
            if (objTimer != nullptr) objTimer->SetActive(false);
            if (objFx != nullptr) objFx->SetActive(false);
            SetSlotStatus(i, StatusMachine::harvest);
            SpawnProduct(i);
            // Comes last, after the timer and effect objects are switched off, because a waiting
            // slot started here switches them on again. isProducing stays true in between and is
            // cleared only if nothing waits.
            AutoProduce();
        },
        [this, s, timeShown] { listProduce[s].timeCD = timeShown; },
        [this, s] {
            ListProduce& slot = listProduce[s];
            slot.timeCD = time;
            // Measured against the product's full time, not this run's duration, so a resumed run
            // continues its bar: 15 s left of 60 gives 0.75.
            const float full = TimeProduce(slot.idProduct);
            if (imgTime != nullptr)
                imgTime->SetFillAmount(full > 0.0f ? (full - slot.timeCD) / full : 1.0f);
            // Written on each tick, so a later load knows how much of the running slot was left.
            SaveFollowPosition(kTimeCooldown, time);
        });
}

// Scans from slot 0, so the lowest waiting slot goes first whatever the order of payment: if slot
// 1 finishes while 0 and 2 wait, 0 runs next.
void MachineController::AutoProduce() {
    for (int i = 0; i < SlotCount(); ++i) {
        if (listProduce[static_cast<size_t>(i)].status == StatusMachine::wait) {
            StartProduce(i);
            return;
        }
    }
    isProducing = false;
}

// Does not look for a model already in place; SpawnFinishedProducts filters those out before
// calling. Without a template objProduct stays as it was, and Harvest can still credit a slot that
// has no model.
void MachineController::SpawnProduct(int idProduce) {
    if (!ValidSlot(idProduce)) return;
    ListProduce& slot = listProduce[static_cast<size_t>(idProduce)];
    const DataManager* dm = dataManager != nullptr ? dataManager : DataManager::instance;
    engine::GameObject* templ = nullptr;
    if (dm != nullptr && slot.idProduct >= 0 &&
        slot.idProduct < static_cast<int>(dm->productTemplates.size()))
        templ = dm->productTemplates[static_cast<size_t>(slot.idProduct)];
    if (templ == nullptr) {
        engine::Debug::Log("MachineController " + gameObject().name() + ": no model for product " +
                           std::to_string(slot.idProduct));
        return;
    }
    engine::GameObject& model = SCR_Pool::GetFreeObject(*templ);
    slot.objProduct = &model;
    engine::Transform* anchor = static_cast<size_t>(idProduce) < listPosProduct.size()
                                    ? listPosProduct[static_cast<size_t>(idProduce)]
                                    : nullptr;
    // A slot without an anchor of its own shows its product at the machine's transform.
    model.transform().SetParent(anchor != nullptr ? anchor : &transform(), false);
    model.transform().SetLocalPosition(engine::Vector3(0, 0, 0));
}

// Does not touch the countdown, so a finished slot can be emptied while another one runs.
void MachineController::Harvest(int idProduce) {
    engine::Debug::Log("idProduce" + std::to_string(idProduce));
    if (!ValidSlot(idProduce)) return;
    // The emptied slot and the product collected from it reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    ListProduce& slot = listProduce[static_cast<size_t>(idProduce)];
    // One unit per finished product: a second press finds the slot free again.
    if (!ActsFrom(slot.status, StatusMachine::harvest, kStatusMachineNames, "Harvest")) return;
    if (slot.objProduct != nullptr) {
        // Read before the model is hidden and let go, since the effects start from where it stood.
        const engine::Vector3 pos = slot.objProduct->transform().position();
        if (EffectManager::instance != nullptr) {
            EffectManager::instance->SpawnFxProductOnUI(pos, slot.idProduct);
            EffectManager::instance->SpawnFxExpOnUI(pos);
            EffectManager::instance->SpawnFxTxtCount(pos);
        }
        slot.objProduct->SetActive(false);
        // The hidden model may be handed out again by the pool, so the slot must not keep pointing
        // at it.
        slot.objProduct = nullptr;
    }
    SetSlotStatus(idProduce, StatusMachine::none);
    if (UIController::instance != nullptr) UIController::instance->ChangeProduct(slot.idProduct, 1);
    const DataManager* dm = dataManager != nullptr ? dataManager : DataManager::instance;
    float exp = 0.0f;
    if (dm != nullptr && slot.idProduct >= 0 &&
        slot.idProduct < static_cast<int>(dm->dataProduct.listProduct.size()))
        exp = dm->dataProduct.listProduct[static_cast<size_t>(slot.idProduct)].exp;
    Observer::Post<EventID::OnChangeExp>(exp);
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Sparkle);
    PostMission(kMissionHarvest);
}

void MachineController::UseGem() {
    // Completion then takes the usual path through RunSlot's callback, including the start of the
    // next waiting slot. No gem amount is passed here.
    FinishAtNextTick();
}

// Restores the states first, then settles which single slot owns the saved countdown, spends the
// time away on it and the queue, and finally places the models. The later steps rely on the states
// being complete.
void MachineController::LoadSaveGame() {
    if (collider != nullptr) collider->SetEnabled(true);
    for (int i = 0; i < SlotCount(); ++i) {
        const std::string saved = GetValueStringFollowPosition(StatusKey(i), "");
        // Nothing saved for this slot yet: it keeps the status it has from the scene.
        if (saved.empty()) continue;
        if (auto s = EnumFromName(kStatusMachineNames, saved)) {
            listProduce[static_cast<size_t>(i)].status = *s;
        } else {
            engine::Debug::Log("MachineController " + gameObject().name() + ": saved " +
                               StatusKey(i) + " \"" + saved + "\" is no state; read as none");
            listProduce[static_cast<size_t>(i)].status = StatusMachine::none;
        }
    }

    // The saved countdown belongs to the slot saved as running, wherever it stands in slot
    // order (the player may have queued an earlier slot again behind it). Only a save with
    // no running slot gives it to the first waiting one.
    auto first = [this](StatusMachine s) {
        for (int i = 0; i < SlotCount(); ++i) {
            if (listProduce[static_cast<size_t>(i)].status == s) return i;
        }
        return -1;
    };
    int running = first(StatusMachine::inProduce);
    if (running < 0) running = first(StatusMachine::wait);
    if (running >= 0) {
        // A second slot saved as running has no countdown of its own: it queues again.
        for (int i = 0; i < SlotCount(); ++i) {
            if (i != running &&
                listProduce[static_cast<size_t>(i)].status == StatusMachine::inProduce)
                SetSlotStatus(i, StatusMachine::wait);
        }
        const float cd = GetValueFloatFollowPosition(kTimeCooldown, 0.0f);
        const float full = TimeProduce(listProduce[static_cast<size_t>(running)].idProduct);
        // The result can be ignored on this first load: isProducing is still false unless a slot
        // was started inside.
        SpendTimeAway(running, ResumedSeconds(cd, 0, full), static_cast<float>(OfflineSeconds()));
    }
    SpawnFinishedProducts();
}

// With 10 s left, 100 s away and waiting slots of 30 s and 80 s, the running slot finishes and
// leaves 90, the first waiting slot finishes and leaves 60, and the second starts with 20 s to go.
// On false, clearing isProducing is left to the caller.
bool MachineController::SpendTimeAway(int running, float left, float away) {
    // An exact match starts a run of zero seconds, so the slot finishes through the normal
    // completion callback. The queue below treats a tie the same way.
    if (left >= away) {
        StartProduceOffline(running, left - away);
        return true;
    }
    SetSlotStatus(running, StatusMachine::harvest);
    float remaining = away - left;
    std::vector<int> queue;
    for (int i = 0; i < SlotCount(); ++i) {
        if (listProduce[static_cast<size_t>(i)].status == StatusMachine::wait) queue.push_back(i);
    }
    for (int i : queue) {
        const float t = TimeProduce(listProduce[static_cast<size_t>(i)].idProduct);
        if (t < remaining) {
            SetSlotStatus(i, StatusMachine::harvest);
            remaining -= t;
        } else {
            StartProduceOffline(i, t - remaining);
            return true;
        }
    }
    return false;
}

// Models are not saved, so a slot left unharvested last time needs a new one too. Skipping slots
// that have a model keeps a second one from being stacked on it.
void MachineController::SpawnFinishedProducts() {
    for (int i = 0; i < SlotCount(); ++i) {
        const ListProduce& slot = listProduce[static_cast<size_t>(i)];
        if (slot.status != StatusMachine::harvest || slot.objProduct != nullptr) continue;
        SetSlotStatus(i, StatusMachine::harvest);
        SpawnProduct(i);
    }
}

void MachineController::TakeTimeAway(float seconds) {
    // Before the load has run nothing is producing, so the time is not taken here as well.
    if (!isProducing || !CountdownRunning() || !ValidSlot(runningSlot_)) return;
    // The old countdown must end first, or its callbacks could still act on a slot that
    // SpendTimeAway has already finished.
    CountDownTime.Dispose();
    if (!SpendTimeAway(runningSlot_, time, seconds)) {
        // No completion callback ran for these slots, so the idle state it would have left behind
        // is set here by hand.
        isProducing = false;
        if (anim != nullptr) anim->SetTrigger("idle");
        if (objTimer != nullptr) objTimer->SetActive(false);
        if (objFx != nullptr) objFx->SetActive(false);
    }
    SpawnFinishedProducts();
}

}  // namespace kestra
