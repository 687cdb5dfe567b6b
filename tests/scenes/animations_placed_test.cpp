// The small animations where the game shows them: HUD counters and the storage button bump as
// rewards land, raised buttons squash under a real tap, the farm's buttons slide in, the decor
// button's badge hops, the start and claim buttons pulse, decor pieces drop in.
#include <gtest/gtest.h>

#include <string>

#include "app/game_session.h"
#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "presentation/anim_appear_deco.h"
#include "presentation/anim_button.h"
#include "presentation/anim_noti.h"
#include "presentation/anim_scale_loop.h"
#include "presentation/anim_ui_move.h"
#include "presentation/effect_manager.h"
#include "presentation/icon_scale.h"
#include "scenes/scene_query.h"
#include "ui/ui_main.h"

namespace kestra {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimationsPlaced : public ::testing::Test {
  protected:
    // The start screen as a new player meets it; the save then becomes a finished tutorial,
    // so the decor room's button is out.
    void ToStartScreen() {
        session.Boot();
        for (int i = 0; i < 600 && session.Phase() != "MainUI"; ++i)
            session.Step(kFrame);
        session.Step(kFrame);
        PlayerPrefSave::SetIdMissionCurrent(9);
    }
    void ToFarm() {
        ASSERT_TRUE(session.PressStart());
        ASSERT_TRUE(session.RunUntilFarm(60.0));
        Run(1.0);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            session.Step(kFrame);
    }
    engine::GameObject& Named(const std::string& path) {
        engine::GameObject* obj = scenes::FindByPath(path);
        EXPECT_NE(obj, nullptr) << path;
        return *obj;
    }
    UIMain& Hud() { return *UIController::instance->UIMain; }

    app::GameSession session{[] {
        app::SessionOptions o;
        o.seed = 5;
        return o;
    }()};
};

TEST_F(AnimationsPlaced, EachComponentSitsWhereThePlayerMeetsIt) {
    ToStartScreen();
    EXPECT_NE(Named("BtnStart").GetComponent<AnimScaleLoop>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ToFarm());
    UIMain& hud = Hud();
    for (engine::RectTransform* target : {hud.storeHouse, hud.iconGold, hud.iconGem, hud.iconExp})
        EXPECT_NE(target->GetComponent<IconScale>(), nullptr) << target->gameObject().name();
    // Raised buttons squash; the remove-ads button, which the game shrinks away, does not.
    for (const char* name : {"BtnStorage", "BtnZoom", "BtnDeco", "BtnSetting", "BtnGemShop",
                             "UIMachine/Window/BtnClose", "UILevelUp/Panel/BtnClose"})
        EXPECT_NE(Named(name).GetComponent<AnimButton>(), nullptr) << name;
    EXPECT_EQ(Named("BtnRemoveAds").GetComponent<AnimButton>(), nullptr);
    // The farm's side buttons slide in from their own edge to where they stand.
    for (const char* name : {"BtnStorage", "BtnZoom", "BtnDeco", "BtnRemoveAds", "BtnSetting"}) {
        engine::GameObject& button = Named(name);
        const auto* move = button.GetComponent<AnimUIMove>();
        ASSERT_NE(move, nullptr) << name;
        EXPECT_EQ(move->posTo, button.GetComponent<engine::RectTransform>()->anchoredPosition())
            << name;
        EXPECT_GE(std::abs(move->posFrom.x - move->posTo.x), 300.0f) << name;
    }
    ASSERT_NE(hud.iconNotiDeco, nullptr);
    EXPECT_TRUE(hud.iconNotiDeco->activeInHierarchy()) << "the decor room is open";
    EXPECT_NE(hud.iconNotiDeco->GetComponent<AnimNoti>(), nullptr);
    EXPECT_NE(Named("BtnClaim").GetComponent<AnimScaleLoop>(), nullptr);
    ASSERT_NE(DataManager::instance, nullptr);
    for (const auto& room : DataManager::instance->decorTemplates) {
        for (engine::GameObject* piece : room)
            EXPECT_NE(piece->GetComponentInChildren<AnimAppearDeco>(true), nullptr)
                << piece->name();
    }
}

TEST_F(AnimationsPlaced, ARealTapSquashesTheButtonAndAProductLandingBumpsTheStorage) {
    ToStartScreen();
    ASSERT_NO_FATAL_FAILURE(ToFarm());
    engine::GameObject& zoom = Named("BtnZoom");
    const engine::Vector2 at = zoom.GetComponent<engine::RectTransform>()->GetScreenRect().center();
    engine::Input::Get().InjectPointer(at.x, at.y, true, true);
    session.Step(kFrame);
    engine::Input::Get().InjectPointer(at.x, at.y, false, true);
    session.Step(kFrame);
    float smallest = 1.0f;
    for (int i = 0; i < 30; ++i) {
        session.Step(kFrame);
        smallest = std::min(smallest, zoom.transform().localScale().x);
    }
    EXPECT_LT(smallest, 0.9f);
    EXPECT_FLOAT_EQ(zoom.transform().localScale().x, 1.0f);

    // A product picked in the world flies to the storage button, which bumps as it lands.
    ASSERT_NE(EffectManager::instance, nullptr);
    engine::Transform& storage = Hud().storeHouse->transform();
    EffectManager::instance->SpawnFxProductOnUI(session.Farmer()->transform().position(), 0);
    float largest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        session.Step(kFrame);
        largest = std::max(largest, storage.localScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_FLOAT_EQ(storage.localScale().x, 1.0f);
}

}  // namespace
}  // namespace kestra
