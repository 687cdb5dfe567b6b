// The nine tutorial missions and the guide arrow.
#include <gtest/gtest.h>

#include <cmath>

#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "support/hud_fixture.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "ui/ui_main.h"
#include "ui/ui_mission.h"

namespace kestra::testing {
namespace {

using engine::Vector3;

// Holds one target object for each mission, with the mission id as its index, so targets[id] is
// where mission id should point.
class Missions : public ::testing::Test {
  protected:
    HudWorld hud;
    std::vector<engine::GameObject*> targets;

    void Build() {
        // The callback runs inside hud.Build, at a point where hud.gm already exists, and fills
        // its target lists there.
        hud.Build([this] {
            for (int i = 0; i < 9; ++i) {
                engine::GameObject& t = engine::CreateGameObject("Target" + std::to_string(i));
                t.transform().SetPosition(Vector3(100.0f + i, 0, 0));
                targets.push_back(&t);
                // The same transform serves as the mission's target and as the anchor of the 3D
                // arrow. They are separate lists, so a test can clear one and keep the other.
                hud.gm->targetMissionLookat.push_back(&t.transform());
                hud.gm->targetArrowLookat.push_back(&t.transform());
            }
        });
    }
    // Sends a deed through the event, as gameplay would, so the tests also cover the mission
    // panel's subscription.
    void Report(int id, int count = 1) {
        MessageMission m;
        m.id = id;
        m.count = count;
        hud.Post(EventID::OnUpdateMission, m);
    }
    int Current() const { return PlayerPrefSave::IdMissionCurrent(); }
    // The id is used as a plain index without a check, so it must lie between 0 and 8.
    const Mission& M(int id) const { return hud.data.dataMission.listMission[id]; }
};

TEST_F(Missions, ProgressCountsOnlyForTheCurrentMission) {
    Build();
    PlayerPrefSave::SetIdMissionCurrent(2);
    // Mission 2 is current, so a deed for mission 3 is dropped, not stored for later: its count
    // stays 0.
    Report(3);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(3), 0);
    EXPECT_EQ(Current(), 2);
    Report(2);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(2), 1);
    EXPECT_EQ(hud.mission->txtDes->text, "建造鸡舍");
    // One deed of two gives the text 1/2 and a bar filled to 1 / 2 = 0.5. The same report also
    // fills in the description, picks the target and shows the panel.
    EXPECT_EQ(hud.mission->txtNumberOf->text, "1/2");
    EXPECT_FLOAT_EQ(hud.mission->imgFill->fillAmount(), 0.5f);
    EXPECT_EQ(hud.mission->target, &targets[2]->transform());
    EXPECT_TRUE(hud.mission->UIMissionPop->activeSelf());
}

TEST_F(Missions, TheNineMissionsPayTheirGoldInTurnAndEndWithTheTutorialPost) {
    Build();
    hud.EndLoading(GameState::SceneFarm);
    for (int id = 0; id < 9; ++id) {
        ASSERT_EQ(Current(), id);
        const double gold = PlayerPrefSave::Gold();
        // A deed of the next mission counts for nothing yet.
        if (id < 8) Report(id + 1);
        for (int n = 0; n < M(id).CountNeed; ++n)
            Report(id);
        // Payment and the step to the next id happen within the last report, before any frame
        // runs. The celebration that follows is display only.
        EXPECT_EQ(PlayerPrefSave::Gold(), gold + M(id).reward) << id;
        EXPECT_EQ(Current(), id + 1);
        EXPECT_EQ(hud.mission->target, nullptr);
        // This holds even right after mission 8 completes: the tutorial post waits for the
        // celebration to end.
        EXPECT_EQ(hud.tutorialPosts, 0);
        // Long enough for the panel to close and reopen, so each mission starts with the previous
        // celebration finished.
        hud.world.Advance(1.6);  // the celebration
    }
    EXPECT_EQ(PlayerPrefSave::GetCountMission(8), M(8).CountNeed);
    EXPECT_EQ(hud.tutorialPosts, 1);
    EXPECT_FALSE(hud.mission->popup->canvasGroup->interactable);
    // The HUD heard the same post: the tutorial parts are up.
    for (engine::GameObject* part : hud.hud->AllUITutorial)
        EXPECT_TRUE(part->activeSelf());
    // Past the last mission nothing more counts, and the next load leaves the panel shut.
    Report(9);
    hud.EndLoading(GameState::SceneFarm);
    hud.world.Frames(2);
    EXPECT_FALSE(hud.mission->popup->canvasGroup->interactable);
    // The screen arrow is hidden by a zero scale, not by switching its object off.
    EXPECT_EQ(hud.mission->arrowRectTrans->transform().localScale(), Vector3(0, 0, 0));
}

TEST_F(Missions, ACountOfOneCompletesOnTheFirstDeedAndPaysOnce) {
    Build();
    PlayerPrefSave::SetIdMissionCurrent(5);
    // The test makes sense only while the mission data asks for a single deed here, so a change to
    // that data stops it with a clear message.
    ASSERT_EQ(M(5).CountNeed, 1);
    const double gold = PlayerPrefSave::Gold();
    Report(5);
    EXPECT_EQ(Current(), 6);
    EXPECT_EQ(PlayerPrefSave::Gold(), gold + M(5).reward);
    // Mission 6 is current by now and the celebration is still running. The repeated deed must
    // neither pay again nor raise the stored count.
    Report(5);
    // Running past the whole celebration would expose a second payment made late.
    hud.world.Advance(2.0);
    EXPECT_EQ(PlayerPrefSave::Gold(), gold + M(5).reward);
    EXPECT_EQ(PlayerPrefSave::GetCountMission(5), 1);
    // The celebration reopened the panel for mission 6.
    EXPECT_TRUE(hud.mission->popup->canvasGroup->interactable);
}

TEST_F(Missions, TheCelebrationTicksClosesAndReopens) {
    Build();
    PlayerPrefSave::SetIdMissionCurrent(6);
    Report(6);
    // The checks follow one timeline. At 0.45 s the text has its completed colour and the tick has
    // grown past half size, at 0.65 s the panel is closed, and at 1.65 s it is open again with
    // colour and tick reset.
    hud.world.Advance(0.45);
    EXPECT_EQ(hud.mission->txtDes->color, hud.mission->colorComplete);
    EXPECT_GT(hud.mission->iconComplete->transform().localScale().x, 0.5f);
    hud.world.Advance(0.2);
    EXPECT_FALSE(hud.mission->popup->canvasGroup->interactable);
    hud.world.Advance(1.0);
    EXPECT_EQ(hud.mission->txtDes->color, hud.mission->colorNotComplete);
    EXPECT_EQ(hud.mission->iconComplete->transform().localScale(), Vector3(0, 0, 0));
    EXPECT_TRUE(hud.mission->popup->canvasGroup->interactable);
}

TEST_F(Missions, AfterACompletionThePanelReopensOnTheNextMissionWithItsCountAndTarget) {
    Build();
    hud.EndLoading(GameState::SceneFarm);
    for (int id : {0, 2, 4, 5}) {
        SCOPED_TRACE(id);
        PlayerPrefSave::SetIdMissionCurrent(id);
        PlayerPrefSave::SetCountMission(id,
                                        M(id).CountNeed - 1 - PlayerPrefSave::GetCountMission(id));
        Report(id);
        ASSERT_EQ(Current(), id + 1);
        // Ticked, faded out and, a second later, fading in again: by then it is the next one.
        hud.world.Advance(1.55);
        ASSERT_TRUE(hud.mission->popup->canvasGroup->interactable);
        EXPECT_EQ(hud.mission->txtDes->text, UIMission::Description(M(id + 1).idLanguage));
        EXPECT_EQ(hud.mission->txtNumberOf->text, "0/" + std::to_string(M(id + 1).CountNeed));
        EXPECT_FLOAT_EQ(hud.mission->imgFill->fillAmount(), 0.0f);
        EXPECT_EQ(hud.mission->target, &targets[id + 1]->transform());
    }
}

TEST_F(Missions, MissionSevenLeadsToTheCustomerOnceOneHasCome) {
    Build();
    engine::GameObject& customer = engine::CreateGameObject("Customer");
    PlayerPrefSave::SetIdMissionCurrent(7);
    // No customer yet: the target the customer manager set stays.
    hud.gm->targetMissionLookat[7] = nullptr;
    hud.mission->target = &customer.transform();
    hud.mission->OnOpen();
    EXPECT_EQ(hud.mission->target, &customer.transform());
    EXPECT_EQ(hud.mission->txtDes->text, "卖给客户");
    // One came before the mission began: the panel finds it when it opens.
    hud.mission->target = nullptr;
    hud.gm->targetMissionLookat[7] = &customer.transform();
    hud.mission->OnOpen();
    EXPECT_EQ(hud.mission->target, &customer.transform());
}

TEST_F(Missions, DescriptionsByTextIdInThePlayersLanguage) {
    Build();
    LocalizationManager::GetInstance().setLang("zh");
    EXPECT_EQ(UIMission::Description(105), "种植小麦");
    EXPECT_EQ(UIMission::Description(113), "访问你的房子");
    EXPECT_EQ(UIMission::Description(-1), "无");
    EXPECT_EQ(UIMission::Description(100000), "无");
    LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(UIMission::Description(105), "Plant wheat");
    EXPECT_EQ(UIMission::Description(-1), "None");
    LocalizationManager::GetInstance().setLang("vi");
    EXPECT_EQ(UIMission::Description(113), "Thăm ngôi nhà của bạn");
}

TEST_F(Missions, TheShownMissionIsWrittenAgainAfterALanguageSwitch) {
    Build();
    PlayerPrefSave::SetIdMissionCurrent(2);
    hud.mission->OnOpen();
    EXPECT_EQ(hud.mission->txtDes->text, "建造鸡舍");
    LocalizationManager::GetInstance().setLang("en");
    hud.world.Frames(1);
    EXPECT_EQ(hud.mission->txtDes->text, "Build the hen house");
    LocalizationManager::GetInstance().setLang("vi");
    hud.world.Frames(1);
    EXPECT_EQ(hud.mission->txtDes->text, "Xây chuồng gà");
}

TEST_F(Missions, LoadingEndShowsThePanelAndBobsTheArrow) {
    Build();
    hud.EndLoading(GameState::SceneFarm);
    EXPECT_TRUE(hud.mission->popup->canvasGroup->interactable);
    // The bob moves the arrow's first child, which leaves the arrow's own position, rotation and
    // scale free for pointing and hiding.
    auto* bob = hud.mission->arrowRectTrans->transform()
                    .GetChild(0)
                    ->gameObject()
                    .GetComponent<engine::RectTransform>();
    hud.world.Advance(0.5);
    // The child travels from 0 to -150 in one second, so half a second gives -75. The tolerance of
    // 3 units equals 0.02 s of travel, which absorbs the frame step.
    EXPECT_NEAR(bob->anchoredPosition().y, -75.0f, 3.0f);  // linear
    hud.world.Advance(0.5);
    EXPECT_NEAR(bob->anchoredPosition().y, -150.0f, 3.0f);
    hud.world.Advance(1.0);
    EXPECT_NEAR(bob->anchoredPosition().y, 0.0f, 3.0f);  // and back
    // A second load does not start a second bob.
    hud.EndLoading(GameState::SceneFarm);
    hud.world.Advance(0.5);
    EXPECT_NEAR(bob->anchoredPosition().y, -75.0f, 3.0f);
}

// A camera straight over the origin looking down: +x is right on the screen, +z up it. At 50
// units it sees about 16 units to each side and 29 up and down.
engine::Camera& CameraOverTheFarm() {
    engine::GameObject& cam = engine::CreateGameObject("MainCamera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vector3(0, 50, 0));
    cam.transform().SetRotation(engine::math::Euler(Vector3(90, 0, 0)));
    return cam.AddComponent<engine::Camera>();
}

struct ArrowCase {
    const char* name;
    Vector3 target;
    // The mesh on the anchor (none when the scale is zero): a box standing on the ground.
    Vector3 box;
    bool arrow3D;
    // The 3D arrow's height, or where the edge arrow sits as shares of the screen.
    float height;
    float edgeX, edgeY;
};

class GuideArrow : public Missions, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GuideArrow, FloatsOverTheObjectInViewAndPointsFromTheScreenEdgeOtherwise) {
    const ArrowCase c = GetParam();
    Build();
    engine::Camera& cam = CameraOverTheFarm();
    hud.world.Frames(1);
    PlayerPrefSave::SetIdMissionCurrent(2);
    engine::Transform& target = targets[2]->transform();
    target.SetPosition(c.target);
    if (c.box.y > 0) {
        auto& mesh = targets[2]->AddComponent<engine::MeshRenderer>();
        mesh.parts = {engine::MeshPart{engine::PrimitiveShape::Box, engine::Color::White(),
                                       Vector3(0, c.box.y * 0.5f, 0), c.box}};
    }
    hud.mission->OnOpen();
    hud.world.Frames(2);
    EXPECT_EQ(hud.arrow3D->activeSelf(), c.arrow3D);
    engine::Transform& arrow = hud.mission->arrowRectTrans->transform();
    EXPECT_EQ(arrow.localScale().x, c.arrow3D ? 0.0f : 1.0f);
    if (c.arrow3D) {
        const Vector3 at = hud.arrow3D->transform().position();
        EXPECT_NEAR(at.y, c.height, 1e-3f);
        EXPECT_NEAR(at.x, c.target.x, 1e-4f);
        EXPECT_NEAR(at.z, c.target.z, 1e-4f);
        return;
    }
    EXPECT_NEAR(arrow.position().x, c.edgeX * cam.pixelWidth(), 1.0f);
    EXPECT_NEAR(arrow.position().y, c.edgeY * cam.pixelHeight(), 1.0f);
    // Its tip turns towards where the object is.
    const Vector3 screen = cam.WorldToScreenPoint(c.target);
    const engine::Vector2 way(screen.x - arrow.position().x, screen.y - arrow.position().y);
    const Vector3 up = arrow.up();
    EXPECT_NEAR(up.x, way.x / glm::length(way), 1e-3f);
    EXPECT_NEAR(up.y, way.y / glm::length(way), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    ByWhereTheObjectIs, GuideArrow,
    ::testing::Values(
        // A shed 2 high in view, far from the farmer: the tip 0.8 over its roof.
        ArrowCase{"in view", {6, 0, 8}, {4, 2.0f, 4}, true, 2.0f + 0.8f, 0, 0},
        // A low fence: the tip no lower than 1.5 + 0.8, where the farmer does not hide it.
        ArrowCase{"low", {6, 0, 8}, {4, 0.5f, 4}, true, 1.5f + 0.8f, 0, 0},
        // A tall house: over its roof, not in the middle of it.
        ArrowCase{"tall", {-4, 0, 10}, {3, 6, 3}, true, 6.0f + 0.8f, 0, 0},
        // Nothing drawn (a plot just bought): never down on the ground.
        ArrowCase{"nothing drawn", {2, 0, 2}, {0, 0, 0}, true, 1.5f + 0.8f, 0, 0},
        // Off to the right: by the right edge, clear of the side buttons, level with it.
        ArrowCase{"right", {60, 0, 0}, {0, 0, 0}, false, 0, 0.83f, 0.5f},
        // Far up the farm: under the top bar.
        ArrowCase{"up", {0, 0, 200}, {0, 0, 0}, false, 0, 0.5f, 0.8f},
        // Down the farm: above the action buttons.
        ArrowCase{"down", {0, 0, -200}, {0, 0, 0}, false, 0, 0.5f, 0.16f},
        // In view at the top, where its arrow would stand under the top bar and the mission
        // card: the edge arrow points up there instead.
        ArrowCase{"under the top bar", {0, 0, 22}, {3, 2, 3}, false, 0, 0.5f, 0.8f},
        // By the side buttons: the edge arrow keeps clear of them.
        ArrowCase{"under the side buttons", {15, 0, 0}, {0, 0, 0}, false, 0, 0.83f, 0.5f}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(Missions, NoArrowOfEitherKindStaysWithoutATargetOrAfterTheTutorial) {
    Build();
    CameraOverTheFarm();
    PlayerPrefSave::SetIdMissionCurrent(1);
    targets[1]->transform().SetPosition(Vector3(0, 0, 5));
    hud.mission->OnOpen();
    hud.world.Frames(1);
    ASSERT_TRUE(hud.arrow3D->activeSelf());
    // A panel holds the farmer: the arrow would stand over it.
    hud.gm->pauseControl = true;
    hud.world.Frames(1);
    EXPECT_FALSE(hud.arrow3D->activeSelf());
    hud.gm->pauseControl = false;
    hud.world.Frames(1);
    ASSERT_TRUE(hud.arrow3D->activeSelf());
    // A celebration has cleared the target.
    hud.mission->target = nullptr;
    hud.world.Frames(1);
    EXPECT_FALSE(hud.arrow3D->activeSelf());
    // The last mission done: nothing hangs over the farm any more.
    hud.mission->OnOpen();
    hud.world.Frames(1);
    ASSERT_TRUE(hud.arrow3D->activeSelf());
    PlayerPrefSave::SetIdMissionCurrent(9);
    hud.world.Frames(1);
    EXPECT_FALSE(hud.arrow3D->activeSelf());
    EXPECT_EQ(hud.mission->arrowRectTrans->transform().localScale(), Vector3(0, 0, 0));
}

TEST_F(Missions, NoAnchorHidesThe3DArrowAndNoTargetHidesTheScreenArrow) {
    Build();
    hud.gm->targetArrowLookat[1] = nullptr;
    PlayerPrefSave::SetIdMissionCurrent(1);
    hud.mission->OnOpen();
    // Switched on by hand so that the next frame has something to hide. Otherwise the check could
    // pass without the panel doing anything.
    hud.arrow3D->SetActive(true);
    // At distance 0 the 3D arrow would normally show, so the missing anchor is the only reason
    // left for it to hide.
    hud.farmer->transform().SetPosition(targets[1]->transform().position());
    hud.world.Frames(1);
    EXPECT_FALSE(hud.arrow3D->activeSelf());
    hud.mission->target = nullptr;
    hud.world.Frames(1);
    EXPECT_EQ(hud.mission->arrowRectTrans->transform().localScale(), Vector3(0, 0, 0));
}

TEST_F(Missions, ATargetWhoseObjectIsGoneIsForgotten) {
    Build();
    PlayerPrefSave::SetIdMissionCurrent(0);
    hud.mission->OnOpen();
    hud.world.Frames(1);
    engine::Destroy(*targets[0]);
    // The frames let the destruction take effect and the panel's own update notice it, with no
    // mission event involved.
    hud.world.Frames(2);
    EXPECT_EQ(hud.mission->target, nullptr);
}

TEST_F(Missions, TheScreenArrowTurnsTowardsTheTargetOnScreen) {
    Build();
    CameraOverTheFarm();
    hud.world.Frames(1);
    PlayerPrefSave::SetIdMissionCurrent(0);
    hud.mission->OnOpen();
    hud.mission->target = &targets[0]->transform();
    targets[0]->transform().SetPosition(Vector3(20, 0, 0));
    hud.farmer->transform().SetPosition(Vector3(-20, 0, 0));
    hud.world.Frames(2);
    engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr);
    const Vector3 screen = main->WorldToScreenPoint(targets[0]->transform().position());
    engine::Transform& arrow = hud.mission->arrowRectTrans->transform();
    const Vector3 up = arrow.up();
    const float dx = screen.x - arrow.position().x;
    const float dy = screen.y - arrow.position().y;
    const float len = std::sqrt(dx * dx + dy * dy);
    EXPECT_NEAR(up.x, dx / len, 1e-3f);
    EXPECT_NEAR(up.y, dy / len, 1e-3f);
    EXPECT_NEAR(up.z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kestra::testing
