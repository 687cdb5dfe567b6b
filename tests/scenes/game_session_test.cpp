// The whole game booted as the app boots it: the five scenes from the advice screen to the farm,
// what the farm holds, a restart on the same save, and a trip to the decor room and back.
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <any>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/game_state_manager.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "scenes/farm_layout.h"
#include "scenes/played_session.h"
#include "scenes/scene_names.h"
#include "scenes/scene_query.h"
#include "ui/game_manager.h"
#include "world/unlock_item.h"

namespace kestra {
namespace {

// One step of game time. The waits below count in these, so a limit of 10 seconds allows about 600
// steps.
constexpr float kFrame = 1.0f / 60.0f;

// A save file of its own per test, removed afterwards.
class TempSave {
  public:
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for saves within one process. Removing first clears what an interrupted run with the same id
    // may have left.
    TempSave() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("kestra_scenes_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++) +
                  ".db"))
                    .string();
        Remove();
    }
    ~TempSave() { Remove(); }
    const std::string& path() const { return path_; }

  private:
    void Remove() {
        for (const char* suffix : {"", "-wal", "-shm", ".lock", ".last-good"})
            std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
    static inline int counter_ = 0;
};

class GameSessionTest : public ::testing::Test {
  protected:
    GameSessionTest() : session(Options()) {}

    // Called from the constructor's initializer list, so it may use only members declared before
    // session. The fixed seed gives each test the same starting point for random choices.
    app::SessionOptions Options() {
        app::SessionOptions o;
        o.savePath = save.path();
        o.seed = 7;
        return o;
    }

    void Run(double seconds) { testing::RunFor(session, seconds); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return testing::RunUntil(session, done, seconds);
    }
    void StartToFarm() { testing::StartToFarm(session); }

    // The offers the action panel gets, as the panel would show them.
    void ListenOffers() {
        // The pair of this and 1 identifies the listener, which is how StopListening can remove it
        // with a callback that carries no function.
        Observer::EventDispatcher::Instance().RegisterListener(
            EventID::OnShowUIAction, Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                // The pointer form of any_cast gives null for a payload of another type instead of
                // throwing, so such a message is ignored.
                const auto* msg = std::any_cast<MessageUIAction>(&p);
                if (msg == nullptr) return;
                if (!msg->isShow) {
                    offers.clear();
                    return;
                }
                // A message with isShowOne replaces what is on offer, others add to it: A, then B
                // leaves both, and a following C with isShowOne leaves C alone.
                if (msg->isShowOne) offers.clear();
                offers.push_back(*msg);
            }));
    }
    void StopListening() {
        Observer::EventDispatcher::Instance().RemoveListener(
            EventID::OnShowUIAction, Observer::Callback::Keyed(this, 1, nullptr));
    }
    // Runs the first offer for this action that has something to call, then one frame so that its
    // effects show. False means there was no such offer, and no frame is stepped.
    bool Press(AllActionPlayer action) {
        for (const MessageUIAction& m : offers) {
            if (m.actionPlayer != action || !m.action) continue;
            // The action is copied because calling it can post new offers, which changes the
            // vector that m refers to. The return right after the call also keeps the loop from
            // going on over a changed vector.
            auto fn = m.action;
            fn();
            session.Step(kFrame);
            return true;
        }
        return false;
    }

    void PutFarmerAt(const engine::Vector3& p) {
        engine::GameObject* farmer = session.Farmer();
        ASSERT_NE(farmer, nullptr);
        farmer->transform().SetPosition(p);
        // A few frames give the farm time to notice the new position before the caller looks for
        // offers or harvested plots.
        for (int i = 0; i < 4; ++i)
            session.Step(kFrame);
    }

    // Harvests the ripe tutorial field plot by plot; returns the experience it brought.
    float HarvestTutorialField() {
        engine::GameObject* fieldObj = engine::FindObject(scenes::kTutorialField);
        if (fieldObj == nullptr) return -1;
        auto* field = fieldObj->GetComponent<FieldController>();
        // The -1 returned for a missing or unripe field can't be mistaken for the 6 that callers
        // expect, so their checks fail instead of crashing here.
        if (field == nullptr || field->currentStatus != StatusField::havest) return -1;
        const int levelBefore = PlayerPrefSave::LevelCurrent();
        const float expBefore = PlayerPrefSave::ExpCurrent();
        const int wheatBefore = PlayerPrefSave::GetTotalProduct(kProductWheat);
        // Listening starts before the farmer moves, because the harvest offer is posted when he
        // arrives and would otherwise be missed.
        ListenOffers();
        PutFarmerAt(fieldObj->transform().position());
        const bool pressed = Press(AllActionPlayer::Harvest);
        if (pressed) {
            // The press alone does not bring in the crop; the farmer has to stand at each plot in
            // turn.
            for (ItemOnField* plot : field->ListItemOnField)
                PutFarmerAt(plot->transform().position());
        }
        // The listener goes before the early return below, so it is removed whether or not the
        // press worked.
        StopListening();
        if (!pressed) return -1;
        EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), wheatBefore + 6);
        // Six wheat bring 6 experience; level 1 needs 6, so the level may take all of it.
        const int levels = PlayerPrefSave::LevelCurrent() - levelBefore;
        // Experience starts again after a level, so the plain difference can hide the gain. From 0
        // at level 1, six points give level 2 with 0 left: 0 - 0 + 6 = 6. Without a new level the
        // difference is already the answer.
        return PlayerPrefSave::ExpCurrent() - expBefore + (levels > 0 ? 6.0f : 0.0f);
    }

    // Declared before session on purpose: the path must exist when Options() reads it, and the
    // files are removed only after the session has been destroyed.
    TempSave save;
    app::GameSession session;
    std::vector<MessageUIAction> offers;
};

TEST_F(GameSessionTest, ColdStartGoesThroughTheFiveScenesToTheFarm) {
    session.Boot();
    EXPECT_EQ(session.Phase(), "health");
    // Off device the bridge answers as a "xiaomi" phone: the advice stays up for 3 seconds.
    Run(1.0);
    EXPECT_EQ(session.Phase(), "health");
    ASSERT_NO_FATAL_FAILURE(StartToFarm());

    engine::SceneManager& scenes = engine::SceneManager::Get();
    // The start screen and GamePlay scenes stay loaded beside the farm; of the scenes checked here
    // only the advice screen is gone.
    for (const char* name : {scenes::kMainUI, scenes::kGamePlay, scenes::kSceneFarm})
        EXPECT_NE(scenes.GetSceneByName(name), nullptr) << name;
    EXPECT_EQ(scenes.GetSceneByName(scenes::kHealth), nullptr);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneFarm);
    EXPECT_FALSE(session.LoadingScreenVisible());
    ASSERT_NE(session.Farmer(), nullptr);
    EXPECT_EQ(session.Farmer()->tag(), "MainPlayer");
    // The first start wrote the starting wallet into the file.
    EXPECT_EQ(session.store().GetInt("CountPlayGame"), 1);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gold(), 400.0);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 5.0);
}

TEST_F(GameSessionTest, FarmHoldsEveryNamedObjectAndTheGuideTargets) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    engine::Scene* farm = engine::SceneManager::Get().GetSceneByName(scenes::kSceneFarm);
    ASSERT_NE(farm, nullptr);
    for (const std::string& name : scenes::FarmObjectNames(session.data()))
        EXPECT_NE(farm->FindAny(name), nullptr) << name;
    // The tutorial's plot is free and open; the hen house waits for its 250 gold.
    EXPECT_TRUE(PlayerPrefSave::CheckUnlockItem("Field_Wheat1"));
    EXPECT_FALSE(PlayerPrefSave::CheckUnlockItem("HenHouse"));
    ASSERT_NE(engine::FindObject(scenes::kTutorialField), nullptr) << "the tutorial field shows";
    EXPECT_EQ(engine::FindObject(scenes::kHenPen), nullptr) << "the pen waits behind its plot";
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(farm->FindAny("PosWait" + std::to_string(i)), nullptr);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(farm->FindAny("PosSpawn" + std::to_string(i)), nullptr);

    // The guide points at the object each mission is about.
    ASSERT_NE(GameManager::instance, nullptr);
    const auto& targets = GameManager::instance->targetMissionLookat;
    ASSERT_EQ(targets.size(), static_cast<size_t>(kMissionCount));
    const char* kExpected[kMissionCount] = {scenes::kTutorialField,
                                            scenes::kTutorialField,
                                            "HenHouse",
                                            scenes::kHenPen,
                                            "Machine_Bakery",
                                            scenes::kBakery,
                                            scenes::kOderHouseName,
                                            nullptr,
                                            scenes::kMainHouseName};
    for (int i = 0; i < kMissionCount; ++i) {
        if (kExpected[i] == nullptr) {
            EXPECT_EQ(targets[static_cast<size_t>(i)], nullptr) << "mission " << i;
            continue;
        }
        ASSERT_NE(targets[static_cast<size_t>(i)], nullptr) << "mission " << i;
        EXPECT_EQ(targets[static_cast<size_t>(i)]->gameObject().name(), kExpected[i]);
    }
}

TEST_F(GameSessionTest, RestartKeepsTheSaveAndComesBackToTheFarm) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    // The harvest changes the wheat and the field, so the checks after the restart compare against
    // something a new save would not have.
    const float exp = HarvestTutorialField();
    EXPECT_FLOAT_EQ(exp, 6.0f);
    const int wheat = PlayerPrefSave::GetTotalProduct(kProductWheat);
    const int level = PlayerPrefSave::LevelCurrent();

    session.Restart();
    EXPECT_EQ(session.Phase(), "health");
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    // A count of 2 shows that the same file was opened again; a fresh one would say 1, as in the
    // cold start test.
    EXPECT_EQ(session.store().GetInt("CountPlayGame"), 2);
    EXPECT_EQ(PlayerPrefSave::GetTotalProduct(kProductWheat), wheat);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), level);
    // The harvested field came back empty, not ripe again.
    auto* field = engine::FindObject(scenes::kTutorialField)->GetComponent<FieldController>();
    EXPECT_EQ(field->currentStatus, StatusField::free);
}

TEST_F(GameSessionTest, DecorRoomTripKeepsTheFarmListening) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());

    // The call only starts the change of scene. It takes frames to finish, so the test steps until
    // the phase says so.
    GameStateManager::SceneDecoRoom();
    ASSERT_TRUE(RunUntil([this] { return session.Phase() == "decor"; }, 30.0))
        << "stuck at phase " << session.Phase();
    EXPECT_EQ(engine::SceneManager::Get().GetSceneByName(scenes::kSceneFarm), nullptr);

    GameStateManager::SceneFarm();
    ASSERT_TRUE(session.RunUntilFarm(30.0)) << "stuck at phase " << session.Phase();
    EXPECT_EQ(engine::SceneManager::Get().GetSceneByName(scenes::kSceneDecorRoom), nullptr);

    // The fresh farm's field still reaches the HUD's experience over the bus.
    EXPECT_FLOAT_EQ(HarvestTutorialField(), 6.0f);
}

// The farm stands still while the player is in the decor room: coming back takes that time
// off its countdowns, once, and not the time away of the last start again. A clock set back in
// the decor room takes nothing and adds nothing, nor does a trip while it stays behind the
// time the farm has already counted.
TEST_F(GameSessionTest, ADecorRoomTripTakesOnlyItsOwnTimeOffTheFarm) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    // The hen house bought; fed, 110 of its 120 s to go, closed and started again 20 s later.
    session.store().SetInt("UnlockItemHenHouse", 1);
    session.Restart();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    auto pen = [] { return engine::FindObject(scenes::kHenPen)->GetComponent<AnimalController>(); };
    const engine::Vector3 at = pen()->transform().position();
    session.store().SetString(PositionKey("statusAnimal", at.x, at.z), "grow");
    session.store().SetFloat(PositionKey("TimeCooldown", at.x, at.z), 110.0f);
    session.Restart();
    session.clock().Move(20);
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    ASSERT_EQ(pen()->status, StatusAnimal::grow);
    EXPECT_LE(pen()->time, 90.0f);
    EXPECT_GE(pen()->time, 80.0f);

    const struct {
        double inDecor;  // wall clock moved while in the decor room
        float taken;     // what the trip takes off the pen
    } trips[] = {{10, 10}, {-86400, 0}, {15, 0}};
    for (const auto& trip : trips) {
        SCOPED_TRACE(trip.inDecor);
        const float before = pen()->time;
        const double left = session.runtime().time();
        GameStateManager::SceneDecoRoom();
        ASSERT_TRUE(RunUntil([this] { return session.Phase() == "decor"; }, 30.0));
        session.clock().Move(trip.inDecor);
        GameStateManager::SceneFarm();
        ASSERT_TRUE(session.RunUntilFarm(30.0));
        ASSERT_EQ(pen()->status, StatusAnimal::grow);
        // Besides, the pen ticked for part of the trip's game time: while the farm was there.
        const auto ticking = static_cast<float>(session.runtime().time() - left);
        EXPECT_LE(pen()->time, before - trip.taken + 1.0f);
        EXPECT_GE(pen()->time, before - trip.taken - ticking - 1.0f);
    }
}

// The start as a player sits through it, at a quick and at slow frame rates: the same real time
// from the start button to the farm's controls, the loading screen (or its curtain) on top of
// the world and the HUD all the while, and no decor button to press during the tutorial, on the
// first start and on the next.
class StartPace : public GameSessionTest, public ::testing::WithParamInterface<int> {
  protected:
    // Whether the topmost element taking input at each of these points is the loading screen's.
    static bool LoadingOnTop() {
        engine::EventSystem& events = engine::EventSystem::Get();
        const engine::Input& in = engine::Input::Get();
        const float w = static_cast<float>(in.screenWidth());
        const float h = static_cast<float>(in.screenHeight());
        for (engine::Vector2 p :
             {engine::Vector2(0.2f * w, 0.95f * h), engine::Vector2(0.5f * w, 0.5f * h),
              engine::Vector2(0.9f * w, 0.75f * h)}) {
            engine::GameObject* hit = events.Raycast(p);
            bool loading = false;
            for (engine::Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
                 t = t->parent())
                loading = loading || t->gameObject().name() == "CanvasMainUI";
            if (!loading) return false;
        }
        return true;
    }

    // Presses start and steps frames of `dt` until the farm's load has ended; the real seconds.
    double StartAndWatch(float dt, double& uncovered, bool& decorPressable) {
        int loadsEnded = 0;
        Observer::EventDispatcher::Instance().RegisterListener(
            EventID::OnAnimationEndLoading,
            Observer::Callback::Keyed(this, 2, [&loadsEnded](const std::any&) { ++loadsEnded; }));
        EXPECT_TRUE(session.PressStart());
        double real = 0;
        while (real < 60.0 && loadsEnded < 2) {
            session.Step(dt);
            real += dt;
            if (loadsEnded < 2 && !LoadingOnTop()) uncovered += dt;
            for (engine::Button* b : scenes::FindButtons("BtnDeco")) {
                if (b->IsInteractable()) decorPressable = true;
            }
        }
        Observer::EventDispatcher::Instance().RemoveListener(
            EventID::OnAnimationEndLoading, Observer::Callback::Keyed(this, 2, nullptr));
        return real;
    }
};

TEST_P(StartPace, StartToFarmTakesTheSameRealTimeAtAnyFrameRate) {
    const float dt = 1.0f / static_cast<float>(GetParam());
    session.Boot();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        ASSERT_TRUE(RunUntil([this] { return session.Phase() == "MainUI"; }, 10.0));
        double uncovered = 0;
        bool decorPressable = false;
        const double seconds = StartAndWatch(dt, uncovered, decorPressable);
        // Two loads of at least 3 s with the 2 s pause between them, whatever the frame rate.
        EXPECT_GE(seconds, 8.0 - 1e-3);
        EXPECT_LE(seconds, 8.0 + 2.5 * dt);
        EXPECT_EQ(uncovered, 0.0) << "seconds the world or the HUD showed through";
        EXPECT_EQ(session.Phase(), "farm");
        // The tutorial is on: a few seconds of play later the decor room is still shut.
        for (int i = 0; i < 120; ++i) {
            session.Step(dt);
            for (engine::Button* b : scenes::FindButtons("BtnDeco"))
                decorPressable = decorPressable || b->IsInteractable();
        }
        EXPECT_FALSE(decorPressable);
        session.Restart();
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, StartPace, ::testing::Values(60, 10, 4));

// A plain TEST, because the session needs options of its own. Constructing it with a bad directory
// is fine; only Boot reads the data and throws.
TEST(GameSessionErrors, BadDataDirStopsTheBootWithADataError) {
    app::SessionOptions o;
    o.dataDir = "/nonexistent/kestra-data";
    app::GameSession session(o);
    EXPECT_THROW(session.Boot(), DataError);
}

TEST(GameSessionErrors, SaveInUseByAnotherStoreStopsTheBoot) {
    TempSave save;
    // The holder keeps the file open until the test ends. The session can still be constructed on
    // the same path, and the clash shows only in Boot.
    engine::SqliteStore holder(save.path());
    app::SessionOptions o;
    o.savePath = save.path();
    app::GameSession session(o);
    EXPECT_THROW(session.Boot(), engine::StoreError);
}

}  // namespace
}  // namespace kestra
