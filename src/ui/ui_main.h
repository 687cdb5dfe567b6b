// The HUD: gold, gems, level and level progress, the farm and decor button sets, zoom, decor
// and test buttons.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
class DataManager;
class ExperienceRule;

class UIMain : public engine::Component {
    KESTRA_COMPONENT(UIMain)
    KESTRA_FIELDS(popup, dataManager, experienceRule, txtGold, txtGem, txtLevel, txtExpLevel,
                  imgFillLevel, storeHouse, iconExp, iconGem, iconGold, AllButtonUI, UIFarm,
                  UIDecor, AllUITutorial, btnRemoveAds, objTestButtons, OffUIMachine,
                  iconNotiStorage, iconNotiOder, iconNotiSpin, iconNotiDeco, objTimeReady)
  public:
    // Taken on the first frame.
    BaseUI* popup = nullptr;
    DataManager* dataManager = nullptr;
    // The experience and level rule; the HUD only draws what it reports. Found on the same
    // object when not set.
    ExperienceRule* experienceRule = nullptr;

    // Scene data.
    engine::Text* txtGold = nullptr;
    engine::Text* txtGem = nullptr;
    engine::Text* txtLevel = nullptr;
    engine::Text* txtExpLevel = nullptr;
    engine::Image* imgFillLevel = nullptr;
    // Flying rewards aim at these and bump them.
    engine::RectTransform* storeHouse = nullptr;
    engine::RectTransform* iconExp = nullptr;
    engine::RectTransform* iconGem = nullptr;
    engine::RectTransform* iconGold = nullptr;
    std::vector<engine::GameObject*> AllButtonUI;
    std::vector<engine::GameObject*> UIFarm;
    std::vector<engine::GameObject*> UIDecor;
    // Stays hidden until the first nine missions are done.
    std::vector<engine::GameObject*> AllUITutorial;
    engine::GameObject* btnRemoveAds = nullptr;
    // The test buttons' group: shown only with the test data switch.
    engine::GameObject* objTestButtons = nullptr;
    // Animated by the scene data only.
    engine::GameObject* OffUIMachine = nullptr;
    engine::GameObject* iconNotiStorage = nullptr;
    engine::GameObject* iconNotiOder = nullptr;
    engine::GameObject* iconNotiSpin = nullptr;
    engine::GameObject* iconNotiDeco = nullptr;
    engine::GameObject* objTimeReady = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnChangeGold();
    void OnChangeGem();
    // Hands the gain to the experience rule, whose report draws the level display.
    void OnChangeExp(float gain);
    void OnChangeMainUI(bool show);
    void OnChangeProduct() {}
    void OnChangeTutorial();
    void OnShowLoading(const MessageUILoading& msg);
    void OnAnimationEndLoading();
    void OnOffUIMachine(bool) {}

    // The level bar, "exp/need" and the level number.
    void ShowLevelProgress(float expCurrent, float need, int level);

    // Buttons.
    void btnDeco();
    void BtnRemoveAds();
    void TestExp();
    void TestGold();
    void TestGem();

  private:
    void RefreshGold();
    void RefreshGem();
    void ReferenceRule();

    Observer::Listening listening_;
};

}  // namespace kestra
