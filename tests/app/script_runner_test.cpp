// The scripted player on a small farm: walking by joystick into zones (round a wall), the action
// panel, pressing buttons through the pointer, the save checks and the failure texts.
#include "app/script/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/script/script_main.h"
#include "app/script/script_parser.h"
#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "farm/field_controller.h"
#include "scenes/field_tree_builders.h"
#include "scenes/scene_query.h"
#include "scenes/world_builders.h"
#include "support/test_world.h"
#include "support/world_fixture.h"
#include "ui/game_manager.h"
#include "world/joystick.h"
#include "world/player_controller.h"

namespace kestra::app {
namespace {

using engine::Vector2;
using engine::Vector3;
using scenes::FindByPath;
using scenes::TriggerZoneOf;

// The straight line from the origin to here passes (4, 0, 7), where BuildContent centres the wall.
// Move one and the other must follow, or the walking tests no longer go round anything.
const Vector3 kFieldAt{8.0f, 0.0f, 14.0f};

// A farm of the parts the runner touches: the farmer with the HUD's joystick, the action panel,
// a ripe wheat field behind a wall, and a button that counts its clicks in the save.
class FakeGame : public ScriptSession {
  public:
    // Building happens in the constructor body, after hello has had its null initialiser, so the
    // pointer BuildContent stores is kept. Two frames then run before the first script step.
    FakeGame() {
        world.Build([this] { BuildContent(); });
        world.Frames(2);
    }

    void Step(float dt) override { world.runtime().Step(dt); }
    engine::KeyValueStore& store() override { return world.store(); }
    void MoveClock(double seconds) override { world.MoveClock(seconds); }
    void Restart() override {
        world.Restart();
        world.Frames(2);
    }
    void Pause(bool paused) override { world.Pause(paused); }
    std::string Phase() const override { return "farm"; }
    bool LoadingScreenVisible() const override { return false; }
    engine::GameObject* Farmer() const override { return engine::FindObject("Farmer"); }
    // Fails every time with a fixed reason, which the failure table expects at the end of the
    // runner's own text.
    bool Screenshot(const std::string&, std::string& why) override {
        why = "no GL context (headless)";
        return false;
    }

    testing::TestWorld world;
    engine::GameObject* hello = nullptr;

  private:
    void BuildContent() {
        PlayerPrefSave::SetIdMissionCurrent(9);
        {
            // The inner braces end the hold after SetData has given DataManager its tables and
            // before the canvas and the farm are built.
            engine::LifecycleHold hold;
            engine::CreateGameObject("DataManager")
                .AddComponent<DataManager>()
                .SetData(testing::ShippedData());
            engine::CreateGameObject("UIController").AddComponent<UIController>();
        }
        engine::Canvas& canvas = testing::MakeTestCanvas();
        Joystick& joystick = scenes::BuildJoystick(canvas);
        scenes::FarmerSettings fs;
        fs.joystick = &joystick;
        PlayerController& farmer = scenes::BuildFarmer(nullptr, fs);
        testing::MakeGameManager(&farmer.transform());
        scenes::BuildActionPanel(canvas);

        scenes::CropFieldSettings field;
        field.name = "Field_1";
        field.position = kFieldAt;
        // The tutorial field: ripe, a crop on every plot.
        field.isTut = true;
        // Six entries, a ripe crop for each plot, give the 6 the tests expect in TotalProduct0
        // after a full sweep.
        field.plotTutorial = std::vector<bool>(6, true);
        scenes::BuildCropField(nullptr, field);

        // A wall across the straight way to the field: the farmer has to go round it.
        engine::GameObject& wall = engine::CreateGameObject("Wall");
        // With the size below it spans x 1.5 to 6.5 and z 6.7 to 7.3, so the line from the origin
        // meets it at x 4, well away from either end. The collider is solid, which also makes Wall
        // the target that has no trigger zone.
        wall.transform().SetPosition(Vector3(4.0f, 1.0f, 7.0f));
        wall.AddComponent<engine::BoxCollider>().size = Vector3(5.0f, 2.0f, 0.6f);

        // High above the ground: no farmer ever reaches it.
        engine::GameObject& cloud = engine::CreateGameObject("Cloud");
        cloud.transform().SetPosition(Vector3(0.0f, 40.0f, 3.0f));
        engine::BoxCollider& cz = cloud.AddComponent<engine::BoxCollider>();
        // Being a trigger, it passes the runner's check for a zone, so walk-to really tries and
        // has to run into its time limit.
        cz.isTrigger = true;

        engine::GameObject& btn = engine::CreateUIObject("BtnHello", &canvas.transform());
        auto* rt = btn.GetComponent<engine::RectTransform>();
        rt->sizeDelta = Vector2(200, 100);
        rt->SetAnchoredPosition(Vector2(300, 700));
        // The Image gives the pointer something to hit, and the CanvasGroup is there for the test
        // that fades the button or switches it off.
        btn.AddComponent<engine::Image>();
        btn.AddComponent<engine::CanvasGroup>();
        btn.AddComponent<engine::Button>().onClick.AddListener(
            [this] { world.store().SetInt("Hello", world.store().GetInt("Hello") + 1); });
        hello = &btn;
    }
};

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // Parses and runs; returns the error ("" when every step held).
    std::string Play(const std::string& script) {
        const ParseResult parsed = ParseScript(script);
        // EXPECT rather than ASSERT, which may only be used in functions returning void. A script
        // that does not parse is reported as a failure, and the call to Run still follows.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        RunnerSettings settings;
        settings.out = [this](const std::string& line) { printed.push_back(line); };
        // A new runner for each script, on the same game: the farmer stays where the last script
        // left him, while line numbers start again at 1.
        ScriptRunner runner(game, settings);
        std::string error;
        runner.Run(parsed.steps, error);
        return error;
    }
    // Asks the physics world itself, so a walk-to that only claims success would be caught. A
    // missing object or one without a trigger zone gives false.
    bool Touching(const std::string& path) {
        engine::GameObject* obj = FindByPath(path);
        engine::Collider* zone = obj != nullptr ? TriggerZoneOf(*obj) : nullptr;
        auto* body = game.Farmer()->GetComponent<engine::CharacterController>();
        return zone != nullptr && engine::PhysicsWorld::Get().IsTouching(*zone, *body);
    }
    PlayerController& Player() { return *game.Farmer()->GetComponent<PlayerController>(); }

    FakeGame game;
    std::vector<std::string> printed;
};

TEST_F(ScriptRunnerTest, WalksRoundTheWallIntoAPlotAndHarvestsTheFieldByHand) {
    EXPECT_EQ(Play("walk-to Field_1/Plot_3"), "");
    EXPECT_TRUE(Touching("Field_1/Plot_3"));
    // The next script relies on this: it harvests the field from where he stands, without walking
    // first.
    EXPECT_TRUE(Touching("Field_1"));
    // The farmer's hands were the joystick's only: he is not pushed around by the runner.
    EXPECT_EQ(Player().joystick->direction, Vector2(0, 0));

    EXPECT_EQ(Play("act Harvest\nsweep Field_1\nwalk-out"), "");
    EXPECT_FALSE(Touching("Field_1"));
    EXPECT_EQ(game.store().GetInt("TotalProduct0"), 6);
}

TEST_F(ScriptRunnerTest, PressesAButtonThroughThePointerAndChecksTheSave) {
    // Two presses make 2, so the handler ran once for each. print reports a missing key as absent
    // and does not fail the script.
    EXPECT_EQ(Play("press BtnHello\npress BtnHello\nexpect Hello 2\nprint Hello\nprint Nothing"),
              "");
    EXPECT_EQ(printed, (std::vector<std::string>{"Hello=2", "Nothing=(absent)"}));

    game.store().SetFloat("Speed", 1.25f);
    // Gold is stored as text, yet 400.0 matches 400, so numbers are compared by value. Name shows
    // that the expected text runs to the end of the line, space included.
    game.store().SetString("Gold", "400");
    game.store().SetString("Name", "Old Mac");
    EXPECT_EQ(Play("expect Speed 1.25\nexpect Gold 400.0\nexpect Name Old Mac"), "");

    // The rows lean on what came before: Hello is 2 after the two presses, and Speed and Name were
    // set above. The first script fails on its second step, to show that the reported line is
    // counted.
    const struct {
        const char* script;
        const char* error;
    } failures[] = {
        {"wait 1\nexpect Hello 3", "script line 2: expect: Hello: expected 3, the save holds 2"},
        {"expect Speed 1.3", "script line 1: expect: Speed: expected 1.3, the save holds 1.25"},
        {"expect Name Old", "script line 1: expect: Name: expected Old, the save holds Old Mac"},
        {"expect Missing 0", "script line 1: expect: the save has no key Missing (expected 0)"},
        {"expect-log no such line",
         "script line 1: expect-log: no log line contains \"no such line\""},
        {"shot farm.png", "script line 1: shot: farm.png: no GL context (headless)"},
        {"press BtnNobody", "script line 1: press: no button named \"BtnNobody\""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.script);
        EXPECT_EQ(Play(f.script), f.error);
    }
}

TEST_F(ScriptRunnerTest, HiddenOrCoveredButtonsAndAnEmptyPanelFailWithTheReason) {
    // One cause at a time: each setting is put back before the next is tried, so the text can only
    // name the cause under test.
    auto* group = game.hello->GetComponent<engine::CanvasGroup>();
    group->alpha = 0.0f;
    EXPECT_EQ(Play("press BtnHello"), "script line 1: press: button \"BtnHello\" is hidden");
    group->alpha = 1.0f;
    group->interactable = false;
    EXPECT_EQ(Play("press BtnHello"),
              "script line 1: press: button \"BtnHello\" is not interactable");
    group->interactable = true;

    // Something drawn over the button takes the finger.
    engine::GameObject& cover = engine::CreateUIObject(
        "Cover", &game.hello->transform().parent()->gameObject().transform());
    auto* rt = cover.GetComponent<engine::RectTransform>();
    // Twice as wide and four times as high as the 200 by 100 button, at the same position, so no
    // part of the button is left free.
    rt->sizeDelta = Vector2(400, 400);
    rt->SetAnchoredPosition(Vector2(300, 700));
    cover.AddComponent<engine::Image>();
    game.world.Frames(1);
    EXPECT_EQ(Play("press BtnHello"),
              "script line 1: press: button \"BtnHello\" is covered by \"TestCanvas/Cover\"");
    EXPECT_EQ(game.store().GetInt("Hello"), 0);

    // Away from every zone, the action panel offers nothing.
    EXPECT_EQ(Play("act Seed"), "script line 1: act: the action panel shows no Seed button");
}

TEST_F(ScriptRunnerTest, UnreachableAndMissingTargetsFail) {
    EXPECT_EQ(Play("walk-to Barn"), "script line 1: walk-to: no object at \"Barn\"");
    EXPECT_EQ(Play("walk-to Wall"), "script line 1: walk-to: \"Wall\" has no trigger zone");
    EXPECT_EQ(Play("sweep Wall"), "script line 1: sweep: no child of \"Wall\" has a trigger zone");
    // The farmer's final position is not fixed here, so only the start of the text is compared:
    // rfind with position 0 returns 0 just when the string begins with it.
    const std::string error = Play("walk-to Cloud");
    EXPECT_EQ(error.rfind("script line 1: walk-to: not inside the trigger zone of \"Cloud\" "
                          "after 30 s (farmer at (",
                          0),
              0u)
        << error;
}

TEST_F(ScriptRunnerTest, ClockRestartAndTapReachTheSession) {
    const double before = game.world.clock().NowLocalSeconds();
    EXPECT_EQ(Play("clock +3600\nclock -600\ntap\ntap 10 10\npause\nresume"), "");
    // 3600 - 600 = 3000. The match is nearly exact, so the frames played by the other steps must
    // not move this clock.
    EXPECT_DOUBLE_EQ(game.world.clock().NowLocalSeconds(), before + 3000);
    // The field was harvested to nothing before the restart and stays so after it.
    EXPECT_EQ(Play("walk-to Field_1\nact Harvest\nsweep Field_1\nrestart\nexpect TotalProduct0 6"),
              "");
    EXPECT_EQ(Play("walk-to Field_1"), "");
    EXPECT_TRUE(Touching("Field_1"));
}

// --- the real game ----------------------------------------------------------------------------

// The app's session on a save in memory, driven as `kestra-farm --headless --script` does.
class RealGameTest : public ::testing::Test {
  protected:
    RealGameTest() : session(Options()) {
        session.Boot();
        port = ScriptSessionOf(session);
    }
    static SessionOptions Options() {
        SessionOptions o;
        o.dataDir = testing::DataDir();
        o.seed = 1;
        return o;
    }
    std::string Play(const std::string& script) {
        const ParseResult parsed = ParseScript(script);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        ScriptRunner runner(*port);
        std::string error;
        runner.Run(parsed.steps, error);
        return error;
    }

    GameSession session;
    // Declared after session and so destroyed before it, since it was made from that session.
    std::unique_ptr<ScriptSession> port;
};

TEST_F(RealGameTest, StartsThenHarvestsTheTutorialFieldAndFindsItAfterARestart) {
    EXPECT_EQ(Play("start"), "");
    EXPECT_EQ(session.Phase(), "farm");
    // The harvest brings up the level-up panel, which is closed through its button before walking
    // out. The last two checks read the save after the restart: the 6 products and the field's
    // free status must both still be there.
    EXPECT_EQ(Play("walk-to Field_1\nact Harvest\nsweep Field_1\nexpect TotalProduct0 6\n"
                   "press UILevelUp/Panel/BtnClose\nwalk-out\nrestart\nexpect TotalProduct0 6\n"
                   "expect statusField-9-31 free"),
              "");
    EXPECT_EQ(session.Phase(), "farm");
    std::string why;
    EXPECT_FALSE(port->Screenshot("x.png", why));
}

}  // namespace
}  // namespace kestra::app
