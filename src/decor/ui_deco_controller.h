// UIDecoController: the decor screen — room tabs, card list, slide-up panel and idle gem income.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/game_state_manager.h"
#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra {
class DataManager;
}

namespace kestra::engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra::Pelmore::DecoHouse {

// Lives in the persistent interface and is only faded, never deactivated, so it hears the state
// changes in every scene. The income depends only on saved times: it also accrues while the game
// is closed, and only a claim restarts the clocks.
class UIDecoController : public engine::Component {
    KESTRA_COMPONENT(UIDecoController)
    KESTRA_FIELDS(iconOpen, canvasGroup, tfPopupDeco, tfGroupButtonDeco, ItemDeco, tfContent,
                  txtTitle, btnSelect, btnUnSelect, txtRewardGem, txtTimeIdle, txtIncome,
                  imgFillIdle, cardsPerRow, cardOrigin, cardStep, timeMax)
  public:
    static UIDecoController* instance;

    static constexpr int kTabCount = 5;
    static constexpr float kBaseIncome = 0.025f;  // gems per minute owed with no decor at all
    static constexpr float kPanelOpenY = 400.0f;
    static constexpr float kPanelClosedY = -600.0f;
    static constexpr float kTabsOpenY = 1100.0f;
    static constexpr float kTabsClosedY = 600.0f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr int kIncomeKindGem = 2;

    // Scene data.
    engine::Transform* iconOpen = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* tfPopupDeco = nullptr;
    engine::RectTransform* tfGroupButtonDeco = nullptr;
    engine::GameObject* ItemDeco = nullptr;  // the card template
    engine::Transform* tfContent = nullptr;
    engine::Text* txtTitle = nullptr;
    std::vector<engine::Transform*> btnSelect;
    std::vector<engine::Transform*> btnUnSelect;
    engine::Text* txtRewardGem = nullptr;
    engine::Text* txtTimeIdle = nullptr;
    engine::Text* txtIncome = nullptr;
    engine::Image* imgFillIdle = nullptr;
    // Where the cards of a room sit in the list: a grid filled row by row from cardOrigin.
    int cardsPerRow = 3;
    engine::Vector2 cardOrigin{-330, -150};
    engine::Vector2 cardStep{330, 420};

    // State.
    bool isOpening = false;
    float gem = 0.0f;
    float Income = kBaseIncome;
    float timeMax = 21600.0f;  // six hours
    DataManager* dataManager = nullptr;

    UIDecoController() = default;
    ~UIDecoController() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Room tab: lists the room and marks its tab.
    void BtnSelectDeco(int idDeco);
    // Panel arrow: slides the panel open or closed.
    void OpenPopup();
    void ClaimRewardIdle();
    void BackToFarm();
    // OnShowUIDeco: lists the cards of the room in the payload (int).
    void OnShowUIDeco(int id);
    void OnStateChanged(GameState current, GameState last, const std::any& data);
    // The income timer's tick: recomputes `gem` and `Income` from the saved times.
    void CaculatorGemIdleDecor();

    // "Reward: " and the amount rounded to 3 decimals, halves to even.
    static std::string RewardText(float gem);

  private:
    void SetScreenShown(bool shown);
    void PlaceCard(engine::GameObject& card, int index) const;

    // The room listed now, listed again at every entry: levels gained on the farm since the
    // last visit open cards that were drawn locked.
    int roomShown_ = 0;

    Observer::Listening listening_;
    engine::Disposable incomeTimer_;
};

}  // namespace kestra::Pelmore::DecoHouse
