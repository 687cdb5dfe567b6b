// What flies to the HUD in the real game (harvested products, experience, amounts) draws over the
// HUD and the farm's panels it comes from, and under every popup that asks the player something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "presentation/effect_manager.h"
#include "presentation/scr_pool.h"
#include "scenes/played_session.h"
#include "ui/ui_main.h"

namespace kestra {
namespace {

// The element directly under the canvas that holds `obj`: siblings there draw in order.
engine::Transform* TopElement(engine::Transform& canvas, engine::GameObject& obj) {
    engine::Transform* t = &obj.transform();
    while (t != nullptr && t->parent() != &canvas)
        t = t->parent();
    return t;
}

TEST(FlyingRewardsTest, RewardsFlyUnderThePopups) {
    app::GameSession session(app::SessionOptions{});
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(testing::StartToFarm(session));
    EffectManager* fx = EffectManager::instance;
    ASSERT_NE(fx, nullptr);
    engine::GameObject* hud = engine::FindObject("UIMain");
    ASSERT_NE(hud, nullptr);
    engine::Transform& canvas = *hud->transform().parent();

    fx->SpawnFxProductOnUI(engine::Vector3(0, 0, 0), 0);
    fx->SpawnFxExpOnUI(engine::Vector3(0, 0, 0));
    fx->SpawnIncomeTextUI(0, 200);
    std::vector<engine::GameObject*> flying;
    for (engine::GameObject* templ : {fx->fxProductOnUi, fx->fxExpOnUi, fx->fxRewardUI}) {
        ASSERT_NE(templ, nullptr);
        ASSERT_FALSE(SCR_Pool::GetObjectList(*templ).empty());
        flying.push_back(SCR_Pool::GetObjectList(*templ).back());
    }
    const int hudIndex = hud->transform().GetSiblingIndex();
    for (const char* name : {"UIBuyMoreProduct", "UILevelUp", "UIRewardGem", "UIRewardGold",
                             "UISetting", "UIDeco", "UIGemShop"}) {
        SCOPED_TRACE(name);
        engine::GameObject* popup = engine::FindObject(name);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->transform().parent(), &canvas);
        for (engine::GameObject* copy : flying) {
            SCOPED_TRACE(copy->name());
            engine::Transform* top = TopElement(canvas, *copy);
            ASSERT_NE(top, nullptr) << "not on the HUD's canvas";
            EXPECT_GT(top->GetSiblingIndex(), hudIndex) << "under the HUD";
            EXPECT_LT(top->GetSiblingIndex(), popup->transform().GetSiblingIndex())
                << "drawn over the popup";
        }
    }
    // They still reach the HUD.
    testing::RunFor(session, 2.0);
    for (engine::GameObject* copy : flying)
        EXPECT_FALSE(copy->activeSelf()) << copy->name() << " never landed";
}

}  // namespace
}  // namespace kestra
