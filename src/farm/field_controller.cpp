/*
 * Runs one crop field through the cycle free, growing, ripe and back to free. ChangeItemOnField is
 * where a running field changes state: it sets currentStatus, passes it to the plots and saves it.
 * The farmer's zone posts offers to the action panel, pressing one hands the farmer a tool, and
 * the plots he then walks over call back into CheckChangeStatusGrow, CheckWaterAll or
 * CheckChangeStatusFree. Those three scan the plots and act only once the last one is done. Growth
 * itself is the BaseFarm countdown, whose remaining time is saved at every tick so that
 * LoadSaveGame can resume it or find the crop ripe.
 */
#include "farm/field_controller.h"

#include <utility>

#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "farm/item_on_field.h"
#include "host/constant.h"
#include "presentation/audio_manager.h"
#include "presentation/language_manager.h"
#include "presentation/sound_id.h"
#include "ui/game_manager.h"
#include "ui/noti_manager.h"
#include "world/player_controller.h"

namespace kestra {

namespace {

constexpr const char* kPlayerTag = "MainPlayer";
// Both keys are part of the save format, combined with the field's position. Renaming one makes
// existing fields read as if that value had never been saved.
constexpr const char* kKeyStatusField = "statusField";
constexpr const char* kKeyTimeCooldown = "TimeCooldown";
// Below this mission the farmer is still learning: growth is short and nothing is for sale.
constexpr int kMissionSpeedUps = 2;
constexpr float kTutorialGrowSeconds = 2.0f;

}  // namespace

std::string_view StatusFieldName(StatusField s) {
    return EnumToName(kStatusFieldNames, s);
}

// --- first frame ---------------------------------------------------------------------------------

void FieldController::Start() {
    // Must come before LoadSaveGame, because OfflineSeconds counts from the exit time that ClockIn
    // reads.
    ClockIn();
    if (dataManager == nullptr) dataManager = DataManager::instance;
    if (objTimer != nullptr) objTimer->SetActive(false);
    // Plots load before the field is applied: a ripe field shows a grown crop only where onTree is
    // set, so the flags have to be in place by then.
    for (ItemOnField* item : ListItemOnField) {
        if (item == nullptr) continue;
        item->fieldController = this;
        item->LoadSaveGame();
    }
    LoadSaveGame();
    // Applied even when the loaded state is the old one, since this call shows the crop models. It
    // also writes the state back, so a crop that ripened while the game was closed is saved as
    // ripe.
    ChangeItemOnField(currentStatus);
}

// Only reads the state and, if needed, restarts the countdown; Start passes the result to the
// plots afterwards. Without a save, currentStatus keeps its scene value unless the field is a
// tutorial one.
void FieldController::LoadSaveGame() {
    const std::string saved = GetValueStringFollowPosition(kKeyStatusField, "");
    if (saved.empty()) {
        if (isTut) currentStatus = StatusField::havest;
        return;
    }
    if (auto parsed = EnumFromName(kStatusFieldNames, saved)) {
        currentStatus = *parsed;
    } else {
        engine::Debug::Log("FieldController: unreadable statusField \"" + saved + "\" at " +
                           KeyFollowPosition(kKeyStatusField) + ", read as free");
        currentStatus = StatusField::free;
    }
    if (currentStatus != StatusField::growing) return;

    const int offline = OfflineSeconds();
    const float left = GetValueFloatFollowPosition(kKeyTimeCooldown, 0.0f);
    // With 30 seconds saved, 45 or exactly 30 seconds away means ripe, while 10 away leaves a
    // countdown to resume. A missing time reads as 0 and therefore also counts as ripe.
    if (left <= static_cast<float>(offline)) {
        currentStatus = StatusField::havest;
        return;
    }
    if (objTimer != nullptr) objTimer->SetActive(true);
    if (imgTime != nullptr) imgTime->SetFillAmount(0.0f);
    StartCountDownTime(
        ResumedSeconds(left, offline, Product().timeProduce), [this] { ResumeComplete(); }, {},
        [this] { ResumeTick(); });
}

const char* FieldController::SavedTimeKey() const {
    return kKeyTimeCooldown;
}

// --- states --------------------------------------------------------------------------------------

void FieldController::ChangeItemOnField(StatusField s) {
    // The state is set before the plots are told and saved after them, so a plot that looks at its
    // field during the loop sees the new state.
    currentStatus = s;
    for (ItemOnField* item : ListItemOnField) {
        if (item != nullptr) item->StatusItemOnField(s);
    }
    SaveStatus();
}

void FieldController::SaveStatus() {
    SaveFollowPosition(kKeyStatusField, StatusFieldName(currentStatus));
}

// Called by the seed offer and by each plot as it is sown. It returns until the last plot holds a
// crop, and that call starts the growth. Null entries in the list are skipped and do not hold it
// back.
void FieldController::CheckChangeStatusGrow() {
    // Growth starts from a free field only: a repeated call must not restart a running one.
    if (currentStatus != StatusField::free) return;
    for (ItemOnField* item : ListItemOnField) {
        if (item != nullptr && !item->onTree) return;
    }
    const bool speedUps = PlayerPrefSave::IdMissionCurrent() >= kMissionSpeedUps;
    const float duration = speedUps ? Product().timeProduce : kTutorialGrowSeconds;
    // The price is set before the offers go out because PostGemOffer copies it. A growth of 150
    // seconds costs 2 gems, and one under a minute costs 1.
    gemReduce = GemPrice(duration);
    PostClose();
    if (speedUps) {
        PostGemOffer();
        PostAdsOffer();
    }
    ChangeItemOnField(StatusField::growing);
    if (playerOnField) PostAnimPlayer(StatusPlayer::free);
    if (objTimer != nullptr) objTimer->SetActive(true);
    if (imgTime != nullptr) imgTime->SetFillAmount(0.0f);
    StartCountDownTime(
        duration, [this] { GrowComplete(); }, {}, [this] { GrowTick(); });
}

void FieldController::GrowTick() {
    TweenTimerFill();
    SaveTimeLeft();
}

void FieldController::ResumeTick() {
    SaveTimeLeft();
    TweenTimerFill();
}

// With 240 seconds left and the watering paid for, 1 is saved instead of 240, so a restart before
// the plots are watered still gives the player what the gems bought. From the last second on, the
// real time is saved.
void FieldController::SaveTimeLeft() {
    SaveFollowPosition(kKeyTimeCooldown, paidWater_ && time > 1.0f ? 1.0f : time);
}

void FieldController::TweenTimerFill() {
    if (imgTime == nullptr) return;
    // The display always measures against the crop's full time, also for the short first growth.
    const float full = Product().timeProduce;
    // The image fills up as the crop grows: with a full time of 60 and 45 seconds left the target
    // is 0.25. A product without a duration shows as full instead of dividing by zero. The tween
    // lasts one second, the length of a tick, so the fill moves without pausing between ticks.
    const float target = full > 0.0f ? (full - time) / full : 1.0f;
    engine::Image* img = imgTime;
    engine::DOFloat(
        &img->gameObject(), [img] { return img->fillAmount(); },
        [img](float v) { img->SetFillAmount(v); }, target, 1.0f);
}

// End of a growth started in this session. A farmer standing in the zone gets the harvest offer
// and has to press it, unlike in ResumeComplete.
void FieldController::GrowComplete() {
    paidWater_ = false;
    if (objTimer != nullptr) objTimer->SetActive(false);
    if (currentStatus != StatusField::growing) return;
    ChangeItemOnField(StatusField::havest);
    if (playerOnField) {
        watering = false;
        PostHarvestOffer();
    }
}

// End of a growth resumed from the save. It goes straight to CheckChangeStatusFree, which hands a
// farmer in the zone the harvest tool without an offer.
void FieldController::ResumeComplete() {
    paidWater_ = false;
    if (objTimer != nullptr) objTimer->SetActive(false);
    if (currentStatus != StatusField::growing) return;
    ChangeItemOnField(StatusField::havest);
    CheckChangeStatusFree();
}

// While any plot still holds a crop this only keeps the harvest tool in the farmer's hand. The
// call that finds every plot empty puts the tool away, offers seed and frees the field.
void FieldController::CheckChangeStatusFree() {
    if (playerOnField) {
        PostAnimPlayer(StatusPlayer::thuhoach);
        watering = false;
    }
    for (ItemOnField* item : ListItemOnField) {
        if (item != nullptr && item->onTree) return;
    }
    if (playerOnField) {
        PostAnimPlayer(StatusPlayer::free);
        PostSeedOffer();
    }
    ChangeItemOnField(StatusField::free);
}

// Each plot calls this after marking itself watered. Once none is left dry, the remaining time
// drops to one second, so 240 seconds left become 1 and the next tick reaches 0 and runs the
// normal completion.
void FieldController::CheckWaterAll() {
    for (ItemOnField* item : ListItemOnField) {
        if (item != nullptr && !item->isWater) return;
    }
    if (playerOnField) PostAnimPlayer(StatusPlayer::free);
    time = 1.0f;
}

// --- speed-ups -----------------------------------------------------------------------------------

void FieldController::UseGemWater() {
    // One payment per growth: a second press finds the watering paid for already.
    if (paidWater_ || currentStatus != StatusField::growing || !CountdownRunning()) {
        engine::Debug::Log("UseGemWater at " + gameObject().name() + " does nothing: " +
                           (paidWater_ ? "the watering is paid for" : "no growth runs"));
        return;
    }
    if (PlayerPrefSave::Gem() >= static_cast<double>(gemReduce)) {
        {
            // The gems paid and the growth they shorten reach the save together.
            engine::StoreBatch together(engine::Services::Store());
            if (UIController::instance != nullptr) UIController::instance->ChangeGem(-gemReduce);
            // Must be set before SaveTimeLeft, which otherwise would save the full remaining time
            // next to the gems already taken.
            paidWater_ = true;
            SaveTimeLeft();
        }
        PostAnimPlayer(StatusPlayer::tuoinuoc);
        // Paying does not shorten the running countdown yet. It lets the plots react to the
        // watering tool, and CheckWaterAll does the shortening.
        watering = true;
        return;
    }
    if (NotiManager::instance != nullptr) {
        const std::string text =
            LanguageManager::instance != nullptr
                ? LanguageManager::instance->GetValueLanguage(kTextNotEnoughGems)
                : std::string();
        NotiManager::instance->ShowNoti(text);
    }
}

void FieldController::UseAdsHarvest() {
    if (Constant::instance == nullptr) return;
    // The video needs no watering: its callback ends the countdown directly and passes no gem
    // change.
    Constant::instance->openVideo(engine::WhileAlive(gameObject(), [this] { FinishAtNextTick(); }));
}

// --- the farmer's zone ---------------------------------------------------------------------------

void FieldController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    playerOnField = true;
    if (PlayerController* farmer = Farmer(); farmer != nullptr && farmer->colliderAction != nullptr)
        farmer->colliderAction->SetActive(true);
    switch (currentStatus) {
        case StatusField::free:
            PostSeedOffer();
            break;
        case StatusField::growing:
            if (PlayerPrefSave::IdMissionCurrent() < kMissionSpeedUps) break;
            // Priced afresh from the time left, so a farmer coming back late in the growth pays
            // less than the price set at sowing.
            gemReduce = GemPrice(time);
            PostGemOffer();
            PostAdsOffer();
            break;
        case StatusField::havest:
            PostHarvestOffer();
            break;
    }
}

void FieldController::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    if (PlayerController* farmer = Farmer(); farmer != nullptr && farmer->colliderAction != nullptr)
        farmer->colliderAction->SetActive(false);
    PostAnimPlayer(StatusPlayer::free);
    playerOnField = false;
    PostClose();
    watering = false;
    // Gone before every plot was watered, the farmer has ended the paid watering: the growth
    // runs on, and the save holds its real time again.
    if (paidWater_ && CountdownRunning() && time > 1.0f) {
        // A time above 1 means CheckWaterAll has not finished the job. Once it has, the flag stays
        // set until completion and the save keeps the short time.
        paidWater_ = false;
        SaveTimeLeft();
    }
}

// --- offers --------------------------------------------------------------------------------------

void FieldController::PostClose() const {
    Observer::Post<EventID::OnShowUIAction>(MessageUIAction{});
}

void FieldController::PostSeedOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = true;
    msg.actionPlayer = AllActionPlayer::Seed;
    msg.icon = Product().icon;
    // On a freshly freed field the growth check returns at once, because the plots are still
    // empty. The plot sown last is what starts the growth.
    msg.action = engine::WhileAlive(gameObject(), [this] {
        PostAnimPlayer(StatusPlayer::gieohat);
        CheckChangeStatusGrow();
    });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

// Copies gemReduce into the message, so callers must set it first. UseGemWater later charges the
// same field.
void FieldController::PostGemOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = false;
    msg.actionPlayer = AllActionPlayer::Water;
    msg.count = gemReduce;
    msg.action = engine::WhileAlive(gameObject(), [this] { UseGemWater(); });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

void FieldController::PostAdsOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = false;
    msg.actionPlayer = AllActionPlayer::HarvestAds;
    msg.action = engine::WhileAlive(gameObject(), [this] { UseAdsHarvest(); });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

void FieldController::PostHarvestOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = true;
    msg.actionPlayer = AllActionPlayer::Harvest;
    msg.action = engine::WhileAlive(gameObject(), [this] {
        PostAnimPlayer(StatusPlayer::thuhoach);
        CheckChangeStatusFree();
    });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

// --- shared with the plots -----------------------------------------------------------------------

PlayerController* FieldController::Farmer() {
    if (GameManager::instance == nullptr || GameManager::instance->player == nullptr)
        return nullptr;
    return GameManager::instance->player->gameObject().GetComponent<PlayerController>();
}

StatusPlayer FieldController::FarmerStatus() {
    // Without a farmer the answer is none, which matches no tool, so the plots do no work.
    PlayerController* farmer = Farmer();
    return farmer != nullptr ? farmer->currentStatusPlayer : StatusPlayer::none;
}

const ItemProduct& FieldController::Product() const {
    // Static, so the returned reference stays valid and callers can read the record without a null
    // check. The same record covers missing data and an idProduct outside the list.
    static const ItemProduct kNone{};
    const DataManager* data = dataManager != nullptr ? dataManager : DataManager::instance;
    if (data == nullptr) return kNone;
    const auto& list = data->dataProduct.listProduct;
    if (idProduct < 0 || idProduct >= static_cast<int>(list.size())) return kNone;
    return list[static_cast<size_t>(idProduct)];
}

void FieldController::PostAnimPlayer(StatusPlayer s) const {
    Observer::Post<EventID::OnChangeAnimPlayer>(s);
}

void FieldController::PlayWorkSound() {
    if (AudioManager::instance != nullptr)
        AudioManager::instance->PlayRandomSound(
            {SoundId::RustleA, SoundId::RustleB, SoundId::RustleC});
}

}  // namespace kestra
