// Interface tweens: fades, colours, fill and anchored moves reach their targets on time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace kestra::engine {
namespace {

// One element carrying everything a tween could touch.
struct Panel {
    GameObject* obj;
    CanvasGroup* group;
    Image* image;
    Text* text;
    RectTransform* rect;
};

// The name becomes the suffix of the generated test name, so it must be unique in the table and
// made of letters and digits. Both functions take the panel as an argument because the table is
// built before any fixture exists.
struct TweenCase {
    const char* name;
    // Starts the tween (1 s, linear) and says how far along the value is: 0 at the start, 1 at
    // the target.
    std::function<void(Panel&)> start;
    std::function<float(Panel&)> progress;
};

// A parameterised fixture that also serves the plain TEST_F at the end. That test has no
// parameter, so SetUp must not call GetParam.
class UITweens : public ::testing::TestWithParam<TweenCase> {
  protected:
    void SetUp() override {
        GameObject& canvasObj = CreateUIObject("Canvas");
        canvasObj.AddComponent<Canvas>();
        canvasObj.AddComponent<CanvasScaler>();
        GameObject& obj = CreateUIObject("panel", &canvasObj.transform());
        panel = {&obj, &obj.AddComponent<CanvasGroup>(), &obj.AddComponent<Image>(),
                 &obj.AddComponent<Text>(), obj.GetComponent<RectTransform>()};
        // Red, green and blue differ, so a fade that disturbed the tint would show. Alpha at 1 and
        // fill at 0 are the zero points some of the progress functions count from.
        panel.image->color = Color(1, 0.5f, 0, 1);
        panel.text->color = Color(0.2f, 0.4f, 0.6f, 1);
        panel.image->SetFillAmount(0.0f);
    }
    Runtime rt;
    Panel panel{};
};

TEST_P(UITweens, HalfWayAtHalfTimeAndOnTargetAfterTheDuration) {
    const TweenCase& c = GetParam();
    c.start(panel);
    EXPECT_NEAR(c.progress(panel), 0.0f, 1e-4f);
    // 25 steps of 0.02 s make 0.5 s. The tolerance of 0.03 is wider than the 0.02 that one step
    // adds, so being a frame early or late still passes.
    for (int i = 0; i < 25; ++i)
        rt.Step(0.02f);
    EXPECT_NEAR(c.progress(panel), 0.5f, 0.03f);
    // The total is now 55 steps or 1.1 s, so this also checks that the value stays on its target
    // after the tween has ended.
    for (int i = 0; i < 30; ++i)
        rt.Step(0.02f);
    EXPECT_NEAR(c.progress(panel), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Linear1s, UITweens,
    ::testing::Values(
        TweenCase{"FadeGroup", [](Panel& p) { DOFade(*p.group, 0.0f, 1).SetEase(Ease::Linear); },
                  [](Panel& p) { return 1.0f - p.group->alpha; }},
        TweenCase{"FadeImageKeepsItsColour",
                  [](Panel& p) { DOFade(*p.image, 0.0f, 1).SetEase(Ease::Linear); },
                  [](Panel& p) {
                      const Color c = p.image->color;
                      // A changed tint gives -1, which misses all three expected values, so one
                      // number checks both the fade and the untouched channels.
                      return c.r == 1 && c.g == 0.5f && c.b == 0 ? 1.0f - c.a : -1.0f;
                  }},
        TweenCase{"FadeText",
                  [](Panel& p) {
                      // The fixture's text starts opaque. Made transparent first, its alpha runs
                      // from 0 to 1 and is itself the progress.
                      p.text->color.a = 0.0f;
                      DOFade(*p.text, 1.0f, 1).SetEase(Ease::Linear);
                  },
                  [](Panel& p) { return p.text->color.a; }},
        TweenCase{"ColorText",
                  [](Panel& p) { DOColor(*p.text, Color(1, 1, 1, 0), 1).SetEase(Ease::Linear); },
                  [](Panel& p) { return (p.text->color.r - 0.2f) / 0.8f; }},
        TweenCase{"FillAmount",
                  [](Panel& p) { DOFillAmount(*p.image, 0.8f, 1).SetEase(Ease::Linear); },
                  [](Panel& p) { return p.image->fillAmount() / 0.8f; }},
        TweenCase{
            "AnchorPos",
            [](Panel& p) { DOAnchorPos(*p.rect, Vector2(200, -100), 1).SetEase(Ease::Linear); },
            [](Panel& p) { return p.rect->anchoredPosition().x / 200.0f; }},
        TweenCase{"AnchorPosYKeepsX",
                  [](Panel& p) {
                      // With x away from 0, a tween that wrote both axes would be caught by the -1
                      // below.
                      p.rect->SetAnchoredPosition(Vector2(30, 0));
                      DOAnchorPosY(*p.rect, -150, 1).SetEase(Ease::Linear);
                  },
                  [](Panel& p) {
                      const Vector2 a = p.rect->anchoredPosition();
                      return a.x == 30 ? a.y / -150.0f : -1.0f;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITweens, AnchoredMoveShowsOnScreen) {
    // No ease is chosen, as only the end position is compared: 40 steps make 0.8 s, well past the
    // 0.5 s duration.
    DOAnchorPosY(*panel.rect, 100, 0.5f);
    for (int i = 0; i < 40; ++i)
        rt.Step(0.02f);
    // Screen of 1080×1920 and a matching canvas: canvas units are pixels.
    EXPECT_NEAR(panel.rect->GetScreenRect().center().y, 960 + 100, 1e-3f);
}

}  // namespace
}  // namespace kestra::engine
