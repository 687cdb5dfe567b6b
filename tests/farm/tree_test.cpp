// Fruit trees played as the farmer plays them: ripen, shake the fruit down by tapping, resume.
#include "farm/tree_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "farm/acceleration_fruit.h"
#include "presentation/scr_pool.h"
#include "presentation/tree_grow_up.h"
#include "scenes/field_tree_builders.h"
#include "support/field_tree_fixture.h"

namespace kestra {
namespace {

using engine::Vector3;

// Runs one apple tree through a simulated farm world: a test builds it, walks the farmer into its
// zone, presses the offers that appear, taps, and moves game time on. Results are read from three
// places, namely the tree's own fields, the store under position-based keys, and the posts the
// farm fixture records. Store values that a tree should load are set before it is built, since
// building it is what reads them. The last two tests need no farm and check the fruit's fall and
// the growing animation on bare objects.
constexpr int kApple = 5;  // 180 s, 4 exp
const Vector3 kTreeAt{-12.0f, 0.0f, 30.0f};

class TreeTest : public ::testing::Test {
  protected:
    // The pool is reached through static calls, so its contents would carry over from one test's
    // world into the next. TearDown runs before the fixture's members are destroyed, so the pool
    // is emptied while the world still exists.
    void SetUp() override { SCR_Pool::Flush(); }
    void TearDown() override { SCR_Pool::Flush(); }

    void BuildTree() {
        settings.position = kTreeAt;
        settings.idProduct = kApple;
        settings.fruitCount = 5;
        // A restart runs this lambda again. It assigns the member instead of returning the tree,
        // so `tree` points at the new object after RestartAfter; a pointer copied from it earlier
        // does not follow.
        farm.Build([this] { tree = &scenes::BuildFruitTree(nullptr, settings); });
    }
    // Beside the trunk, inside the zone.
    Vector3 Zone() const { return kTreeAt + Vector3(0, 0, -1.5f); }
    // Saved values are found by name plus x and z, so this must use the same position BuildTree
    // puts in the settings.
    std::string Key(const char* name) const { return PositionKey(name, kTreeAt.x, kTreeAt.z); }

    // Ripens the tree the quick way: an advertisement while the farmer stands at it.
    void Ripen() {
        // The move comes first because entering the zone is what puts the offer on the panel. The
        // press cuts the countdown to one second and does not ripen the tree itself; the tick
        // during the Advance does.
        farm.MoveFarmer(Zone());
        ASSERT_TRUE(farm.Press(AllActionPlayer::ReduceTimeFruitAds));
        farm.world.Advance(1.0);
        ASSERT_EQ(tree->statusTree, StatusTree::havest);
    }
    int FruitShown() const {
        int n = 0;
        for (engine::GameObject* f : tree->listFruitOnTree)
            n += f->activeSelf() ? 1 : 0;
        return n;
    }

    testing::FieldTreeWorld farm;
    scenes::FruitTreeSettings settings;
    TreeController* tree = nullptr;
};

TEST_F(TreeTest, NewTreeGrowsForTheFruitsTimeThenRipens) {
    BuildTree();
    EXPECT_EQ(tree->statusTree, StatusTree::growing);
    EXPECT_EQ(farm.world.store().GetString(Key("statusTree")), "growing");
    EXPECT_FLOAT_EQ(tree->timeMax, 180.0f);
    EXPECT_EQ(FruitShown(), 0);
    EXPECT_TRUE(tree->objTimer->activeSelf());

    // The remaining time is saved as the tree ticks, with no pause or quit: 180 - 10 = 170. The
    // timer image shows the share already grown, 10 / 180, or about 0.056.
    farm.world.Advance(10.0);
    EXPECT_FLOAT_EQ(farm.world.store().GetFloat(Key("timeGrow")), 170.0f);
    EXPECT_NEAR(tree->imgTimer->fillAmount(), 10.0f / 180.0f, 1e-4);

    // Entering a growing tree offers the speed-ups, priced from the time left.
    farm.MoveFarmer(Zone());
    ASSERT_NE(farm.Offer(AllActionPlayer::ReduceTimeFruitGem), nullptr);
    // 170 s left holds two whole minutes, so the price is 2 gems.
    EXPECT_EQ(farm.Offer(AllActionPlayer::ReduceTimeFruitGem)->count, 2);
    EXPECT_NE(farm.Offer(AllActionPlayer::ReduceTimeFruitAds), nullptr);
    PlayerPrefSave::SetGem(1);
    // Press succeeds because the offer is there, but with 1 gem against a price of 2 nothing is
    // paid and the countdown is not cut. With 5 gems the same offer leaves 5 - 2 = 3.
    ASSERT_TRUE(farm.Press(AllActionPlayer::ReduceTimeFruitGem));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 1.0) << "too few gems";
    EXPECT_GT(tree->time, 100.0f);
    PlayerPrefSave::SetGem(5);
    ASSERT_TRUE(farm.Press(AllActionPlayer::ReduceTimeFruitGem));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 3.0);
    farm.world.Advance(1.0);
    EXPECT_EQ(tree->statusTree, StatusTree::havest);
    EXPECT_EQ(farm.world.store().GetString(Key("statusTree")), "havest");
    EXPECT_EQ(FruitShown(), 5);
    EXPECT_FALSE(tree->objTimer->activeSelf());
    // Ripening takes both speed-up offers off the panel, leaving the harvest as the sole entry.
    ASSERT_EQ(farm.panel.size(), 1u);
    EXPECT_EQ(farm.panel[0].actionPlayer, AllActionPlayer::HarvestTree);

    // A ripe tree leaves its harvest offer on the panel when the farmer walks off.
    farm.posts.clear();
    farm.SendFarmerAway();
    EXPECT_TRUE(farm.posts.empty());
    EXPECT_NE(farm.Offer(AllActionPlayer::HarvestTree), nullptr);
}

TEST_F(TreeTest, HarvestTakesOneAcceptedTapPerFruitAndOneMore) {
    BuildTree();
    Ripen();
    // Drops what building and ripening recorded, so the post counts below belong to the harvest
    // alone.
    farm.ClearRecords();
    ASSERT_TRUE(farm.Press(AllActionPlayer::HarvestTree));
    EXPECT_TRUE(tree->isActionHarvest);
    EXPECT_TRUE(tree->CameraView->activeSelf());
    EXPECT_EQ(farm.treeUI, std::vector<bool>{true});

    for (int fruit = 1; fruit <= 5; ++fruit) {
        SCOPED_TRACE(fruit);
        // A tap drops a fruit only if enough time has passed since the last accepted one, and 0.55
        // s is enough. The two taps that follow at once therefore leave idHarvest as it was.
        farm.world.Advance(0.55);
        farm.Tap();
        EXPECT_EQ(tree->idHarvest, fruit);
        EXPECT_EQ(FruitShown(), 5 - fruit);
        EXPECT_EQ(tree->fruitTemp.size(), static_cast<size_t>(fruit));
        // Quick taps only shake.
        farm.Tap();
        farm.Tap();
        EXPECT_EQ(tree->idHarvest, fruit);
    }
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kApple), 0) << "nothing is stored before the end";
    // The dropped fruit is a falling copy at the fruit's place.
    engine::GameObject* dropped = tree->fruitTemp[0];
    EXPECT_TRUE(dropped->activeSelf());
    EXPECT_NE(dropped->GetComponent<accelerationFruit>(), nullptr);

    // All five fruit are down, and this sixth tap closes the harvest: it stores the five together,
    // posts the experience and starts the next 180 s.
    farm.world.Advance(0.55);
    farm.Tap();
    EXPECT_FALSE(tree->isActionHarvest);
    EXPECT_FALSE(tree->CameraView->activeSelf());
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kApple), 5);
    EXPECT_EQ(farm.productPosts, 1);
    EXPECT_EQ(farm.exp, std::vector<float>{4.0f}) << "one experience post per harvest";
    EXPECT_EQ(farm.treeUI, (std::vector<bool>{true, false}));
    EXPECT_EQ(tree->statusTree, StatusTree::growing);
    EXPECT_FLOAT_EQ(tree->time, 180.0f);
    // The farmer still stands at the tree: the growing offers come back.
    EXPECT_NE(farm.Offer(AllActionPlayer::ReduceTimeFruitGem), nullptr);

    // The dropped fruit goes back to the pool one by one.
    farm.world.Advance(0.6);
    // Pooled fruit is switched off, not destroyed, so the pointers in fruitTemp can still be read
    // here.
    for (engine::GameObject* f : tree->fruitTemp)
        EXPECT_FALSE(f->activeSelf());
}

TEST_F(TreeTest, StaleHarvestOfferDoesNotHarvestAGrowingTree) {
    BuildTree();
    Ripen();
    // The offer stays on the panel after the farmer walks away; he harvests from there.
    farm.SendFarmerAway();
    const MessageUIAction* offer = farm.Offer(AllActionPlayer::HarvestTree);
    ASSERT_NE(offer, nullptr);
    // Copied out of the panel's entry, so it can be called a second time whatever the harvest does
    // to that entry.
    const std::function<void()> press = offer->action;
    press();
    // Six spaced taps make a whole harvest: five fruit and the closing one.
    for (int i = 0; i < 6; ++i) {
        farm.world.Advance(0.55);
        farm.Tap();
    }
    ASSERT_EQ(tree->statusTree, StatusTree::growing);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kApple), 5);

    // Pressing the same, still shown offer again must not drop hidden fruit and pay twice.
    press();
    EXPECT_FALSE(tree->isActionHarvest);
    for (int i = 0; i < 6; ++i) {
        farm.world.Advance(0.55);
        farm.Tap();
    }
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kApple), 5);
    EXPECT_FLOAT_EQ(tree->timeMax, 180.0f);
    // Growth began with the last tap of the first round, and the second round took 6 × 0.55 = 3.3
    // s, so about 177 s are left.
    EXPECT_GT(tree->time, 170.0f);
}

TEST_F(TreeTest, ShakesAlternateSides) {
    engine::Random::Seed(7);
    BuildTree();
    Ripen();
    farm.Press(AllActionPlayer::HarvestTree);
    // No time passes between these taps, yet each picks a new angle: the limit on dropping fruit
    // does not hold back the shake. Even taps turn by 1 to 5, odd ones by -5 to -1.
    for (int i = 0; i < 6; ++i) {
        farm.Tap();
        if (i % 2 == 0) {
            EXPECT_GE(tree->rd, 1.0f);
            EXPECT_LE(tree->rd, 5.0f);
        } else {
            EXPECT_GE(tree->rd, -5.0f);
            EXPECT_LE(tree->rd, -1.0f);
        }
    }
    // Each shake turns back to rest.
    farm.world.Advance(0.6);
    EXPECT_NEAR(tree->objShake->localEulerAngles().z, 0.0f, 1e-3);
}

TEST_F(TreeTest, ResumesItsSavedTimeWhateverTheClock) {
    BuildTree();
    farm.world.Advance(80.0);
    ASSERT_FLOAT_EQ(tree->time, 100.0f);
    // An hour away is far more than the 100 s left, so the tree would come back ripe if that time
    // were counted.
    farm.RestartAfter(3600.0);
    EXPECT_EQ(tree->statusTree, StatusTree::growing);
    EXPECT_FLOAT_EQ(tree->time, 100.0f);
    farm.world.Advance(100.0);
    EXPECT_EQ(tree->statusTree, StatusTree::havest);
}

TEST_F(TreeTest, SavedStatesLoadAsSaved) {
    // Ripe: fruit shown at once, no countdown. Mid-harvest is not saved: all fruit comes back.
    farm.world.store().SetString(Key("statusTree"), "havest");
    BuildTree();
    EXPECT_EQ(tree->statusTree, StatusTree::havest);
    EXPECT_EQ(FruitShown(), 5);
    EXPECT_FALSE(tree->CountdownRunning());
    farm.MoveFarmer(Zone());
    farm.Press(AllActionPlayer::HarvestTree);
    farm.world.Advance(0.6);
    farm.Tap();
    farm.world.Advance(0.6);
    farm.Tap();
    ASSERT_EQ(FruitShown(), 3);
    // The saved status stays "havest" until the closing tap, so a restart after two of the five
    // fruit loads a full ripe tree.
    farm.RestartAfter(5);
    EXPECT_EQ(tree->statusTree, StatusTree::havest);
    EXPECT_FALSE(tree->isActionHarvest);
    EXPECT_EQ(FruitShown(), 5);
}

TEST_F(TreeTest, GrowingWithoutSavedTimeRipensAfterOneSecond) {
    // Only the status is stored, with no "timeGrow" beside it. Such a tree does not get a fresh
    // 180 s; its first tick ends the countdown.
    farm.world.store().SetString(Key("statusTree"), "growing");
    BuildTree();
    farm.world.Advance(1.0);
    EXPECT_EQ(tree->statusTree, StatusTree::havest);
}

TEST(AccelerationFruitTest, FallsFasterThanGravity) {
    testing::TestWorld world;
    engine::GameObject* plain = nullptr;
    engine::GameObject* fruit = nullptr;
    {
        engine::LifecycleHold hold;
        plain = &engine::CreateGameObject("Plain");
        plain->transform().SetPosition({0, 100, 0});
        plain->AddComponent<engine::Rigidbody>();
        fruit = &engine::CreateGameObject("Fruit");
        fruit->transform().SetPosition({5, 100, 0});
        fruit->AddComponent<engine::Rigidbody>();
        fruit->AddComponent<accelerationFruit>();
    }
    // Both bodies fall under the same gravity, so the difference in speed is the fruit's own extra
    // pull: 50 × 0.5 s = 25 units/s downwards.
    world.Advance(0.5);
    const float vPlain = plain->GetComponent<engine::Rigidbody>()->velocity.y;
    const float vFruit = fruit->GetComponent<engine::Rigidbody>()->velocity.y;
    // About 50 units/s² more, over the frames after the first.
    EXPECT_NEAR(vFruit - vPlain, -50.0f * 0.5f, 2.0f);
}

TEST(TreeGrowUpTest, GrowsFromNothingWithABounce) {
    testing::TestWorld world;
    engine::GameObject* shown = nullptr;
    engine::GameObject* onCall = nullptr;
    {
        // Start-up waits until the hold goes out of scope, so isNeedCallFunction can be set after
        // AddComponent and still count. Shown is already at zero scale right after the block,
        // before any time passes.
        engine::LifecycleHold hold;
        shown = &engine::CreateGameObject("Shown");
        shown->transform().SetLocalScale({2, 2, 2});
        shown->AddComponent<TreeGrowUp>();
        onCall = &engine::CreateGameObject("OnCall");
        onCall->transform().SetLocalScale({3, 1, 3});
        onCall->AddComponent<TreeGrowUp>().isNeedCallFunction = true;
    }
    EXPECT_FLOAT_EQ(shown->transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(onCall->transform().localScale().x, 3.0f) << "waits to be asked";
    world.Advance(1.1);
    EXPECT_NEAR(shown->transform().localScale().x, 2.0f, 1e-4);

    auto* grow = onCall->GetComponent<TreeGrowUp>();
    grow->ScaleFunction();
    EXPECT_FLOAT_EQ(onCall->transform().localScale().z, 0.0f);
    // Asked again halfway: it starts over from nothing, towards the same size.
    world.Advance(0.5);
    // The target has to be the size remembered from the start, not the half-grown scale of this
    // moment. The uneven 3, 1, 3 shows that each axis returns to its own value.
    grow->ScaleFunction();
    world.Advance(1.1);
    EXPECT_NEAR(onCall->transform().localScale().x, 3.0f, 1e-4);
    EXPECT_NEAR(onCall->transform().localScale().y, 1.0f, 1e-4);

    // Shown again later, it grows again to its first size.
    shown->SetActive(false);
    shown->SetActive(true);
    EXPECT_FLOAT_EQ(shown->transform().localScale().x, 0.0f);
    world.Advance(1.1);
    EXPECT_NEAR(shown->transform().localScale().x, 2.0f, 1e-4);
}

}  // namespace
}  // namespace kestra
