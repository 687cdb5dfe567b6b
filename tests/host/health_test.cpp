// The advice screen before the start scene: shown three seconds, or skipped by some channels.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "host/health.h"
#include "support/states_fixture.h"

namespace kestra {
namespace {

// Boots a world for a channel and checks which scene is active. On "xiaomi" the advice scene stays
// for three seconds, then MainUI replaces it and the stored language is left alone. On the
// channels listed as skip cases MainUI is active right after Boot and "lang" is overwritten, so
// each test stores its language before booting. The last test calls Health::Initialize directly.
TEST(HealthAdvice, ShowsForThreeSecondsOnXiaomi) {
    testing::StatesWorld w("xiaomi", 8);
    engine::Services::Store().SetString("lang", "en");
    w.Boot();
    EXPECT_EQ(w.ActiveScene(), "health");
    engine::GameObject* advice = engine::FindObject("HealthAdvice");
    ASSERT_NE(advice, nullptr);
    w.world.Advance(2.9);
    EXPECT_EQ(w.ActiveScene(), "health");
    w.world.Advance(0.2);
    EXPECT_EQ(w.ActiveScene(), "MainUI");
    EXPECT_FALSE(w.SceneLoaded("health"));
    EXPECT_EQ(engine::Services::Store().GetString("lang"), "en");  // the player's choice stays
}

struct SkipCase {
    const char* channel;
    const char* lang;
};

class HealthSkipped : public ::testing::TestWithParam<SkipCase> {};

TEST_P(HealthSkipped, LoadsTheStartSceneAtOnceAndFixesTheLanguage) {
    testing::StatesWorld w(GetParam().channel);
    // "fr" is not an expected result of any case, so a match proves that booting wrote the value.
    engine::Services::Store().SetString("lang", "fr");
    w.Boot();
    EXPECT_EQ(w.ActiveScene(), "MainUI");
    EXPECT_EQ(engine::Services::Store().GetString("lang"), GetParam().lang);
}

INSTANTIATE_TEST_SUITE_P(Channels, HealthSkipped,
                         ::testing::Values(SkipCase{"none", "zh"}, SkipCase{"overseas", "en"},
                                           SkipCase{"hwedu", "zh"}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) {
                             return std::string(info.param.channel);
                         });

TEST(HealthAdvice, InitializeLeavesAnAdviceSceneAlreadyActive) {
    testing::StatesWorld w("xiaomi", 8);
    engine::SceneManager::Get().LoadScene("health");
    // The same pointer and a scene count of 1 show that Initialize neither reloaded the scene nor
    // added another.
    engine::Scene* first = engine::SceneManager::Get().GetActiveScene();
    Health::Initialize();
    EXPECT_EQ(engine::SceneManager::Get().GetActiveScene(), first);
    EXPECT_EQ(engine::SceneManager::Get().sceneCount(), 1);
}

}  // namespace
}  // namespace kestra
