/*
 * Runs an animal pen through a cycle of hungry, grow and harvest. Start restores the saved state
 * and ChangeStatusAnimal applies it, updating the animals and writing the state back. The player
 * entering the zone triggers the offers that fit the state, and their callbacks lead into
 * FeedAnimal, HarvestAnimal or the two speed-ups. Feeding starts the countdown inherited from
 * BaseFarm, which calls FeedTick on each tick and OnGrown at the end; harvesting credits the
 * product and returns the pen to hungry. The gem offer shows gemReduce, so that is priced from the
 * time left before the offer is posted.
 */
#include "farm/animal_controller.h"

#include <memory>
#include <string>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "farm/animal_auto_move.h"
#include "host/constant.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"

namespace kestra {

namespace {

constexpr const char* kPlayerTag = "MainPlayer";
constexpr const char* kStatusKey = "statusAnimal";
constexpr const char* kTimeCooldown = "TimeCooldown";
constexpr int kMissionFeed = 2;
constexpr int kMissionCollect = 3;
// From this mission on the animals take their product's real time; before it a short wait.
constexpr int kMissionFullTime = 4;
constexpr float kTutorialGrowTime = 2.0f;
// Products land up to this far from the centre on x and z, a square 5 units wide.
constexpr float kSpread = 2.5f;
constexpr float kFeedOfferDelay = 0.5f;
constexpr float kCollectInterval = 0.1f;

}  // namespace

// Falls back to the shared instance while dataManager is unset. Returns null for an id outside the
// table, so callers must check; the pointer refers into the table itself and is not owned.
const ItemProduct* AnimalController::Product(int id) const {
    const DataManager* dm = dataManager != nullptr ? dataManager : DataManager::instance;
    if (dm == nullptr || id < 0 || id >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return nullptr;
    return &dm->dataProduct.listProduct[static_cast<size_t>(id)];
}

float AnimalController::TimeProduce() const {
    const ItemProduct* p = Product(idProduct);
    return p != nullptr ? p->timeProduce : 0.0f;
}

void AnimalController::PlayProductSound() const {
    if (AudioManager::instance == nullptr) return;
    if (idProduct == kProductMilk) {
        AudioManager::instance->PlayRandomSound({SoundId::MooA, SoundId::MooB, SoundId::MooC});
    } else if (idProduct == kProductEgg) {
        AudioManager::instance->PlaySound(SoundId::Cluck);
    }
}

// Naming a key makes BaseFarm save the time left when a countdown starts or is shortened. It must
// stay the key LoadSaveGame reads and FeedTick writes.
const char* AnimalController::SavedTimeKey() const {
    return kTimeCooldown;
}

void AnimalController::Start() {
    // Must come before LoadSaveGame: it records the exit time from which OfflineSeconds measures
    // the time away.
    ClockIn();
    if (collider != nullptr) collider->SetEnabled(false);
    dataManager = DataManager::instance;
    // Needed before the state is applied, because a restored harvest spawns Quantity models at
    // once. An unknown product keeps the value already in the field.
    if (const ItemProduct* p = Product(idProduct)) Quantity = p->Quantity;
    LoadSaveGame();
    // LoadSaveGame only decides the state; this call gives it its effects, such as the products of
    // a pen that finished while the game was closed.
    ChangeStatusAnimal(status);
    delayTimer_ = engine::Timers::After(gameObject(), 1.5, [this] { Delay(); });
}

void AnimalController::Delay() {
    if (collider != nullptr) collider->SetEnabled(true);
}

void AnimalController::LoadSaveGame() {
    const std::string saved = GetValueStringFollowPosition(kStatusKey, "");
    if (saved.empty()) return;
    if (auto s = EnumFromName(kStatusAnimalNames, saved)) {
        status = *s;
    } else {
        engine::Debug::Log("AnimalController " + gameObject().name() + ": saved " + kStatusKey +
                           " \"" + saved + "\" is no state; read as hungry");
        status = StatusAnimal::hungry;
    }
    if (status != StatusAnimal::grow) return;
    const int offline = OfflineSeconds();
    // With 90 seconds saved and 30 away, 60 remain and the countdown resumes; with 90 or more away
    // the product is ready. A missing value reads as 0 and so counts as finished.
    const float cd = GetValueFloatFollowPosition(kTimeCooldown, 0.0f);
    if (cd <= static_cast<float>(offline)) {
        status = StatusAnimal::harvest;
        return;
    }
    if (objTimer != nullptr) objTimer->SetActive(true);
    if (imgTime != nullptr) imgTime->SetFillAmount(0.0f);
    // The remaining time is capped at the product's full time when that is above zero. Growth that
    // ends after a resume passes false to OnGrown and stays silent.
    StartCountDownTime(
        ResumedSeconds(cd, offline, TimeProduce()), [this] { OnGrown(false); }, {},
        [this] { FeedTick(); });
}

// Entering harvest spawns a fresh set of products, so call it once per growth: a second call would
// drop the list of models still lying in the pen. The timer needs no hiding for hungry, since
// harvest, the state before it, has already hidden it.
void AnimalController::ChangeStatusAnimal(StatusAnimal s) {
    status = s;
    switch (s) {
        case StatusAnimal::harvest:
            for (engine::GameObject* a : listAnimal)
                if (a != nullptr)
                    if (auto* m = a->GetComponent<AnimalAutoMove>()) m->ChangeStatusMove();
            if (objTimer != nullptr) objTimer->SetActive(false);
            SpawnProductObject();
            break;
        case StatusAnimal::grow:
            if (objTimer != nullptr) objTimer->SetActive(true);
            for (engine::GameObject* a : listAnimal)
                if (a != nullptr)
                    if (auto* m = a->GetComponent<AnimalAutoMove>()) m->ChangeStatusMove();
            break;
        case StatusAnimal::hungry:
            for (engine::GameObject* a : listAnimal)
                if (a != nullptr)
                    if (auto* m = a->GetComponent<AnimalAutoMove>()) m->ChangeStatusIdle();
            break;
    }
    // Saved by name, so the enum's numbers may change, but a renamed state would make older saves
    // read as hungry.
    SaveFollowPosition(kStatusKey, std::string(EnumToName(kStatusAnimalNames, s)));
}

void AnimalController::SpawnProductObject() {
    listProductHarvest.clear();
    const DataManager* dm = dataManager != nullptr ? dataManager : DataManager::instance;
    engine::GameObject* templ = nullptr;
    if (dm != nullptr && idProduct >= 0 &&
        idProduct < static_cast<int>(dm->productTemplates.size()))
        templ = dm->productTemplates[static_cast<size_t>(idProduct)];
    if (templ == nullptr) {
        engine::Debug::Log("AnimalController " + gameObject().name() + ": no model for product " +
                           std::to_string(idProduct));
        // The pen still counts as ready without models: HarvestAnimal credits Quantity, not the
        // length of this list.
        return;
    }
    for (int i = 0; i < Quantity; ++i) {
        engine::GameObject& model = SCR_Pool::GetFreeObject(*templ);
        model.transform().SetParent(posProduct != nullptr ? posProduct : &transform(), false);
        listProductHarvest.push_back(&model);
        // Set after the parenting, so the offset is relative to the new parent and replaces
        // whatever position the pooled model had.
        model.transform().SetLocalPosition(
            engine::Vector3(engine::Random::Range(-kSpread, kSpread), 0.0f,
                            engine::Random::Range(-kSpread, kSpread)));
    }
}

void AnimalController::PostAction(const MessageUIAction& m) {
    Observer::Post<EventID::OnShowUIAction>(m);
}

void AnimalController::PostClose() {
    PostAction(MessageUIAction{});
}

void AnimalController::PostFeedOffer() {
    MessageUIAction m;
    m.isShow = true;
    m.isShowOne = true;
    m.actionPlayer = AllActionPlayer::AnimalEat;
    if (const ItemProduct* food = Product(idFood)) m.icon = food->icon;
    m.count = foodNeed;
    m.idProduct = idFood;
    // The message can outlive the pen, so the callback is tied to the life of this object instead
    // of holding a bare this.
    m.action = engine::WhileAlive(gameObject(), [this] { FeedAnimal(); });
    PostAction(m);
}

void AnimalController::PostCollectOffer() {
    MessageUIAction m;
    m.isShow = true;
    m.isShowOne = true;
    m.actionPlayer = AllActionPlayer::AnimalHarvest;
    m.icon = iconHarvest;
    m.action = engine::WhileAlive(gameObject(), [this] { HarvestAnimal(); });
    PostAction(m);
}

void AnimalController::PostSpeedUpOffers() {
    MessageUIAction ads;
    ads.isShow = true;
    ads.isShowOne = false;
    ads.actionPlayer = AllActionPlayer::ReduceTimeAnimalAds;
    ads.icon = iconHarvest;
    ads.action = engine::WhileAlive(gameObject(), [this] { ReduceTimeByAds(); });
    PostAction(ads);

    MessageUIAction gem;
    gem.isShow = true;
    gem.isShowOne = false;
    gem.actionPlayer = AllActionPlayer::ReduceTimeAnimalGem;
    gem.count = gemReduce;
    gem.icon = iconHarvest;
    gem.action = engine::WhileAlive(gameObject(), [this] { ReduceTimeAnimalByGem(); });
    PostAction(gem);
}

void AnimalController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    PlayProductSound();
    playerOnField = true;
    switch (status) {
        case StatusAnimal::hungry:
            PostFeedOffer();
            break;
        case StatusAnimal::grow:
            // One gem per full minute left, at least 1 and at most 1000: 150 seconds cost 2 gems,
            // 40 seconds cost 1. The price then stays fixed until the player enters again.
            gemReduce = GemPrice(time);
            // The feeding mission already offered the speed-ups right after the feeding.
            if (PlayerPrefSave::IdMissionCurrent() == kMissionFeed) break;
            PostSpeedUpOffers();
            break;
        case StatusAnimal::harvest:
            PostCollectOffer();
            break;
    }
}

void AnimalController::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    playerOnField = false;
    PostClose();
}

void AnimalController::FeedAnimal() {
    // A purchase's retry can arrive after the pen was fed another way; feeding twice would
    // take the feed again and throw away a running countdown or the products lying there.
    if (!ActsFrom(status, StatusAnimal::hungry, kStatusAnimalNames, "FeedAnimal")) return;
    // Nothing is taken when the stock is short. The purchase's callback runs this method from the
    // top, so the state and the stock are both checked again.
    if (PlayerPrefSave::GetTotalProduct(idFood) < foodNeed) {
        MessageBuyMoreProduct m;
        m.idProduct = idFood;
        m.count = foodNeed;
        m.actionBuyComplete = engine::WhileAlive(gameObject(), [this] { FeedAnimal(); });
        Observer::Post<EventID::OnBuyMoreProduct>(m);
        return;
    }
    PostMission(kMissionFeed);
    PlayerPrefSave::ChangeTotalProduct(idFood, -foodNeed);
    if (imgTime != nullptr) imgTime->SetFillAmount(0.0f);
    ChangeStatusAnimal(StatusAnimal::grow);
    // Mission 3 waits 2 seconds, mission 4 and later the product's own time. A product missing
    // from the table gives 0, which completes on the first tick.
    const float duration =
        PlayerPrefSave::IdMissionCurrent() >= kMissionFullTime ? TimeProduce() : kTutorialGrowTime;
    StartCountDownTime(
        duration, [this] { OnGrown(true); }, {}, [this] { FeedTick(); });
    PostClose();
    // Priced only after StartCountDownTime has set the new time; before it, the leftover 0 of a
    // finished countdown would give the minimum of 1 gem. The close comes first so that it does
    // not take away the speed-up offers posted next.
    gemReduce = GemPrice(time);
    if (PlayerPrefSave::IdMissionCurrent() == kMissionFeed) PostSpeedUpOffers();
    PlayProductSound();
    if (EffectManager::instance != nullptr)
        EffectManager::instance->SpawnFxAnimalFeed(
            idFood, transform().position() + engine::Vector3(0, 5, 0), foodNeed);
}

// Runs inside each tick after the time has dropped and before completion is checked, so the save
// holds the time actually left.
void AnimalController::FeedTick() {
    SaveFollowPosition(kTimeCooldown, time);
    if (imgTime == nullptr) return;
    const float full = TimeProduce();
    // With a full time of 60 and 45 left the bar heads for 0.25. The tween lasts one second, the
    // length of a tick, so the bar moves steadily instead of jumping.
    const float to = full > 0.0f ? (full - time) / full : 1.0f;
    // The tween's callbacks hold the image itself and not this, so they depend only on the object
    // that owns the tween.
    engine::Image* img = imgTime;
    engine::DOFloat(
        &img->gameObject(), [img] { return img->fillAmount(); },
        [img](float v) { img->SetFillAmount(v); }, to, 1.0f);
}

void AnimalController::OnGrown(bool withSound) {
    ChangeStatusAnimal(StatusAnimal::harvest);
    // A player already standing in the zone causes no new enter event, so the offer has to be
    // posted here.
    if (playerOnField) PostCollectOffer();
    if (withSound) PlayProductSound();
}

void AnimalController::HarvestAnimal() {
    // The products lying in the pen are credited once.
    if (!ActsFrom(status, StatusAnimal::harvest, kStatusAnimalNames, "HarvestAnimal")) return;
    // The products collected and the pen gone hungry reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    if (UIController::instance != nullptr)
        UIController::instance->ChangeProduct(idProduct, Quantity);
    const ItemProduct* p = Product(idProduct);
    Observer::Post<EventID::OnChangeExp>(p != nullptr ? p->exp : 0.0f);
    // Done before the models start to fly, so a second press is refused by the state check above.
    ChangeStatusAnimal(StatusAnimal::hungry);

    // The models fly to the counters one after the other.
    engine::Routine fly;
    // The steps run later and carry their own copies of the product and model, so they do not
    // depend on listProductHarvest, which the next spawn clears.
    const int product = idProduct;
    for (engine::GameObject* model : listProductHarvest) {
        if (model == nullptr) continue;
        // A model may be destroyed before its turn comes. The token shows this without touching
        // the pointer; the mission progress is still posted, one step per model.
        std::weak_ptr<void> life = model->lifeToken();
        fly.Do([model, life, product] {
               PostMission(kMissionCollect);
               if (life.expired()) return;
               const engine::Vector3 pos = model->transform().position();
               if (EffectManager::instance != nullptr) {
                   EffectManager::instance->SpawnFxProductOnUI(pos, product);
                   EffectManager::instance->SpawnFxExpOnUI(pos);
                   EffectManager::instance->SpawnFxTxtCount(pos);
               }
               model->SetActive(false);
           })
            .Wait(kCollectInterval);
    }
    collectRoutine_ = engine::StartRoutine(gameObject(), std::move(fly));

    // The player's presence is checked when the timer fires, so someone who has left by then gets
    // no feed offer.
    feedOfferTimer_ = engine::Timers::After(gameObject(), kFeedOfferDelay, [this] {
        if (playerOnField) PostFeedOffer();
    });
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Pop);
}

// Too few gems leaves everything as it was. The negative amount marks a price, which
// FinishAtNextTick refuses when no countdown runs or at most one second is left, so pressing twice
// before the tick charges once.
void AnimalController::ReduceTimeAnimalByGem() {
    if (PlayerPrefSave::Gem() < static_cast<double>(gemReduce)) return;
    FinishAtNextTick(-static_cast<double>(gemReduce));
}

void AnimalController::ReduceTimeByAds() {
    if (Constant::instance == nullptr) return;
    // The reward arrives through a callback that may come after the pen is gone, hence the tie to
    // its life.
    Constant::instance->openVideo(engine::WhileAlive(
        gameObject(), [this] { FinishAtNextTick(10.0 * static_cast<double>(gemReduce)); }));
}

}  // namespace kestra
