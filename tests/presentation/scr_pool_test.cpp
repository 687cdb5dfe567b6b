// The object pool: copies handed out shown, returned by hiding, forgotten on Flush, and never a
// copy that went away with its scene.
#include "presentation/scr_pool.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace kestra {
namespace {

using engine::GameObject;

// Every test starts from an empty pool, one active scene and one hidden template. The pool is
// static and outlives any single test, so it is flushed on both sides; copies left in it would
// otherwise upset the list sizes checked below.
class ScrPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SCR_Pool::Flush();
        gamePlay = &rt.CreateScene("GamePlay_Kestra", 1);
        rt.SetActiveScene(*gamePlay);
        templ = &engine::CreateGameObject("FxProduct");
        engine::CreateGameObject("Mesh", &templ->transform());
        templ->SetActive(false);  // templates stay hidden
    }
    // TearDown runs before the fixture's members are destroyed, so the pool has let go of its
    // copies by the time rt goes.
    void TearDown() override { SCR_Pool::Flush(); }

    engine::Runtime rt;
    engine::Scene* gamePlay = nullptr;
    GameObject* templ = nullptr;
};

TEST_F(ScrPoolTest, HandsOutShownCopiesAndReusesTheFirstHiddenOne) {
    GameObject& a = SCR_Pool::GetFreeObject(*templ);
    GameObject& b = SCR_Pool::GetFreeObject(*templ);
    EXPECT_NE(&a, &b);
    EXPECT_NE(&a, templ);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_NE(a.transform().Find("Mesh"), nullptr);
    EXPECT_FALSE(templ->activeSelf());

    a.SetActive(false);
    b.SetActive(false);
    EXPECT_EQ(&SCR_Pool::GetFreeObject(*templ), &a);  // first hidden in creation order
    EXPECT_EQ(&SCR_Pool::GetFreeObject(*templ), &b);
    // The two calls above reused a and b, so the list still holds 2 copies, not 4.
    EXPECT_EQ(SCR_Pool::GetObjectList(*templ).size(), 2u);

    // Another template has its own copies.
    GameObject& other = engine::CreateGameObject("Gold");
    GameObject& g = SCR_Pool::GetFreeObject(other);
    EXPECT_NE(&g, &a);
    EXPECT_EQ(SCR_Pool::GetObjectList(other).size(), 1u);
    EXPECT_EQ(SCR_Pool::GetObjectList(*templ).size(), 2u);
}

TEST_F(ScrPoolTest, AfterFlushANewCopyIsMadeAndTheOldOnesStay) {
    GameObject& a = SCR_Pool::GetFreeObject(*templ);
    a.SetActive(false);
    SCR_Pool::Flush();
    GameObject& fresh = SCR_Pool::GetFreeObject(*templ);
    EXPECT_NE(&fresh, &a);
    EXPECT_EQ(SCR_Pool::GetObjectList(*templ).size(), 1u);
    // A frame passes first, so that a destruction queued by Flush would have taken effect before a
    // is looked at.
    rt.Step(0.1f);
    EXPECT_EQ(a.name(), "FxProduct(Clone)");  // still in the scene, hidden
    EXPECT_FALSE(a.activeSelf());
}

TEST_F(ScrPoolTest, DeactivateAllObjectDetachesAndHidesEveryCopy) {
    GameObject& parent = engine::CreateGameObject("Canvas");
    GameObject& a = SCR_Pool::GetFreeObject(*templ);
    GameObject& b = SCR_Pool::GetFreeObject(*templ);
    // Only a gets a parent, so the call below meets both an attached copy and one without a
    // parent.
    a.transform().SetParent(&parent.transform());
    SCR_Pool::DeactivateAllObject();
    for (GameObject* copy : {&a, &b}) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), nullptr);
    }
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(&SCR_Pool::GetFreeObject(*templ), &a);
}

TEST_F(ScrPoolTest, ACopyGoneWithItsSceneIsNeverHandedOutAgain) {
    engine::Scene& farm = rt.CreateScene("SceneFarm", 2);
    rt.SetActiveScene(farm);
    GameObject& inFarm = SCR_Pool::GetFreeObject(*templ);
    ASSERT_EQ(inFarm.scene(), &farm);
    inFarm.SetActive(false);
    // The token tells whether the object still exists without touching it; once the farm is
    // unloaded, inFarm is a dangling reference and must not be used.
    const auto life = inFarm.lifeToken();

    // The farm is swapped out without a Flush in between.
    rt.SetActiveScene(*gamePlay);
    rt.UnloadScene(farm);
    ASSERT_TRUE(life.expired());

    GameObject& next = SCR_Pool::GetFreeObject(*templ);
    EXPECT_EQ(next.scene(), gamePlay);
    EXPECT_TRUE(next.activeSelf());
    // The list holds next alone: the dead copy has left it and is not merely skipped.
    EXPECT_EQ(SCR_Pool::GetObjectList(*templ), std::vector<GameObject*>{&next});
    SCR_Pool::DeactivateAllObject();  // walks only live copies
    EXPECT_FALSE(next.activeSelf());
}

TEST_F(ScrPoolTest, ACopyMarkedForDestructionIsNotFree) {
    GameObject& a = SCR_Pool::GetFreeObject(*templ);
    a.SetActive(false);
    // Until the next Step, a is hidden and still exists, so being hidden is not enough to count as
    // free.
    engine::Destroy(a);
    GameObject& b = SCR_Pool::GetFreeObject(*templ);
    EXPECT_NE(&b, &a);
    rt.Step(0.1f);
    EXPECT_EQ(SCR_Pool::GetObjectList(*templ), std::vector<GameObject*>{&b});
}

TEST_F(ScrPoolTest, ATemplateGoneWithItsSceneTakesItsEntryAlong) {
    engine::Scene& decor = rt.CreateScene("SceneDecorRoom", 3);
    // The piece goes into the decor scene while GamePlay_Kestra stays active, so unloading decor
    // takes the template away without touching the active scene.
    GameObject& piece = rt.CreateObject("Piece", nullptr, &decor);
    SCR_Pool::GetFreeObject(piece).SetActive(false);
    rt.UnloadScene(decor);
    // Whatever is made next at that address is a different template with no copies yet.
    GameObject& newcomer = engine::CreateGameObject("Newcomer");
    EXPECT_TRUE(SCR_Pool::GetObjectList(newcomer).empty());
    EXPECT_EQ(SCR_Pool::GetFreeObject(newcomer).name(), "Newcomer(Clone)");
}

}  // namespace
}  // namespace kestra
