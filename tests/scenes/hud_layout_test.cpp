// The HUD on the screens phones have, from 9:16 to 9:21: every counter, badge, panel and button
// of the farm's HUD on screen and clear of every other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scene_query.h"
#include "ui/ui_main.h"

namespace kestra {
namespace {

// Boots a full session at one screen size, steps it to the farm and checks the HUD's geometry in
// screen pixels. Collect turns the children of a HUD group into named rectangles, using Cover to
// gather each child's visible graphics and Grow to merge them. The test adds the mission panel as
// one more rectangle, then checks names, screen bounds and pairwise overlap. The measuring comes
// after the frames that follow switching on the hidden parts.
struct Screen {
    int width, height;
    const char* name;
};

// One element of the HUD as the player sees it: the screen rectangle its shown pictures and
// texts cover, its drop shadow included.
struct Element {
    std::string name;
    engine::Rect rect;
};

// Empty rectangles are refused, so they can't stretch the union. `any` says whether `into` already
// holds a real rectangle: the first one replaces its content, later ones widen it. Spans 10 to 20
// and 15 to 40 on one axis become 10 to 40.
bool Grow(engine::Rect& into, const engine::Rect& r, bool& any) {
    if (r.width <= 0 || r.height <= 0) return false;
    if (!any) {
        into = r;
        any = true;
        return true;
    }
    const engine::Vector2 lo = glm::min(into.min(), r.min());
    const engine::Vector2 hi = glm::max(into.max(), r.max());
    into = engine::Rect::MinMax(lo, hi);
    return true;
}

// Adds to `rect` and `any` without resetting them, so Collect can call it for an element and again
// for its shadow. Graphics with an effective alpha of 0.01 or less count as invisible.
void Cover(engine::GameObject& obj, engine::Rect& rect, bool& any) {
    for (engine::Graphic* g : obj.GetComponentsInChildren<engine::Graphic>(false)) {
        if (!g->enabled() || !scenes::Shown(g->gameObject())) continue;
        if (g->EffectiveColor().a <= 0.01f) continue;
        engine::RectTransform* rt = g->rectTransform();
        if (rt != nullptr) Grow(rect, rt->GetScreenRect(), any);
    }
}

// The shown children of `group`, each with its "<name>Shadow" sibling folded in.
void Collect(engine::GameObject* group, std::vector<Element>& out) {
    ASSERT_NE(group, nullptr);
    for (engine::Transform* child : group->transform().children()) {
        engine::GameObject& obj = child->gameObject();
        const std::string& name = obj.name();
        // "GoldShadow" is skipped here and measured together with "Gold" below. The length test
        // also keeps size() - 6 from wrapping on shorter names.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "Shadow") == 0) continue;
        if (!scenes::Shown(obj)) continue;
        Element e{name, {}};
        bool any = false;
        Cover(obj, e.rect, any);
        if (engine::Transform* shadow = group->transform().Find(name + "Shadow"))
            Cover(shadow->gameObject(), e.rect, any);
        // A child that draws nothing is left out, so the name check in the test reports it if it
        // was expected.
        if (any) out.push_back(e);
    }
}

class HudLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(HudLayout, EveryElementIsOnScreenAndClearOfTheOthers) {
    const Screen screen = GetParam();
    app::SessionOptions options;
    options.seed = 3;
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    app::GameSession session(options);
    session.Boot();
    // The start button is pressed only if five seconds don't already lead to the farm.
    ASSERT_TRUE(session.RunUntilFarm(5.0) || session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0));
    // The tutorial's mission panel is up; the decor button (shown once the tutorial is done)
    // keeps its own slot, so it is shown by hand as well.
    ASSERT_NE(UIController::instance, nullptr);
    UIMain* hud = UIController::instance->UIMain;
    ASSERT_NE(hud, nullptr);
    for (engine::GameObject* part : hud->AllUITutorial)
        part->SetActive(true);
    for (int i = 0; i < 90; ++i)
        session.Step(1.0f / 60.0f);

    std::vector<Element> elements;
    Collect(scenes::FindByPath("UIMain/TopBar"), elements);
    Collect(scenes::FindByPath("UIMain/ButtonSets/UIFarm"), elements);
    engine::GameObject* mission = scenes::FindByPath("UIMission");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(scenes::Shown(*mission)) << "the tutorial's mission panel shows";
    Element m{"UIMission", {}};
    bool any = false;
    Cover(*mission, m.rect, any);
    ASSERT_TRUE(any);
    elements.push_back(m);

    // Without this check a missing element would pass unnoticed, since the geometry checks look
    // only at what was collected.
    for (const char* expected : {"Gold", "Gem", "BtnGemShop", "Level", "BtnStorage", "BtnZoom",
                                 "BtnDeco", "BtnRemoveAds", "BtnSetting"}) {
        EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
                                [&](const Element& e) { return e.name == expected; }))
            << expected << " is not on the HUD";
    }
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    for (const Element& e : elements) {
        EXPECT_GE(e.rect.x, 0.0f) << e.name;
        EXPECT_GE(e.rect.y, 0.0f) << e.name;
        EXPECT_LE(e.rect.x + e.rect.width, w) << e.name;
        EXPECT_LE(e.rect.y + e.rect.height, h) << e.name;
    }
    // Each pair is compared once. Spans 10 to 50 and 45 to 80 give min(50, 80) - max(10, 45) = 5
    // pixels of overlap; a gap gives a negative number. Both axes must exceed half a pixel, so
    // elements that merely touch pass.
    for (size_t a = 0; a < elements.size(); ++a) {
        for (size_t b = a + 1; b < elements.size(); ++b) {
            const engine::Rect& ra = elements[a].rect;
            const engine::Rect& rb = elements[b].rect;
            const float ox = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
            const float oy = std::min(ra.y + ra.height, rb.y + rb.height) - std::max(ra.y, rb.y);
            EXPECT_FALSE(ox > 0.5f && oy > 0.5f)
                << elements[a].name << " and " << elements[b].name << " overlap by " << ox << " x "
                << oy << " pixels";
        }
    }
}

// The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(PortraitPhones, HudLayout,
                         ::testing::Values(Screen{1080, 1920, "x16"}, Screen{720, 1280, "x16s"},
                                           Screen{1080, 2160, "x18"}, Screen{1080, 2340, "x19"},
                                           Screen{1170, 2532, "x19i"}, Screen{1080, 2520, "x21"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestra
