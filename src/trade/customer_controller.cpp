/*
 * Runs one customer's visit as a chain of states, with ChangeStatusCustomer as the single place
 * where a state begins. InitCustomer sets the targets and order size, then starts the chain;
 * DistributionOder draws the order and moves on to the walk by itself. Update turns arrivals,
 * measured on the ground, into the next state: waiting at the spot, or handing the customer back
 * to CustomerManager at home. From waiting, SellProduct, Refuse or the patience timer ends the
 * visit. FillBubble keeps completeOder in step with the stock, and the markers and the sale both
 * depend on it.
 */
#include "trade/customer_controller.h"

#include <algorithm>
#include <cmath>

#include "core/data_manager.h"
#include "core/event_id.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/effect_manager.h"
#include "trade/customer_manager.h"
#include "trade/trade_helpers.h"
#include "trade/ui_oder.h"
#include "world/camera_overview.h"

namespace kestra {

namespace {

// Distance on the ground: the walk's height follows the ground, the targets may not.
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float x) {
    // The floor leaves diff from 0 up to 1 for negative x too: -2.5 gives lower -3 and diff 0.5,
    // fmod is -1, so the result is -2.
    const float lower = std::floor(x);
    const float diff = x - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1.0f;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

void SetTrigger(engine::Animator* anim, const char* name) {
    if (anim != nullptr) anim->SetTrigger(name);
}

}  // namespace

// DataManager may not have set its instance yet, so DistributionOder fetches it again when this
// pointer is still null.
void CustomerController::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (anim == nullptr) anim = GetComponent<engine::Animator>();
    if (anim != nullptr) anim->SetSpeed(1.3f);
    dataManager = DataManager::instance;
}

void CustomerController::OnEnable() {
    listening_.On<EventID::OnChangeProduct>(this, &CustomerController::OnChangeProduct);
    listening_.On<EventID::ViewCameraFollowName>(this, &CustomerController::ViewCameraFollowName);
}

void CustomerController::OnDisable() {
    listening_.RemoveAll();
}

// Order matters here: ChangeStatusCustomer draws the order and starts the walk before it returns,
// so tempX and both targets must be set first. A temp of 0, 1 or anything else gives 30, 60 or
// 120, which DistributionOder multiplies into the amount wanted.
void CustomerController::InitCustomer(engine::Transform* spawn, engine::Transform* wait, int temp) {
    tempX = temp == 0 ? 30.0f : (temp == 1 ? 60.0f : 120.0f);
    targetSpawn = spawn;
    targetWait = wait;
    // A fresh list: the first slot keeps the body's own look, the second is drawn.
    std::vector<engine::Color> fresh(materials.size());
    if (!fresh.empty()) fresh[0] = materials[0];
    if (fresh.size() > 1 && !Mat_Random.empty())
        fresh[1] = Mat_Random[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(Mat_Random.size())))];
    else if (fresh.size() > 1)
        fresh[1] = materials[1];
    materials = std::move(fresh);
    ApplyMaterials();
    ChangeStatusCustomer(StatusCustomer::DistributionOder);
    // Drawn after the status change because DistributionOder may only just have fetched
    // dataManager.
    nameChar = dataManager != nullptr ? dataManager->RandomName() : std::string();
}

// A part without an entry in partSlots, or with a slot outside materials, keeps the colour it has.
void CustomerController::ApplyMaterials() {
    if (meshChar == nullptr) return;
    for (size_t i = 0; i < meshChar->parts.size() && i < partSlots.size(); ++i) {
        const int slot = partSlots[i];
        if (slot >= 0 && slot < static_cast<int>(materials.size()))
            meshChar->parts[i].color = materials[static_cast<size_t>(slot)];
    }
}

void CustomerController::HideMarkers() {
    if (objNotiComplete != nullptr) objNotiComplete->SetActive(false);
    if (objListMaterial != nullptr) objListMaterial->SetActive(false);
}

void CustomerController::SpawnFx(int id) {
    if (EffectManager::instance == nullptr) return;
    EffectManager::instance->SpawnFx(id, transform().position() + engine::Vector3(0, 10, 0),
                                     &transform());
}

// Two states pass straight on: DistributionOder ends in Move and Pay ends in GoHome, both through
// a nested call. After such a call currentStatusCustomer is therefore already the later state, not
// the one passed in.
void CustomerController::ChangeStatusCustomer(StatusCustomer status) {
    currentStatusCustomer = status;
    switch (status) {
        case StatusCustomer::DistributionOder:
            HideMarkers();
            DistributionOder();
            break;
        case StatusCustomer::Move:
            HideMarkers();
            SetTrigger(anim, "move");
            if (agent != nullptr && targetWait != nullptr)
                agent->SetDestination(targetWait->position());
            break;
        case StatusCustomer::WaitOder:
            SetTrigger(anim, "idle");
            // One patience timer at a time: an older one would send the customer home early.
            disposable.Dispose();
            disposable =
                engine::Timers::After(gameObject(), TimeWait, [this] { OnPatienceOver(); });
            // Exactly one of the two markers shows while waiting: the completion mark if the stock
            // covers the order, otherwise the wish bubble.
            if (objNotiComplete != nullptr) objNotiComplete->SetActive(completeOder);
            if (objListMaterial != nullptr) objListMaterial->SetActive(!completeOder);
            break;
        case StatusCustomer::Pay: {
            HideMarkers();
            // The goods handed over and the gold paid reach the save together.
            engine::StoreBatch together(engine::Services::Store());
            if (UIController::instance != nullptr) {
                // The count is negated to take goods out of the stock: an order for 2 eggs changes
                // the egg stock by -2.
                for (const ItemOderNeed& line : oder.ProductNeed)
                    UIController::instance->ChangeProduct(line.idProduct, -line.countNeed);
                UIController::instance->ChangeGold(oder.gold);
            }
            Observer::Post<EventID::OnChangeExp>(oder.exp);
            if (EffectManager::instance != nullptr)
                EffectManager::instance->SpawnIncomeTextUI(0, oder.gold);
            Observer::Post<EventID::OnUpdateMission>(MessageMission{7, 1});
            SetTrigger(anim, "movehappy");
            ChangeStatusCustomer(StatusCustomer::GoHome);
            SpawnFx(2);
            break;
        }
        // No walk trigger is set here. Whoever sends the customer home sets "movehappy" or
        // "movesad" first, so a new way into this state needs its own trigger.
        case StatusCustomer::GoHome:
            HideMarkers();
            if (agent != nullptr && targetSpawn != nullptr)
                agent->SetDestination(targetSpawn->position());
            break;
    }
}

// Builds the order with a single product line, its reward and the patience, then starts the walk.
// The old lines are cleared first because pooled customers come through here again.
void CustomerController::DistributionOder() {
    if (dataManager == nullptr) dataManager = DataManager::instance;
    oder.ProductNeed.clear();
    float exp = 0.0f;
    float gold = 0.0f;
    if (dataManager != nullptr) {
        const std::vector<ItemProduct>& list = dataManager->dataProduct.listProduct;
        productUnlocked = UnlockedProducts(list, PlayerPrefSave::LevelCurrent());
        if (PlayerPrefSave::IdMissionCurrent() <= 7) {
            // The tutorial customer always wants two eggs.
            PlayerPrefSave::SetFirstOderCustomer(1);
            oder.ProductNeed.push_back(ItemOderNeed{kProductEgg, 0, 2});
            if (const ItemProduct* egg = trade::Product(kProductEgg)) {
                // Two eggs at the usual factors: half the experience and one and a half times the
                // price, so an egg priced 10 pays 30.
                exp = egg->exp * 2.0f * 0.5f;
                gold = egg->price * 2.0f * 1.5f;
            }
        } else if (!list.empty()) {
            const float e = engine::Random::Range(0.5f, 1.0f);
            const int id = idProductRandom(productUnlocked);
            const ItemProduct& p =
                list[static_cast<size_t>(std::clamp(id, 0, static_cast<int>(list.size()) - 1))];
            // Output per unit of scaled production time, so quickly made products are ordered in
            // larger numbers. With e 0.7, tempX 60, Quantity 2 and a scaled time of 10, the rate
            // is 0.2 and the need is 8.4, rounded up to 9. At price 4 and exp 2 that pays 54 gold
            // and 9 experience.
            const float rate = static_cast<float>(p.Quantity) / (p.timeProduce / ConfigTime());
            // The lower bound keeps a very slow product from yielding an empty order; the upper
            // one also bounds the value before it is cast to int.
            const float need = std::clamp(std::ceil(e * tempX * rate), 1.0f, 1000.0f);
            const int countNeed = static_cast<int>(need);
            oder.ProductNeed.push_back(ItemOderNeed{id, 0, countNeed});
            exp = p.exp * static_cast<float>(countNeed) * 0.5f;
            gold = p.price * static_cast<float>(countNeed) * 1.5f;
        }
    }
    // Only the experience is rounded: 2.5 becomes 2, while gold keeps its fraction.
    oder.exp = RoundHalfEven(exp);
    oder.gold = gold;
    TimeWait = static_cast<float>(oder.ProductNeed.size()) * kPatiencePerLine;
    // Must come after the lines are set and before the walk: it hides rows left from an earlier,
    // longer order and computes completeOder, which WaitOder reads on arrival.
    FillBubble(true);
    ChangeStatusCustomer(StatusCustomer::Move);
}

int CustomerController::idProductRandom(std::vector<const ItemProduct*>& items) {
    if (dataManager == nullptr) return 0;
    // The full qualification is needed because this member hides the free function of the same
    // name; without it the call would look for a member overload.
    return ::kestra::idProductRandom(items, dataManager->dataProduct.listProduct);
}

void CustomerController::FillBubble(bool hideUnused) {
    if (objListMaterial != nullptr) {
        engine::Transform& rows = objListMaterial->transform();
        for (int i = 0; i < rows.childCount(); ++i) {
            engine::GameObject& row = rows.GetChild(i)->gameObject();
            if (i >= static_cast<int>(oder.ProductNeed.size())) {
                if (hideUnused) row.SetActive(false);
                continue;
            }
            const ItemOderNeed& line = oder.ProductNeed[static_cast<size_t>(i)];
            row.SetActive(true);
            engine::GameObject* icon = trade::Child(&row, 0);
            trade::SetIcon(icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr,
                           line.idProduct);
            engine::GameObject* text = trade::Child(&row, 1);
            trade::SetHaveNeed(text != nullptr ? text->GetComponent<engine::Text>() : nullptr,
                               line.idProduct, line.countNeed, colorNotEnough, colorEnough);
        }
    }
    // Stands outside the bubble check, so a customer without a bubble still learns whether the
    // order is covered.
    completeOder = OderCovered(oder);
}

// The rows are refreshed in every state, but the markers change only while waiting. A product
// event during the walk or the payment therefore can't bring back what HideMarkers has hidden.
void CustomerController::OnChangeProduct() {
    FillBubble(false);
    if (currentStatusCustomer != StatusCustomer::WaitOder) return;
    if (objNotiComplete != nullptr) objNotiComplete->SetActive(completeOder);
    if (objListMaterial != nullptr) objListMaterial->SetActive(!completeOder);
}

void CustomerController::ViewCameraFollowName(const std::string& name) {
    CameraOverview::ViewTargetIfNamed(name, transform());
}

void CustomerController::Update(float /*dt*/) {
    const engine::Vector3 pos = transform().position();
    if (currentStatusCustomer == StatusCustomer::GoHome && targetSpawn != nullptr &&
        FlatDistance(pos, targetSpawn->position()) <= 1.0f) {
        // Frees the waiting spot and the place in the manager's count before the object is
        // switched off; otherwise both would stay taken and block later spawns.
        if (CustomerManager::instance != nullptr)
            CustomerManager::instance->RemoveCustomer(gameObject());
        gameObject().SetActive(false);
        return;
    }
    // While waiting, a random gesture plays whenever more than timeDelay seconds have passed since
    // the last one. The pick is 0, 1 or 2, mapped to 0, 0.5 or 1 for the animator's "rd", which is
    // set before the trigger so that the gesture starts with the new value.
    if (currentStatusCustomer == StatusCustomer::WaitOder &&
        engine::Time::time() - static_cast<double>(timeTemp) > static_cast<double>(timeDelay)) {
        timeTemp = static_cast<float>(engine::Time::time());
        const int pick = engine::Random::Range(0, 3);
        if (anim != nullptr) anim->SetFloat("rd", pick == 0 ? 0.0f : (pick == 1 ? 0.5f : 1.0f));
        SetTrigger(anim, "actionrd");
    }
    // Patience starts on arrival, not at spawn, since entering WaitOder is what sets the timer.
    if (currentStatusCustomer == StatusCustomer::Move && targetWait != nullptr &&
        FlatDistance(pos, targetWait->position()) <= 1.0f) {
        ChangeStatusCustomer(StatusCustomer::WaitOder);
    }
    if (agent != nullptr && agent->hasPath() && agent->remainingDistance() >= 0.5f) {
        engine::Vector3 to = agent->steeringTarget() - transform().position();
        // Height is dropped from both vectors so that a slope does not count as a turn. If Angle
        // returns 90 at speed 3, the acceleration is 270; straight ahead the floor of 1 gives 3.
        to.y = 0;
        engine::Vector3 forward = transform().forward();
        forward.y = 0;
        // Sharp turns speed up more; walking straight still keeps the agent going, where a
        // zero acceleration would hold a standing customer still for ever.
        agent->acceleration = std::max(engine::math::Angle(forward, to), 1.0f) * agent->speed;
    }
}

// The markers are shrunk to zero instead of being deactivated, because OnChangeProduct keeps
// switching their active state while the player is here. Scale and active state stay independent,
// and ClosePopup restores the scale.
void CustomerController::OnTriggerEnter(engine::Collider& other) {
    if (!trade::IsPlayer(other)) return;
    if (currentStatusCustomer != StatusCustomer::WaitOder) return;
    Observer::Post<EventID::OnShowUICustomer>(this);
    if (objNotiComplete != nullptr) objNotiComplete->transform().SetLocalScale(engine::Vector3(0));
    if (objListMaterial != nullptr) objListMaterial->transform().SetLocalScale(engine::Vector3(0));
}

// Nothing else in this class restores the scale, InitCustomer included, so this has to follow each
// opening or a reused customer keeps invisible markers.
void CustomerController::ClosePopup() {
    if (objNotiComplete != nullptr) objNotiComplete->transform().SetLocalScale(engine::Vector3(1));
    if (objListMaterial != nullptr) objListMaterial->transform().SetLocalScale(engine::Vector3(1));
}

void CustomerController::SellProduct() {
    // Stock can change without a product event (feed taken, units bought): decide on the
    // store as it is now, never on a stale mark, so the sale never takes what is not there.
    FillBubble(false);
    // The status is checked again because patience may have run out since the player walked up.
    if (currentStatusCustomer == StatusCustomer::WaitOder && completeOder) {
        ChangeStatusCustomer(StatusCustomer::Pay);
        trade::PlaySound(SoundId::HappySale);
    } else {
        trade::PlaySound(SoundId::Tap);
    }
    disposable.Dispose();
}

// The timer is cancelled at the end so that OnPatienceOver can't fire on the way home and repeat
// the sad trigger with its own effect.
void CustomerController::Refuse() {
    SetTrigger(anim, "movesad");
    ChangeStatusCustomer(StatusCustomer::GoHome);
    SpawnFx(4);
    disposable.Dispose();
}

// Runs from the timer set in WaitOder and doesn't check the status itself, so it relies on a sale
// or refusal having disposed that timer.
void CustomerController::OnPatienceOver() {
    SetTrigger(anim, "movesad");
    ChangeStatusCustomer(StatusCustomer::GoHome);
    SpawnFx(3);
}

}  // namespace kestra
