// The close-ups a player meets: the bakery above its panel, the customer beside the farmer above
// the speech box, the apple tree clear of the farmer; played as the game is played, by walking in.
#include <gtest/gtest.h>

#include <string>

#include "app/game_session.h"
#include "app/grown_farm.h"
#include "app/script/script_main.h"
#include "app/script/script_parser.h"
#include "app/script/script_runner.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scene_query.h"

namespace kestra {
namespace {

struct CloseUp {
    const char* name;
    const char* script;
    // The object the close-up is about, how high its middle stands, and the panel it shows
    // above (none for the tree, whose harvest shows no panel).
    const char* subject;
    float subjectHeight;
    const char* panel;
    // Where the farmer is set down before the script's walk, when his way from the start would
    // run through other buildings' zones (the tree lies past the order house and the storage).
    const char* setup = "";
    engine::Vector3 setDownAt{0, 0, 0};
};

class CloseUps : public ::testing::TestWithParam<CloseUp> {};

TEST_P(CloseUps, ShowTheirSubjectAboveThePanelAndClearOfTheFarmer) {
    const CloseUp& c = GetParam();
    app::SessionOptions options;
    options.seed = 7;
    options.screenWidth = 540;
    options.screenHeight = 960;
    app::GameSession session(options);
    session.Boot();
    for (int i = 0; i < 600 && session.Phase() != "MainUI"; ++i)
        session.Step(1.0f / 60.0f);
    session.Step(1.0f / 60.0f);
    app::GrownFarm();
    const app::ParseResult parsed = app::ParseScript(c.script);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    auto port = app::ScriptSessionOf(session);
    app::ScriptRunner runner(*port);
    std::string error;
    if (*c.setup != '\0') {
        const app::ParseResult setup = app::ParseScript(c.setup);
        ASSERT_TRUE(setup.ok()) << setup.error;
        ASSERT_TRUE(runner.Run(setup.steps, error)) << error;
        ASSERT_NE(session.Farmer(), nullptr);
        session.Farmer()->transform().SetPosition(c.setDownAt);
        session.Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(runner.Run(parsed.steps, error)) << error;

    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::GameObject* subject = scenes::FindByPath(c.subject);
    ASSERT_NE(subject, nullptr) << c.subject;
    engine::GameObject* farmer = session.Farmer();
    ASSERT_NE(farmer, nullptr);
    const float h = 960.0f;
    const engine::Vector3 middle = cam->WorldToScreenPoint(subject->transform().position() +
                                                           engine::Vector3(0, c.subjectHeight, 0));
    // Under the HUD's top bar and on the screen.
    EXPECT_GT(middle.z, 0.0f);
    EXPECT_GT(middle.x, 40.0f);
    EXPECT_LT(middle.x, 500.0f);
    EXPECT_LT(middle.y, h - 80.0f) << "under the top bar";
    if (*c.panel != '\0') {
        engine::GameObject* panel = scenes::FindByPath(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        const engine::Rect r = panel->GetComponent<engine::RectTransform>()->GetScreenRect();
        EXPECT_GT(middle.y, r.y + r.height + 20.0f)
            << "above the panel's top at " << r.y + r.height;
    }
    // The farmer's figure on the screen: from his boots to his hat, about his width across.
    const engine::Vector3 at = farmer->transform().position();
    const engine::Vector3 right = cam->transform().right();
    const engine::Vector3 feet = cam->WorldToScreenPoint(at);
    const engine::Vector3 head = cam->WorldToScreenPoint(at + engine::Vector3(0, 1.9f, 0));
    const float halfWidth = std::abs(cam->WorldToScreenPoint(at + right * 0.45f).x - feet.x);
    auto hidden = [&](const engine::Vector3& p) {
        const float farmerDepth = glm::length(at - cam->transform().position());
        const float depth = glm::length(p - cam->transform().position());
        const engine::Vector3 q = cam->WorldToScreenPoint(p);
        return depth > farmerDepth && q.x > std::min(feet.x, head.x) - halfWidth &&
               q.x < std::max(feet.x, head.x) + halfWidth && q.y > std::min(feet.y, head.y) &&
               q.y < std::max(feet.y, head.y);
    };
    // Points over the subject's front, from near the ground to twice its middle's height.
    int points = 0, behind = 0;
    const engine::Vector3 base = subject->transform().position();
    for (float y = 0.3f; y <= 2.0f * c.subjectHeight + 1e-3f; y += c.subjectHeight * 0.25f) {
        for (float x : {-0.3f, 0.0f, 0.3f}) {
            ++points;
            if (hidden(base + engine::Vector3(0, y, 0) + right * x)) ++behind;
        }
    }
    EXPECT_LE(behind * 4, points) << behind << " of " << points << " points of " << c.subject
                                  << " are behind the farmer";
}

INSTANTIATE_TEST_SUITE_P(
    Farm, CloseUps,
    ::testing::Values(CloseUp{"Bakery", "start\nwait 3\nwalk-to Bakery\nwait 1.2\n", "Bakery", 1.5f,
                              "UIMachine/Window"},
                      CloseUp{"Customer", "start\nwait 16\nwalk-to customer0\nwait 1\n",
                              "customer0", 1.0f, "UICustomer/Edge"},
                      CloseUp{"AppleTree", "walk-to AppleTree\nact HarvestTree\nwait 1\n",
                              "AppleTree", 1.2f, "", "start\nwait 185\n",
                              engine::Vector3(-15.0f, 0.0f, -8.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestra
