/*
 * Runs the decor screen: a tab lists its room's variants as pooled cards, the arrow slides the
 * panel, and a timer works out the idle gems owed. Each tick rebuilds `gem` and `Income` from the
 * saved times, the owned variants and the data tables; a claim pays the stored `gem`, zeroes it
 * and restarts the saved times. Game state changes show the screen in the decor room and hide it
 * on the farm. Awake publishes `instance`, through which the room's camera switch reads
 * `isOpening`.
 */
#include "decor/ui_deco_controller.h"

#include <cmath>
#include <string>

#include "core/currency_manager.h"
#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "decor/item_ui_deco.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/localization_manager.h"
#include "presentation/scr_pool.h"
#include "presentation/sound_id.h"

namespace kestra::Pelmore::DecoHouse {

UIDecoController* UIDecoController::instance = nullptr;

namespace {

void PlaySound(SoundId id) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(id);
}

// Whole seconds since a saved time; a time ahead of the clock (the clock was set back) owes
// nothing rather than a negative amount that a claim would take from the wallet.
int SecondsSince(const std::string& savedTime) {
    const int seconds = CurrencyManager::Offline(savedTime);
    return seconds < 0 ? 0 : seconds;
}

// Seconds a variant has accrued for: since its own time, but never from before the last claim,
// which restarted every owned variant. A variant time older than the claim only comes from a
// clock moved back and forth (or a damaged save) and must not turn into income.
int VariantSeconds(int id, int number, int sinceClaim) {
    // With 600 seconds since the claim, a variant stamped 120 seconds ago counts 120, while one
    // stamped 900 seconds ago is held to 600.
    const int seconds = SecondsSince(PlayerPrefSave::GetTimeSaveIdleDeco(id, number));
    return seconds < sinceClaim ? seconds : sinceClaim;
}

void SlideY(engine::RectTransform* rect, float y, float seconds) {
    if (rect == nullptr) return;
    engine::DOAnchorPosY(*rect, y, seconds);
}

}  // namespace

UIDecoController::~UIDecoController() {
    // Cleared only while it still points here, so the end of an old controller does not wipe out a
    // newer one that has already registered itself.
    if (instance == this) instance = nullptr;
}

void UIDecoController::Awake() {
    instance = this;
}

void UIDecoController::Start() {
    dataManager = DataManager::instance;
    BtnSelectDeco(0);
    incomeTimer_ = engine::Timers::Every(gameObject(), 1.0, [this] { CaculatorGemIdleDecor(); });
}

void UIDecoController::OnEnable() {
    listening_.On<EventID::OnShowUIDeco>(this, &UIDecoController::OnShowUIDeco);
    // Registered with `this` as the key, which is what OnDisable uses to take the handler off
    // again.
    GameStateManager::OnStateChanged.Add(
        this, [this](GameState current, GameState last, const std::any& data) {
            OnStateChanged(current, last, data);
        });
}

void UIDecoController::OnDisable() {
    listening_.RemoveAll();
    GameStateManager::OnStateChanged.Remove(this);
}

void UIDecoController::OnDestroy() {
    incomeTimer_.Dispose();
    if (instance == this) instance = nullptr;
}

void UIDecoController::BtnSelectDeco(int idDeco) {
    OnShowUIDeco(idDeco);
    for (int i = 0; i < kTabCount; ++i) {
        // Each tab has a selected and an unselected picture; one gets scale 1 and the other 0, so
        // exactly one of the two is visible.
        const float selected = i == idDeco ? 1.0f : 0.0f;
        const auto index = static_cast<size_t>(i);
        // The scene lists may be shorter than kTabCount or have empty slots; those tabs are
        // skipped.
        if (index < btnSelect.size() && btnSelect[index] != nullptr)
            btnSelect[index]->SetLocalScale(engine::Vector3(selected));
        if (index < btnUnSelect.size() && btnUnSelect[index] != nullptr)
            btnUnSelect[index]->SetLocalScale(engine::Vector3(1.0f - selected));
    }
    PlaySound(SoundId::Tap);
}

void UIDecoController::OnShowUIDeco(int id) {
    // Looked up again because the data manager may not have existed yet when Start ran.
    if (dataManager == nullptr) dataManager = DataManager::instance;
    if (dataManager == nullptr) return;
    const auto& rooms = dataManager->DataDeco.listItemDeco;
    // A bad index returns before anything is touched, so the cards, the title and roomShown_ stay
    // with the previous room.
    if (id < 0 || static_cast<size_t>(id) >= rooms.size()) {
        engine::Debug::LogWarning("UIDecoController: no decor room " + IntKeyText(id));
        return;
    }
    if (tfContent != nullptr) {
        // All the old cards are switched off first; otherwise a room of 3 variants listed after
        // one of 5 could leave cards of the old room on show.
        const std::vector<engine::Transform*> cards = tfContent->children();
        for (engine::Transform* card : cards)
            card->gameObject().SetActive(false);
    }
    roomShown_ = id;
    const ItemRoom& room = rooms[static_cast<size_t>(id)];
    if (txtTitle != nullptr) txtTitle->text = LocalizationManager::Name(room.name);
    if (ItemDeco == nullptr || tfContent == nullptr) return;
    for (size_t i = 0; i < room.listDeco.size(); ++i) {
        engine::GameObject& card = SCR_Pool::GetFreeObject(*ItemDeco);
        // Named by their place in the list (ItemDeco0, ItemDeco1, ...), so a finger, a test or
        // a script can tell the cards of the room apart; pooled cards are renamed each time.
        card.SetName(ItemDeco->name() + std::to_string(i));
        card.transform().SetParent(tfContent, false);
        // A reused card may already sit among the children at another place; moving each to the
        // end in turn makes the child order follow the list order.
        card.transform().SetAsLastSibling();
        PlaceCard(card, static_cast<int>(i));
        // The place in the list is also the variant number, the same pair of indices the income
        // loops use to ask the save about ownership.
        if (auto* item = card.GetComponent<ItemUIDeco>())
            item->Init(id, static_cast<int>(i), room.listDeco[i]);
    }
}

void UIDecoController::PlaceCard(engine::GameObject& card, int index) const {
    auto* rect = card.GetComponent<engine::RectTransform>();
    // A row length below 1 would divide by zero, so the card keeps its position.
    if (rect == nullptr || cardsPerRow < 1) return;
    // With 3 cards per row, index 4 is row 1, column 1; the default origin and step put it at x =
    // -330 + 330 = 0 and y = -150 - 420 = -570. Rows go downwards, hence the minus.
    const int row = index / cardsPerRow;
    const int column = index % cardsPerRow;
    rect->SetAnchoredPosition(
        engine::Vector2(cardOrigin.x + cardStep.x * static_cast<float>(column),
                        cardOrigin.y - cardStep.y * static_cast<float>(row)));
}

// Alpha alone would leave an invisible screen that still catches touches, so input is switched
// together with it.
void UIDecoController::SetScreenShown(bool shown) {
    if (canvasGroup == nullptr) return;
    canvasGroup->alpha = shown ? 1.0f : 0.0f;
    canvasGroup->interactable = shown;
    canvasGroup->blocksRaycasts = shown;
}

void UIDecoController::OnStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::LoadMain:
        case GameState::SceneFarm:
            SetScreenShown(false);
            break;
        case GameState::SceneDecorRoom:
            SetScreenShown(true);
            OnShowUIDeco(roomShown_);
            OpenPopup();
            break;
        // Other states leave the screen as it is, shown or hidden.
        default:
            break;
    }
}

// A toggle: the direction comes from `isOpening`, not from where the panel is. Slides still
// running are killed first, so a quick second press does not leave two tweens pulling the same
// panel in opposite directions.
void UIDecoController::OpenPopup() {
    if (tfPopupDeco != nullptr) engine::KillTweens(tfPopupDeco->gameObject());
    if (tfGroupButtonDeco != nullptr) engine::KillTweens(tfGroupButtonDeco->gameObject());
    if (!isOpening) {
        SlideY(tfPopupDeco, kPanelOpenY, kSlideSeconds);
        SlideY(tfGroupButtonDeco, kTabsOpenY, kSlideSeconds);
        // Flipped when the slide begins, not when it ends, so the room's camera changes while the
        // panel is still moving.
        isOpening = true;
        if (iconOpen != nullptr) iconOpen->SetLocalEulerAngles(engine::Vector3(0, 0, 180));
        PlaySound(SoundId::PanelOpen);
    } else {
        SlideY(tfPopupDeco, kPanelClosedY, kSlideSeconds);
        SlideY(tfGroupButtonDeco, kTabsClosedY, kSlideSeconds);
        isOpening = false;
        if (iconOpen != nullptr) iconOpen->SetLocalEulerAngles(engine::Vector3(0, 0, 0));
        PlaySound(SoundId::PanelClose);
    }
}

void UIDecoController::BackToFarm() {
    GameStateManager::SceneFarm();
    PlaySound(SoundId::PanelClose);
}

// Nothing is added up from tick to tick; the whole amount is worked out afresh, so late or missed
// ticks lose no income.
void UIDecoController::CaculatorGemIdleDecor() {
    Income = kBaseIncome;
    if (imgFillIdle != nullptr) imgFillIdle->SetFillAmount(0.0f);
    if (txtTimeIdle != nullptr) txtTimeIdle->text.clear();

    if (dataManager == nullptr) dataManager = DataManager::instance;
    // Stands in when there are no data tables, so the base income is still counted.
    static const std::vector<ItemRoom> kNoRooms;
    const std::vector<ItemRoom>& rooms =
        dataManager != nullptr ? dataManager->DataDeco.listItemDeco : kNoRooms;

    // Kept in 32-bit floats throughout, as the amounts have always been computed.
    const int t = SecondsSince(PlayerPrefSave::TimeTotalIdleDeco());
    const float tf = static_cast<float>(t);
    float reward = 0.0f;
    if (tf < timeMax) {
        if (imgFillIdle != nullptr) imgFillIdle->SetFillAmount(tf / timeMax);
        if (txtTimeIdle != nullptr) txtTimeIdle->text = CurrencyManager::ConvertTime(t);
        // Rates are per minute and times in seconds: 1200 seconds at the base rate give 0.025 *
        // 1200 / 60 = 0.5 gems.
        reward = kBaseIncome * tf / 60.0f;
        for (size_t r = 0; r < rooms.size(); ++r) {
            for (size_t v = 0; v < rooms[r].listDeco.size(); ++v) {
                const int id = static_cast<int>(r);
                const int number = static_cast<int>(v);
                if (!PlayerPrefSave::CheckOwnDeco(id, number)) continue;
                const float idleGem = rooms[r].listDeco[v].idleGem;
                // Never more than t, which is below timeMax in this branch, so a variant needs no
                // limit of its own here.
                const float s = static_cast<float>(VariantSeconds(id, number, t));
                reward += idleGem * s / 60.0f;
                Income += idleGem;
            }
        }
    } else {
        if (imgFillIdle != nullptr) imgFillIdle->SetFillAmount(1.0f);
        if (txtTimeIdle != nullptr) txtTimeIdle->text = LocalizationManager::Phrase("idle_full");
        // The base part stops growing at the limit: 21600 seconds at 0.025 a minute make 9 gems.
        reward = timeMax * kBaseIncome / 60.0f;
        for (size_t r = 0; r < rooms.size(); ++r) {
            for (size_t v = 0; v < rooms[r].listDeco.size(); ++v) {
                const int id = static_cast<int>(r);
                const int number = static_cast<int>(v);
                if (!PlayerPrefSave::CheckOwnDeco(id, number)) continue;
                const float idleGem = rooms[r].listDeco[v].idleGem;
                const float s = static_cast<float>(VariantSeconds(id, number, t));
                // Only the first timeMax seconds after the claim pay, and tf - s is how long after
                // the claim the variant began. With 25200 seconds since the claim and a variant
                // owned for the last 10800, it began at 14400 and earns for 21600 - 14400 = 7200
                // seconds. One that began after the limit gives zero or less and adds nothing.
                const float f = timeMax - (tf - s);
                if (f > 0.0f) reward += f * idleGem / 60.0f;
                // The displayed rate counts the variant even when it adds nothing to this reward.
                Income += idleGem;
            }
        }
    }
    gem = reward;
    if (txtRewardGem != nullptr) txtRewardGem->text = RewardText(gem);
    if (txtIncome != nullptr)
        txtIncome->text = LocalizationManager::Phrase("idle_income", FloatKeyText(Income));
}

// For example, 0.0625 is 62.5 thousandths, which rounds to the even 62 and gives 0.062.
std::string UIDecoController::RewardText(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(value) * 1000.0) / 1000.0;
    return LocalizationManager::Phrase("idle_reward", DoubleText(rounded));
}

// Pays the amount the last tick stored, without recomputing it, then restarts the claim time and
// the time of each owned variant.
void UIDecoController::ClaimRewardIdle() {
    if (imgFillIdle != nullptr) imgFillIdle->SetFillAmount(0.0f);
    if (txtTimeIdle != nullptr) txtTimeIdle->text.clear();
    const float paid = gem > 0.0f ? gem : 0.0f;
    // The gems paid and the new start of every idle period reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    // Cleared before paying: a second claim before the next tick finds nothing to pay.
    gem = 0.0f;
    ChangeGemWallet(static_cast<double>(paid));

    // With the clock set back the claim time stays where it was: moved back, it would pay the
    // time the clock ran backwards as income once the clock is put right.
    if (CurrencyManager::Offline(PlayerPrefSave::TimeTotalIdleDeco()) >= 0)
        PlayerPrefSave::SetTimeTotalIdleDeco(PlayerPrefSave::NowText());
    if (dataManager == nullptr) dataManager = DataManager::instance;
    if (dataManager != nullptr) {
        const auto& rooms = dataManager->DataDeco.listItemDeco;
        for (size_t r = 0; r < rooms.size(); ++r) {
            for (size_t v = 0; v < rooms[r].listDeco.size(); ++v) {
                const int id = static_cast<int>(r);
                const int number = static_cast<int>(v);
                if (PlayerPrefSave::CheckOwnDeco(id, number))
                    PlayerPrefSave::SetTimeIdleDeco(id, number);
            }
        }
    }
    PlaySound(SoundId::Tap);
    if (EffectManager::instance != nullptr) {
        int count = 10;
        // The effect's count follows the gems paid: 10 from ten gems up, otherwise the whole gems
        // with at least 1. So 7.8 gives 7, and 0.4 or an empty claim gives 1.
        if (paid < 10.0f) {
            count = static_cast<int>(paid);
            if (count < 1) count = 1;
            if (count > 9) count = 9;
        }
        EffectManager::instance->SpawnIncomeUI(kIncomeKindGem, count);
    }
}

}  // namespace kestra::Pelmore::DecoHouse
