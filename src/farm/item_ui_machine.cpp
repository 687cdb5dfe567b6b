/*
 * Shows one production slot of a machine as a row in its panel and passes the row's button presses
 * on to the machine. SetInfo binds the row to a slot and, if the player's level allows the
 * product, connects the buttons and starts a repeating refresh. From then on UpdateInfo polls the
 * slot and redraws the row from its status, so the button handlers do not redraw anything
 * themselves. The machine can disappear while the panel is open, so both the refresh and the
 * handlers check MachineAlive before using it.
 */
#include "farm/item_ui_machine.h"

#include <string>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/timers.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "farm/base_farm.h"
#include "presentation/audio_manager.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_id.h"
#include "ui/base_ui.h"
#include "ui/noti_manager.h"

namespace kestra {

namespace {

// Seconds between two refreshes, and so about the longest a row lags behind its slot.
constexpr double kRefreshPeriod = 0.1;
// Before this mission productions take the short demonstration time.
constexpr int kMissionFullTime = 5;
constexpr float kTutorialProduceTime = 2.0f;

// Returns null for an unknown id or missing data, so callers have to check the result.
const ItemProduct* ProductOf(int id) {
    const DataManager* dm = DataManager::instance;
    if (dm == nullptr || id < 0 || id >= static_cast<int>(dm->dataProduct.listProduct.size()))
        return nullptr;
    return &dm->dataProduct.listProduct[static_cast<size_t>(id)];
}

void Show(engine::GameObject* obj, bool shown) {
    if (obj != nullptr) obj->SetActive(shown);
}

template <class C>
void Show(C* c, bool shown) {
    if (c != nullptr) c->gameObject().SetActive(shown);
}

// Finds a part of the row by its place among the parent's children. Reordering those children in
// the scene breaks the lookups in UpdateInfo; a missing child or component gives null and that
// part is left alone.
template <class T>
T* ChildComponent(engine::Component* parent, int index) {
    if (parent == nullptr) return nullptr;
    engine::Transform* child = parent->transform().GetChild(index);
    return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* parent, int index) {
    if (parent == nullptr) return nullptr;
    engine::Transform* child = parent->transform().GetChild(index);
    return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
}

void PlayClick() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(SoundId::Tap);
}

}  // namespace

void ItemUIMachine::OnDisable() {
    // Nothing here restarts the refresh, so a row that was disabled stays still until SetInfo is
    // called again.
    refresh_.Dispose();
}

void ItemUIMachine::SetInfo(ListProduce* _item, int _idNumber, MachineController* _machine) {
    item = _item;
    idNumber = _idNumber;
    machine = _machine;
    // The machine is held as a plain pointer, and this token is kept beside it to tell whether its
    // object still exists.
    machineLife_ = machine != nullptr ? machine->gameObject().lifeToken() : std::weak_ptr<void>();
    // Removes the listeners of an earlier setup. Without it, a reused row would run its handlers
    // once per setup on a single press.
    ResetInfo();
    if (item == nullptr || machine == nullptr) return;
    const ItemProduct* product = ProductOf(item->idProduct);
    // A product missing from the data counts as unlocked from level 1.
    const int levelUnlock = product != nullptr ? product->levelUnlock : 1;
    if (PlayerPrefSave::LevelCurrent() >= levelUnlock) {
        Show(objLock, false);
        Show(objUnlock, true);
        for (engine::GameObject* cell : listItemMaterial)
            Show(cell, false);
        if (btnProduce != nullptr) btnProduce->onClick.AddListener([this] { OnProduce(); });
        if (btnHarvest != nullptr) btnHarvest->onClick.AddListener([this] { OnHarvest(); });
        if (btnUseGem != nullptr) btnUseGem->onClick.AddListener([this] { OnUseGem(); });
        refresh_.Dispose();
        refresh_ = engine::Timers::Every(gameObject(), kRefreshPeriod, [this] { UpdateInfo(); });
    } else {
        Show(objLock, true);
        Show(objUnlock, false);
        if (iconProductLock != nullptr && product != nullptr)
            iconProductLock->sprite = product->icon.name;
        if (txtInfoUnlock != nullptr)
            txtInfoUnlock->text =
                LocalizationManager::Phrase("sign_unlock_level", std::to_string(levelUnlock));
    }
}

// Hides the controls of every status at once, so that UpdateInfo only has to show those of the
// current one.
void ItemUIMachine::HideStateControls() {
    Show(btnProduce, false);
    Show(btnInProduce, false);
    Show(btnWait, false);
    Show(btnHarvest, false);
    Show(btnUseGem, false);
    Show(iconComplete, false);
}

void ItemUIMachine::ResetInfo() {
    // A row set up for another slot must not keep refreshing the old one.
    refresh_.Dispose();
    for (engine::GameObject* cell : listItemMaterial)
        Show(cell, false);
    HideStateControls();
    if (btnProduce != nullptr) btnProduce->onClick.RemoveAllListeners();
    if (btnHarvest != nullptr) btnHarvest->onClick.RemoveAllListeners();
    if (btnUseGem != nullptr) btnUseGem->onClick.RemoveAllListeners();
}

void ItemUIMachine::UpdateInfo() {
    if (item == nullptr || !MachineAlive()) {
        // The machine's scene went away under the open panel: nothing left to show.
        refresh_.Dispose();
        return;
    }
    const ItemProduct* product = ProductOf(item->idProduct);
    if (product != nullptr) {
        if (iconProduct != nullptr) iconProduct->sprite = product->icon.name;
        if (txtProduct != nullptr) txtProduct->text = LocalizationManager::Name(product->name);
    }
    // Stops at the shorter of the two lists. With two materials and four cells, two cells are
    // shown and the others stay hidden from ResetInfo.
    for (size_t i = 0; i < item->itemMaterials.size() && i < listItemMaterial.size(); ++i) {
        const ItemMaterial& m = item->itemMaterials[i];
        engine::GameObject* cell = listItemMaterial[i];
        Show(cell, true);
        if (auto* icon = ChildComponent<engine::Image>(cell, 0)) {
            if (const ItemProduct* mp = ProductOf(m.id)) icon->sprite = mp->icon.name;
        }
        if (auto* txt = ChildComponent<engine::Text>(cell, 1)) {
            const int stored = PlayerPrefSave::GetTotalProduct(m.id);
            // With 3 in store and 5 needed the text is 3/5 in the colour for not enough; at 5/5 it
            // changes to the other colour.
            txt->text = std::to_string(stored) + "/" + std::to_string(m.totalNeed);
            txt->color = stored < m.totalNeed ? colorNotEnough : colorEnough;
        }
    }
    // Clearing only when the status changes keeps the visible controls from being switched off and
    // on at every refresh.
    if (item->status != tempStatus) HideStateControls();
    switch (item->status) {
        case StatusMachine::none:
            Show(btnProduce, true);
            useGem = false;
            break;
        case StatusMachine::wait:
            Show(btnWait, true);
            useGem = false;
            break;
        case StatusMachine::inProduce: {
            // Recomputed at every refresh, so the price falls with the time left: 150 seconds cost
            // 2 gems and 59 seconds still cost the minimum of 1.
            gemReduce = BaseFarm::GemPrice(item->timeCD);
            const int t = static_cast<int>(item->timeCD);
            Show(btnInProduce, true);
            // Once useGem is set the button stays hidden for the rest of this production. The
            // other statuses clear the flag, so the next production offers it again.
            Show(btnUseGem, !useGem);
            if (auto* txt = ChildComponent<engine::Text>(btnInProduce, 1))
                txt->text = CurrencyManager::ConvertTime(t);
            if (auto* price = ChildComponent<engine::Text>(btnUseGem, 0))
                price->text = std::to_string(gemReduce);
            // The divisor must match the time the production was started with. The bar shows the
            // share still left and therefore drains: 45 of 60 seconds give 0.75, and 1 of the 2
            // demonstration seconds gives 0.5. An unknown product gives 0 and an empty bar.
            const float d = PlayerPrefSave::IdMissionCurrent() < kMissionFullTime
                                ? kTutorialProduceTime
                                : (product != nullptr ? product->timeProduce : 0.0f);
            if (auto* fill = ChildComponent<engine::Image>(btnInProduce, 0))
                fill->SetFillAmount(d > 0.0f ? item->timeCD / d : 0.0f);
            break;
        }
        case StatusMachine::harvest:
            useGem = false;
            Show(btnHarvest, true);
            Show(iconComplete, true);
            break;
    }
    // Remembered last, after the comparison above has used the status of the previous refresh.
    tempStatus = item->status;
}

void ItemUIMachine::OnProduce() {
    PlayClick();
    if (!MachineAlive()) return;
    // The machine is told only the slot number. The row changes when a later refresh sees the
    // slot's new status.
    machine->GetMaterialAndProduce(idNumber);
}

void ItemUIMachine::OnHarvest() {
    engine::Debug::Log("clam");
    // The harvest mission hands over to the next step of the guide.
    if (PlayerPrefSave::IdMissionCurrent() == 5 && popupMachine != nullptr)
        popupMachine->HidePopup(true);
    PlayClick();
    if (!MachineAlive()) return;
    machine->Harvest(idNumber);
}

void ItemUIMachine::OnUseGem() {
    PlayClick();
    // Stops a second press from paying again before the countdown has ended.
    if (useGem) return;
    // Only the slot running now is shortened: a press after it finished, before the row caught
    // up, would pay for the countdown of the slot that runs next.
    if (!MachineAlive() || item == nullptr || item->status != StatusMachine::inProduce) return;
    // gemReduce comes from the last refresh, so the amount charged is the one shown on the button.
    if (PlayerPrefSave::Gem() >= static_cast<double>(gemReduce)) {
        // A price is passed as a negative change, so 3 gems go in as -3. The payment and the
        // shortened time are saved together there, which is why the gems are not taken here.
        machine->FinishAtNextTick(-static_cast<double>(gemReduce));
    } else if (NotiManager::instance != nullptr) {
        NotiManager::instance->ShowNoti(
            LanguageManager::instance != nullptr
                ? LanguageManager::instance->GetValueLanguage(kTextNotEnoughGems)
                : std::string());
    }
    useGem = true;
}

}  // namespace kestra
