// Pointer events on interface elements: the topmost element gets them, canvas groups let the
// pointer through or switch input off, click needs down and up on one element, exit on leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kestra::engine {
namespace {

// Writes "<object>:<event>" for every pointer event it hears.
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerExitHandler {
    KESTRA_COMPONENT(PointerRecorder)
    KESTRA_FIELDS(log)
  public:
    // Add dereferences this, so it must be set before the first event arrives; Pointer::Recorder
    // does that.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }

  private:
    void Add(const char* what) { log->push_back(gameObject().name() + ":" + what); }
};

// A 1080×1920 canvas on a screen of the same size, so canvas units are pixels.
class Pointer : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Get().SetScreenSize(1080, 1920);
        canvas = MakeCanvas("Canvas", 0);
    }
    // Builds a further root canvas; a higher order puts its elements in front of those on canvases
    // with a lower one.
    Canvas* MakeCanvas(const char* name, int order) {
        GameObject& obj = CreateUIObject(name);
        Canvas& c = obj.AddComponent<Canvas>();
        c.sortingOrder = order;
        obj.AddComponent<CanvasScaler>();
        return &c;
    }
    // A 200×200 element with its bottom-left corner at (x, y) in screen pixels.
    GameObject& Element(const char* name, float x, float y, Transform* parent = nullptr) {
        GameObject& obj = CreateUIObject(name, parent ? parent : &canvas->transform());
        RectTransform& rt = *obj.GetComponent<RectTransform>();
        // With anchors and pivot at the bottom-left, the anchored position is the element's own
        // bottom-left corner, measured from the corner of its parent. A child at (0, 0) therefore
        // covers the same spot as its parent.
        rt.anchorMin = rt.anchorMax = Vector2(0, 0);
        rt.pivot = Vector2(0, 0);
        rt.sizeDelta = Vector2(200, 200);
        rt.SetAnchoredPosition(Vector2(x, y));
        // The image is what the pointer hits; with its raycastTarget off, the pointer passes
        // through to what lies below.
        obj.AddComponent<Image>();
        return obj;
    }
    Button& ButtonAt(const char* name, float x, float y, int* clicks, Transform* parent = nullptr) {
        Button& b = Element(name, x, y, parent).AddComponent<Button>();
        // Captures the pointer, not the count, so the caller's int must outlive the steps that can
        // click the button.
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    PointerRecorder& Recorder(GameObject& obj) {
        PointerRecorder& r = obj.AddComponent<PointerRecorder>();
        r.log = &log;
        return r;
    }
    // Puts a finger down and steps one frame, because injected input turns into events only during
    // a step.
    void Press(float x, float y) {
        Input::Get().InjectPointer(x, y, true, true);
        rt.Step(0.016f);
    }
    // Lifts the finger at the given point, which may differ from where it was pressed.
    void Release(float x, float y) {
        Input::Get().InjectPointer(x, y, false, true);
        rt.Step(0.016f);
    }
    void Tap(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
    Runtime rt;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Two buttons overlapping in 100..200 × 100..200: "bottom" first, "top" later (drawn over it).
struct OverlapCase {
    const char* name;
    // Applied to the upper button before the press. A plain function pointer is enough, as the
    // lambdas in the table capture nothing.
    void (*change)(GameObject& top);
    int topClicks, bottomClicks;
    bool overUI;
};

class PointerOverlap : public Pointer, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PointerOverlap, TheTopmostElementThatTakesInputGetsTheClick) {
    const OverlapCase& c = GetParam();
    int top = 0, bottom = 0;
    ButtonAt("bottom", 0, 0, &bottom);
    GameObject& topObj = ButtonAt("top", 100, 100, &top).gameObject();
    c.change(topObj);
    // Lies in the overlap: bottom covers 0 to 200 and top covers 100 to 300 on both axes.
    Press(150, 150);
    // Asked while the finger is down, because the answer describes the pointer's current place.
    EXPECT_EQ(EventSystem::Get().IsPointerOverUI(), c.overUI);
    Release(150, 150);
    EXPECT_EQ(top, c.topClicks);
    EXPECT_EQ(bottom, c.bottomClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerOverlap,
    ::testing::Values(
        OverlapCase{"TopTakesIt", [](GameObject&) {}, 1, 0, true},
        // A group that stops blocking lets the pointer through to what lies below.
        OverlapCase{"GroupNotBlocking",
                    [](GameObject& t) { t.AddComponent<CanvasGroup>().blocksRaycasts = false; }, 0,
                    1, true},
        // A group switched off for input still catches the pointer: nobody responds.
        OverlapCase{"GroupNotInteractable",
                    [](GameObject& t) { t.AddComponent<CanvasGroup>().interactable = false; }, 0, 0,
                    true},
        OverlapCase{"ButtonNotInteractable",
                    [](GameObject& t) { t.GetComponent<Button>()->interactable = false; }, 0, 0,
                    true},
        // A faded-out group still blocks: opacity alone never changes input.
        OverlapCase{"GroupTransparent",
                    [](GameObject& t) { t.AddComponent<CanvasGroup>().alpha = 0.0f; }, 1, 0, true},
        OverlapCase{"TopHidden", [](GameObject& t) { t.SetActive(false); }, 0, 1, true},
        OverlapCase{"TopNotARaycastTarget",
                    [](GameObject& t) { t.GetComponent<Image>()->raycastTarget = false; }, 0, 1,
                    true},
        // A group that ignores its parents blocks again below one that lets the pointer through.
        OverlapCase{
            "ChildGroupIgnoresAParentThatLetsThrough",
            [](GameObject& t) {
                t.transform().parent()->gameObject().AddComponent<CanvasGroup>().blocksRaycasts =
                    false;
                t.AddComponent<CanvasGroup>().ignoreParentGroups = true;
            },
            1, 0, true},
        OverlapCase{
            "BothLetThrough",
            [](GameObject& t) {
                t.transform().parent()->gameObject().AddComponent<CanvasGroup>().blocksRaycasts =
                    false;
            },
            0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pointer, HigherSortingOrderWinsOverHierarchyOrder) {
    int front = 0, back = 0;
    // Order 5 against 0 for the fixture's canvas, so creation order must not decide.
    Canvas* overlay = MakeCanvas("Overlay", 5);
    ButtonAt("front", 0, 0, &front, &overlay->transform());
    // Made later, but on the canvas with the lower sorting order.
    ButtonAt("back", 0, 0, &back);
    Tap(50, 50);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(Pointer, MovingAnElementLastAmongItsSiblingsPutsItOnTop) {
    int first = 0, second = 0;
    Button& a = ButtonAt("first", 0, 0, &first);
    ButtonAt("second", 100, 100, &second);
    Tap(150, 150);
    a.transform().SetAsLastSibling();
    Tap(150, 150);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
    std::vector<Graphic*> drawn;
    canvas->CollectGraphics(drawn);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1]->gameObject().name(), "first");
}

TEST_F(Pointer, ChildOverItsParentPassesTheClickUpToTheButton) {
    int clicks = 0;
    GameObject& button = ButtonAt("button", 0, 0, &clicks).gameObject();
    // The label covers the button and is a raycast target, but it handles nothing itself.
    GameObject& label = Element("label", 0, 0, &button.transform());
    label.AddComponent<Text>().text = "收获";
    Tap(100, 100);
    EXPECT_EQ(clicks, 1);
    // The hit stays the label even though its parent handled the click: the element found and the
    // element that responds can differ.
    EXPECT_EQ(EventSystem::Get().currentHit(), &label);
}

TEST_F(Pointer, ClickNeedsPressAndReleaseOnTheSameElement) {
    GameObject& a = Element("a", 0, 0);
    GameObject& b = Element("b", 400, 0);
    Recorder(a);
    Recorder(b);
    Press(100, 100);
    // Drags the held finger from a, which spans x 0 to 200, onto b, which spans 400 to 600.
    Input::Get().InjectPointer(500, 100, true, true);
    rt.Step(0.016f);
    Release(500, 100);
    // Up goes to the element that took the press; no click anywhere; the lifted finger
    // leaves b.
    EXPECT_EQ(log, (Log{"a:down", "a:exit", "a:up", "b:exit"}));

    log.clear();
    Press(100, 100);
    Input::Get().InjectPointer(500, 100, true, true);
    rt.Step(0.016f);
    Release(100, 100);  // back on the pressed element: still a click
    // Up and click come before b's exit, although the finger was last over b. There is no second
    // exit for a, since a lifted finger is not counted as having entered it again.
    EXPECT_EQ(log, (Log{"a:down", "a:exit", "a:up", "a:click", "b:exit"}));
}

TEST_F(Pointer, ExitWhenTheMouseMovesOffAndWhenAFingerLifts) {
    Recorder(Element("e", 0, 0));
    Input& in = Input::Get();
    in.InjectPointer(100, 100, false);  // mouse hovering
    rt.Step(0.016f);
    in.InjectPointer(120, 100, false);
    rt.Step(0.016f);
    // Moving from x = 100 to 120 stays inside the element, so hovering logs nothing.
    EXPECT_TRUE(log.empty());
    in.InjectPointer(700, 100, false);
    rt.Step(0.016f);
    EXPECT_EQ(log, (Log{"e:exit"}));

    log.clear();
    Tap(100, 100);  // finger
    // Unlike the mouse, a finger leaves the element by lifting, so the exit comes in the release
    // frame and after the click.
    EXPECT_EQ(log, (Log{"e:down", "e:up", "e:click", "e:exit"}));
    // The release frame still tells where the finger lifted; after it the finger, off the
    // glass, is over nothing.
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUI());
    rt.Step(0.016f);
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI());
}

TEST_F(Pointer, OverUIOnlyWhereAnElementTakesInput) {
    Element("e", 0, 0);
    Press(100, 100);
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUI());
    Release(100, 100);
    // No element lies here. The canvas covers the whole screen, but that alone does not count as
    // being over the interface.
    Press(800, 800);
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI());
    Release(800, 800);
}

// A label standing on the farm (a world-space canvas) has world units for pixels: a button on
// it whose world rectangle covers (100..300, 100..300) must not catch a press at that pixel.
TEST_F(Pointer, WorldSpaceCanvasesNeverTakeThePointer) {
    GameObject* world = nullptr;
    {
        LifecycleHold hold;
        world = &CreateUIObject("Label");
        Canvas& label = world->AddComponent<Canvas>();
        label.renderMode = RenderMode::WorldSpace;
        world->GetComponent<RectTransform>()->sizeDelta = Vector2(400, 400);
    }
    int clicks = 0;
    ButtonAt("OnTheFarm", 300, 300, &clicks, &world->transform());
    Tap(200, 200);
    EXPECT_EQ(clicks, 0);
    Press(200, 200);
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI());
    Release(200, 200);
}

TEST_F(Pointer, PressedElementDestroyedBeforeReleaseGetsNothing) {
    GameObject& e = Element("e", 0, 0);
    Recorder(e);
    Press(100, 100);
    // Destroyed while the finger is still down, with one frame in between, so the later release
    // finds no pressed element and logs no up, click or exit.
    Destroy(e);
    rt.Step(0.016f);
    Release(100, 100);
    EXPECT_EQ(log, (Log{"e:down"}));
}

struct Watcher : Component {
    KESTRA_COMPONENT(Watcher)
    KESTRA_FIELDS(clicks, seenInUpdate)
  public:
    int* clicks = nullptr;
    int seenInUpdate = -1;
    void Update(float) override { seenInUpdate = *clicks; }
};

TEST_F(Pointer, HandlersSeeTheClickBeforeUpdate) {
    int clicks = 0;
    ButtonAt("b", 0, 0, &clicks);
    Watcher& w = CreateGameObject("w").AddComponent<Watcher>();
    w.clicks = &clicks;
    Tap(50, 50);
    EXPECT_EQ(w.seenInUpdate, 1);
}

// --- listeners ---------------------------------------------------------------------------

TEST_F(Pointer, RemoveAllListenersKeepsTheSceneWiredOnes) {
    std::vector<std::string> calls;
    Button& b = Element("b", 0, 0).AddComponent<Button>();
    b.onClick.AddPersistentListener([&] { calls.push_back("sound"); });
    b.onClick.AddListener([&] { calls.push_back("old action"); });
    // Drops "old action" but keeps the persistent "sound", which still runs ahead of the listeners
    // added afterwards.
    b.onClick.RemoveAllListeners();
    b.onClick.AddListener([&] { calls.push_back("action"); });
    b.onClick.AddListener([&] { calls.push_back("close"); });
    Tap(50, 50);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "action", "close"}));
}

TEST_F(Pointer, ListenerThatRewiresItsButtonFinishesTheCurrentClick) {
    std::vector<std::string> calls;
    Button& b = Element("b", 0, 0).AddComponent<Button>();
    b.onClick.AddListener([&] {
        calls.push_back("first");
        // Changes the listener list while it is being called. The click in progress must go on
        // with the listeners it began with.
        b.onClick.RemoveAllListeners();
        b.onClick.AddListener([&] { calls.push_back("replacement"); });
    });
    b.onClick.AddListener([&] { calls.push_back("second"); });
    Tap(50, 50);
    // "second" still runs although it has just been removed, and "replacement" waits for the next
    // click.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    Tap(50, 50);
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
}

TEST_F(Pointer, CopiesOfAButtonKeepOnlyTheSceneWiredListeners) {
    int wired = 0, added = 0;
    Button& b = Element("template", 0, 0).AddComponent<Button>();
    b.onClick.AddPersistentListener([&] { ++wired; });
    b.onClick.AddListener([&] { ++added; });
    // The copy takes the same place as the template, so the template is hidden to leave the tap to
    // the copy.
    b.gameObject().SetActive(false);
    GameObject& copy = Instantiate(b.gameObject(), &canvas->transform());
    // The template was inactive when it was copied, so the copy is switched on before the tap.
    copy.SetActive(true);
    Tap(50, 50);
    // The copied persistent listener still refers to this test's counter, so a click on the copy
    // shows up here.
    EXPECT_EQ(wired, 1);
    EXPECT_EQ(added, 0);
}

}  // namespace
}  // namespace kestra::engine
