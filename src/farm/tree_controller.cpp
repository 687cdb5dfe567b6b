/*
 * Runs a tree's cycle of growing, ripening and being picked, and tells the action panel what the
 * farmer can do. GrowTree starts each growth, fresh or resumed, and its countdown ends in
 * GrowComplete, which shows the fruit. Harvesting is a mode of its own: ActionHarvest opens it,
 * taps seen in Update drop one fruit at a time, and EndHarvest credits them and calls GrowTree
 * again. playerOnField links the two sides, so a change of state while the farmer stands there
 * refreshes the offers without a new trigger event.
 */
#include "farm/tree_controller.h"

#include <memory>
#include <utility>

#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "host/constant.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/language_manager.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"
#include "ui/noti_manager.h"

namespace kestra {

namespace {

constexpr const char* kPlayerTag = "MainPlayer";
constexpr const char* kKeyStatusTree = "statusTree";
// Written by GrowTick, read by LoadSaveGame and returned by SavedTimeKey, so all three stay on one
// key.
constexpr const char* kKeyTimeGrow = "timeGrow";
// Seconds between two fruits leaving for the counters; ten fruits take about one second.
constexpr double kFruitEffectGap = 0.1;

}  // namespace

std::string_view StatusTreeName(StatusTree s) {
    return EnumToName(kStatusTreeNames, s);
}

// --- first frame and growth ------------------------------------------------------------------

const char* TreeController::SavedTimeKey() const {
    return kKeyTimeGrow;
}

void TreeController::Start() {
    // Hidden first, because the load shows the fruit only for a ripe tree and a growing one would
    // otherwise keep it visible.
    ShowFruitOnTree(false);
    if (dataManager == nullptr) dataManager = DataManager::instance;
    LoadSaveGame();
}

// A tree with no saved state begins a full growth. A ripe one gets its fruit back and no
// countdown, while a growing one continues from the last saved tick.
void TreeController::LoadSaveGame() {
    const std::string saved = GetValueStringFollowPosition(kKeyStatusTree, "");
    if (saved.empty()) {
        GrowTree(Product().timeProduce);
        return;
    }
    StatusTree status = StatusTree::growing;
    if (auto parsed = EnumFromName(kStatusTreeNames, saved)) {
        status = *parsed;
    } else {
        engine::Debug::Log("TreeController: unreadable statusTree \"" + saved + "\" at " +
                           KeyFollowPosition(kKeyStatusTree) + ", read as growing");
    }
    if (status == StatusTree::growing) {
        // No time away is taken off: a tree does not grow while the game is closed.
        GrowTree(ResumedSeconds(GetValueFloatFollowPosition(kKeyTimeGrow, 0.0f), 0,
                                Product().timeProduce));
    } else {
        statusTree = StatusTree::havest;
        ShowFruitOnTree(true);
    }
}

// The state is saved as growing before the countdown starts, so a reload from here on resumes
// growth instead of finding ripe fruit.
void TreeController::GrowTree(float timeGrow) {
    statusTree = StatusTree::growing;
    SaveFollowPosition(kKeyStatusTree, StatusTreeName(statusTree));
    if (objTimer != nullptr) objTimer->SetActive(true);
    StartCountDownTime(
        timeGrow, [this] { GrowComplete(); }, {}, [this] { GrowTick(); });
    // The bar starts from where this growth stands, not from the last growth's full bar.
    SetTimerFill();
    // After a harvest the farmer is often still in the zone and no new enter event comes, so the
    // old offer is replaced here. The price is taken after the countdown has started, because it
    // depends on the new time.
    if (playerOnField) {
        PostClose();
        gemReduce = GemPrice(time);
        PostGemOffer();
        PostAdsOffer();
    }
}

void TreeController::GrowTick() {
    SaveFollowPosition(kKeyTimeGrow, time);
    SetTimerFill();
}

// With 100 s in full and 25 s left the bar stands at 0.75. A product without a growing time shows
// a full bar, which also avoids dividing by zero.
void TreeController::SetTimerFill() {
    if (imgTimer == nullptr) return;
    const float full = Product().timeProduce;
    imgTimer->SetFillAmount(full > 0.0f ? (full - time) / full : 1.0f);
}

// A farmer already in the zone gets the harvest offer now; one who arrives later gets it from
// OnTriggerEnter.
void TreeController::GrowComplete() {
    statusTree = StatusTree::havest;
    SaveFollowPosition(kKeyStatusTree, StatusTreeName(statusTree));
    ShowFruitOnTree(true);
    if (objTimer != nullptr) objTimer->SetActive(false);
    if (playerOnField) PostHarvestOffer();
}

// --- speed-ups -------------------------------------------------------------------------------

void TreeController::ReduceTimeByGem() {
    // gemReduce was fixed when the offer was posted and does not follow the countdown, so the
    // price compared here is the one shown. Having exactly that many gems is enough.
    if (PlayerPrefSave::Gem() >= static_cast<double>(gemReduce)) {
        // The price goes along as a negative amount, a change to the gem count.
        FinishAtNextTick(-static_cast<double>(gemReduce));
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

void TreeController::ReduceTimeByAds() {
    if (Constant::instance == nullptr) return;
    // The video may end long after the press, so the callback is bound to the tree's life and does
    // not reach a destroyed one.
    Constant::instance->openVideo(engine::WhileAlive(gameObject(), [this] { FinishAtNextTick(); }));
}

// --- the farmer's zone -----------------------------------------------------------------------

void TreeController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // Remembered beyond this event: GrowTree and GrowComplete read it to decide whether to post
    // offers.
    playerOnField = true;
    if (statusTree == StatusTree::growing) {
        PostClose();
        gemReduce = GemPrice(time);
        PostGemOffer();
        PostAdsOffer();
    } else {
        PostHarvestOffer();
    }
}

void TreeController::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    playerOnField = false;
    // A ripe tree leaves its harvest offer on the panel.
    if (statusTree == StatusTree::growing) PostClose();
}

// --- harvest ---------------------------------------------------------------------------------

void TreeController::ActionHarvest() {
    // The harvest offer outlives the farmer's stay, so it can be pressed again after the tree
    // went back to growing: that must not drop and credit the hidden fruit a second time.
    if (!ActsFrom(statusTree, StatusTree::havest, kStatusTreeNames, "ActionHarvest") ||
        isActionHarvest)
        return;
    // Each harvest starts from the first fruit with an empty list of dropped ones. A second start
    // in the middle would forget the fruit already dropped, which is why the check above also
    // refuses while isActionHarvest is set.
    idHarvest = 0;
    isActionHarvest = true;
    Observer::Post<EventID::OnShowUITree>(true);
    if (CameraView != nullptr) CameraView->SetActive(true);
    fruitTemp.clear();
}

void TreeController::Update(float /*dt*/) {
    if (!isActionHarvest) return;
    engine::Input* input = engine::Input::Find();
    if (input != nullptr && input->GetPointerDown()) Tap();
}

// Each tap shakes the tree, but fruit falls only when more than timeTap seconds have passed since
// the last counted tap. With three fruits, counted taps one to three drop them and the fourth ends
// the harvest.
void TreeController::Tap() {
    if (!isActionHarvest) return;
    Shake();
    const double now = engine::Time::time();
    if (now - timeTemp <= static_cast<double>(timeTap)) return;
    // Moved only by a counted tap, so very fast tapping still drops fruit at the timeTap pace
    // instead of blocking itself.
    timeTemp = now;
    if (idHarvest < static_cast<int>(listFruitOnTree.size())) {
        DropFruit();
    } else {
        EndHarvest();
    }
}

void TreeController::Shake() {
    // Sides alternate, and the range leaves out angles under one degree so that each shake can be
    // seen.
    rd = isLeft ? engine::Random::Range(-5.0f, -1.0f) : engine::Random::Range(1.0f, 5.0f);
    isLeft = !isLeft;
    if (objShake == nullptr) return;
    engine::Transform* shake = objShake;
    engine::DOLocalRotate(*shake, engine::Vector3(0, 0, rd), 0.3f, engine::RotateMode::LocalAxisAdd)
        .OnComplete([shake] {
            // Returns to an absolute zero rather than undoing rd, so tilts added by overlapping
            // taps do not build up.
            engine::DOLocalRotate(*shake, engine::Vector3(0, 0, 0), 0.1f, engine::RotateMode::Fast);
        });
}

// The hanging fruit is hidden, not removed, because the next ripening shows it again; what falls
// is a pooled copy in its place.
void TreeController::DropFruit() {
    engine::GameObject* fruit = listFruitOnTree[static_cast<size_t>(idHarvest)];
    if (fruit != nullptr && prefFruit != nullptr) {
        engine::GameObject& copy = SCR_Pool::GetFreeObject(*prefFruit);
        copy.transform().SetPositionAndRotation(fruit->transform().position(),
                                                fruit->transform().rotation());
        // A copy back from the pool still carries the speed it last fell with.
        if (auto* body = copy.GetComponent<engine::Rigidbody>()) body->velocity = {0, 0, 0};
        fruitTemp.push_back(&copy);
    }
    if (fruit != nullptr) fruit->SetActive(false);
    // Advances even for an empty entry, which uses up a tap but adds nothing to fruitTemp and so
    // nothing to the credit.
    ++idHarvest;
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Pop);
}

void TreeController::EndHarvest() {
    isActionHarvest = false;
    if (CameraView != nullptr) CameraView->SetActive(false);
    // Credited in one go before the fruit flies, so the stock does not depend on the effects
    // finishing: five dropped copies add 5.
    PlayerPrefSave::ChangeTotalProduct(idProduct, static_cast<int>(fruitTemp.size()));
    Observer::Post<EventID::OnChangeProduct>();

    // The dropped fruit flies to the counters one after another; the pool takes each back as
    // it is hidden.
    auto fruits = std::make_shared<std::vector<std::weak_ptr<void>>>();
    // The routine keeps its own list, since the next ActionHarvest clears fruitTemp.
    auto objects = std::make_shared<std::vector<engine::GameObject*>>(fruitTemp);
    for (engine::GameObject* f : fruitTemp)
        fruits->push_back(f->lifeToken());
    engine::Routine routine;
    const int product = idProduct;
    for (size_t i = 0; i < objects->size(); ++i) {
        routine
            .Do([fruits, objects, i, product] {
                // The raw pointer may be used only while its life token holds; a fruit destroyed
                // in the meantime is skipped.
                if ((*fruits)[i].expired()) return;
                engine::GameObject* f = (*objects)[i];
                f->SetActive(false);
                const engine::Vector3 pos = f->transform().position();
                if (EffectManager::instance != nullptr) {
                    EffectManager::instance->SpawnFxProductOnUI(pos, product);
                    EffectManager::instance->SpawnFxExpOnUI(pos);
                    EffectManager::instance->SpawnFxTxtCount(pos);
                }
            })
            .Wait(kFruitEffectGap);
    }
    engine::StartRoutine(gameObject(), std::move(routine));

    Observer::Post<EventID::OnShowUITree>(false);
    Observer::Post<EventID::OnChangeExp>(Product().exp);
    // Until this call the saved state is still the ripe one, so leaving in the middle of a harvest
    // brings back a ripe tree with nothing credited.
    GrowTree(Product().timeProduce);
}

void TreeController::ShowFruitOnTree(bool show) {
    for (engine::GameObject* fruit : listFruitOnTree) {
        if (fruit != nullptr) fruit->SetActive(show);
    }
}

// --- offers ----------------------------------------------------------------------------------

void TreeController::PostClose() const {
    Observer::Post<EventID::OnShowUIAction>(MessageUIAction{});
}

void TreeController::PostHarvestOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = true;
    msg.actionPlayer = AllActionPlayer::HarvestTree;
    // The press can come much later, so the state is checked again in ActionHarvest rather than
    // trusted from the time of posting.
    msg.action = engine::WhileAlive(gameObject(), [this] { ActionHarvest(); });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

// Expects gemReduce to be up to date; both callers compute it from the remaining time just before.
void TreeController::PostGemOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = false;
    msg.actionPlayer = AllActionPlayer::ReduceTimeFruitGem;
    msg.count = gemReduce;
    msg.action = engine::WhileAlive(gameObject(), [this] { ReduceTimeByGem(); });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

void TreeController::PostAdsOffer() {
    MessageUIAction msg;
    msg.isShow = true;
    msg.isShowOne = false;
    msg.actionPlayer = AllActionPlayer::ReduceTimeFruitAds;
    msg.action = engine::WhileAlive(gameObject(), [this] { ReduceTimeByAds(); });
    Observer::Post<EventID::OnShowUIAction>(msg);
}

// Gives a default record when the data or the product is missing, so callers need no check. The
// record is static because a reference to it is returned.
const ItemProduct& TreeController::Product() const {
    static const ItemProduct kNone{};
    const DataManager* data = dataManager != nullptr ? dataManager : DataManager::instance;
    if (data == nullptr) return kNone;
    const auto& list = data->dataProduct.listProduct;
    if (idProduct < 0 || idProduct >= static_cast<int>(list.size())) return kNone;
    return list[static_cast<size_t>(idProduct)];
}

}  // namespace kestra
