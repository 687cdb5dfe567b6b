// The test world presses buttons as a finger does, and refuses hidden or disabled ones.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"
#include "support/world_fixture.h"

namespace kestra::testing {
namespace {

// Builds a fresh world for each test with one button under a CanvasGroup, then asks PressButton to
// press it by name. The listener adds to clicks, so a test can tell a real press from a refused
// one. Tests hide or disable the button through the parent's group and leave the button itself
// untouched.
struct PressButtonTest : ::testing::Test {
    TestWorld world;
    engine::CanvasGroup* group = nullptr;
    int clicks = 0;

    void SetUp() override {
        engine::Canvas& canvas = MakeTestCanvas();
        engine::GameObject& panel = engine::CreateUIObject("Panel", &canvas.transform());
        group = &panel.AddComponent<engine::CanvasGroup>();
        engine::GameObject& obj = engine::CreateUIObject("BtnOk", &panel.transform());
        auto& rect = *obj.GetComponent<engine::RectTransform>();
        rect.sizeDelta = {300, 120};
        obj.AddComponent<engine::Image>();
        obj.AddComponent<engine::Button>().onClick.AddPersistentListener([this] { ++clicks; });
        world.Frames(2);
    }
};

TEST_F(PressButtonTest, PressesAVisibleButtonThroughThePointer) {
    EXPECT_TRUE(PressButton(world, "BtnOk"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PressButtonTest, RefusesHiddenDisabledAndMissingButtons) {
    group->alpha = 0;
    // PressButton reports a refusal as a test failure, so the macro catches it and passes only if
    // the message contains the given text.
    EXPECT_NONFATAL_FAILURE(PressButton(world, "BtnOk"), "hidden or not interactable");
    // Alpha is restored first, so that the next refusal comes from interactable alone.
    group->alpha = 1;
    group->interactable = false;
    EXPECT_NONFATAL_FAILURE(PressButton(world, "BtnOk"), "hidden or not interactable");
    EXPECT_NONFATAL_FAILURE(PressButton(world, "Nope"), "no visible button named Nope");
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace kestra::testing
