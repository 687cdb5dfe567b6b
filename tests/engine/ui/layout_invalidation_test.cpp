// The canvas lays out again only what changed: each kind of change re-lays out the elements it
// touches and no others, and after any of them every shown element stands where a layout from
// scratch puts it. Hit testing over the kept layout finds what a full search finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kestra::engine {
namespace {

// Where an element must stand, worked out from scratch, top down: its local position and
// rectangle in its parent's rectangle. `anchored` is what the test set as its position.
struct Placement {
    Vector2 local;
    Rect rect;
};

Placement PlaceIn(const RectTransform& rt, const Rect& parent, const Vector2& anchored) {
    const Vector2 s = parent.size() * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    const Vector2 anchor = rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot;
    return {parent.min() + parent.size() * anchor + anchored,
            {-rt.pivot.x * s.x, -rt.pivot.y * s.y, s.x, s.y}};
}

// A canvas on a 540×960 screen with a 1080×1920 reference (half a pixel per unit), and the
// anchored positions the test gave its elements.
class LayoutFixture : public ::testing::Test {
  public:
    void SetUp() override {
        Input::Get().SetScreenSize(540, 960);
        GameObject& obj = CreateUIObject("Canvas");
        canvas = &obj.AddComponent<Canvas>();
        obj.AddComponent<CanvasScaler>().referenceResolution = Vector2(1080, 1920);
    }

    RectTransform& Element(const std::string& name, Transform* parent, Vector2 anchorMin,
                           Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position) {
        GameObject& obj = CreateUIObject(name, parent != nullptr ? parent : &canvas->transform());
        RectTransform& rt = *obj.GetComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        Place(rt, position);
        return rt;
    }
    void Place(RectTransform& rt, const Vector2& position) {
        rt.SetAnchoredPosition(position);
        anchored[&rt] = position;
    }
    // A move made through the Transform, to a local position: the element keeps it as its new
    // anchored position from its anchor point in the parent as it is now.
    void MoveTransform(RectTransform& rt, const Vector2& local) {
        const Rect parent = ParentRectNow(rt);
        const Placement zero = PlaceIn(rt, parent, Vector2(0, 0));
        rt.transform().SetLocalPosition(Vector3(local.x, local.y, 0));
        anchored[&rt] = local - zero.local;
    }
    Rect ParentRectNow(const RectTransform& rt) const {
        const Transform* p = rt.transform().parent();
        if (p == &canvas->transform()) return CanvasRect();
        const auto* parent = p->gameObject().GetComponent<RectTransform>();
        if (parent == nullptr) return Rect{};
        return PlaceIn(*parent, ParentRectNow(*parent), Vector2(0, 0)).rect;
    }
    Rect CanvasRect() const {
        const Vector2 s = canvas->size();
        return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
    }

    // Every shown element of the canvas where a layout from scratch puts it; the names of
    // those that are not.
    std::vector<std::string> Misplaced() const {
        std::vector<std::string> wrong;
        for (Transform* child : canvas->transform().children())
            CheckBranch(*child, CanvasRect(), wrong);
        return wrong;
    }
    void CheckBranch(Transform& t, const Rect& parent, std::vector<std::string>& wrong) const {
        if (!t.gameObject().activeInHierarchy()) return;
        Rect own{};
        if (const auto* rt = t.gameObject().GetComponent<RectTransform>()) {
            auto it = anchored.find(rt);
            const Placement p = PlaceIn(*rt, parent, it != anchored.end() ? it->second : Vector2());
            const Vector3 local = t.localPosition();
            if (std::fabs(local.x - p.local.x) > 1e-3f || std::fabs(local.y - p.local.y) > 1e-3f)
                wrong.push_back(t.gameObject().name());
            own = p.rect;
        }
        for (Transform* child : t.children())
            CheckBranch(*child, own, wrong);
    }

    void Step() { rt.Step(0.016f); }

    Runtime rt;
    Canvas* canvas = nullptr;
    std::map<const RectTransform*, Vector2> anchored;
};

// --- each kind of change ------------------------------------------------------------------

// panel (fixed 400×400)        corner (top-right, 50×50)   fill (stretched over corner)
//                               bar (stretched along the panel's bottom)
// top (fixed 200×100, at the top edge)   label (stretched over top, a Text)
// drawer (hidden, bottom half)  item (fixed, centred)
class LayoutChange : public LayoutFixture {
  public:
    void SetUp() override {
        LayoutFixture::SetUp();
        const Vector2 mid(0.5f, 0.5f);
        panel = &Element("panel", nullptr, mid, mid, mid, {400, 400}, {100, 0});
        corner = &Element("corner", &panel->transform(), {1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0});
        fill = &Element("fill", &corner->transform(), {0, 0}, {1, 1}, mid, {-10, -10}, {0, 0});
        bar = &Element("bar", &panel->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 10});
        top = &Element("top", nullptr, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, -10});
        label = &Element("label", &top->transform(), {0, 0}, {1, 1}, mid, {0, 0}, {0, 0});
        label->gameObject().AddComponent<Text>().text = "Harvest";
        drawer = &Element("drawer", nullptr, {0, 0}, {1, 0.5f}, mid, {0, 0}, {0, 0});
        item = &Element("item", &drawer->transform(), mid, mid, mid, {100, 100}, {0, 0});
        drawer->gameObject().SetActive(false);
        Step();
        Step();
    }
    RectTransform *panel = nullptr, *corner = nullptr, *fill = nullptr, *bar = nullptr;
    RectTransform *top = nullptr, *label = nullptr, *drawer = nullptr, *item = nullptr;
};

struct ChangeCase {
    const char* name;
    std::function<void(LayoutChange&)> change;
    // Elements the next frame's layout lays out again.
    int relaid;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutChanges : public LayoutChange, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LayoutChanges, ReLaysOutWhatTheChangeTouchesAndLeavesEveryElementInPlace) {
    ASSERT_EQ(canvas->lastLayoutCount(), 0);
    ASSERT_EQ(Misplaced(), std::vector<std::string>{});
    GetParam().change(*this);
    Step();
    EXPECT_EQ(canvas->lastLayoutCount(), GetParam().relaid);
    EXPECT_EQ(Misplaced(), std::vector<std::string>{});
    Step();
    EXPECT_EQ(canvas->lastLayoutCount(), 0) << "the layout settles after one frame";
    EXPECT_EQ(Misplaced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutChanges,
    ::testing::Values(
        ChangeCase{"Nothing", [](LayoutChange&) {}, 0},
        ChangeCase{"AnchorOfALeaf",
                   [](LayoutChange& f) {
                       f.fill->anchorMin = {0.5f, 0};
                   },
                   1},
        // The corner moves to the top-left; its own size stays, so what it holds stays put.
        ChangeCase{"AnchorOfAFixedSizeParent",
                   [](LayoutChange& f) {
                       f.corner->anchorMin = f.corner->anchorMax = {0, 1};
                   },
                   1},
        // Stretching the panel resizes it: its children count from a new rectangle.
        ChangeCase{"AnchorsThatResizeAParent",
                   [](LayoutChange& f) {
                       f.panel->anchorMin = {0.25f, 0.25f};
                       f.panel->anchorMax = {0.75f, 0.75f};
                       f.panel->sizeDelta = {0, 0};
                   },
                   3},
        ChangeCase{"SizeOfAParent",
                   [](LayoutChange& f) {
                       f.panel->sizeDelta = {600, 300};
                   },
                   3},
        ChangeCase{"SizeOfALeaf",
                   [](LayoutChange& f) {
                       f.fill->sizeDelta = {-4, -30};
                   },
                   1},
        ChangeCase{"PivotOfAParent",
                   [](LayoutChange& f) {
                       f.top->pivot = {0, 1};
                   },
                   2},
        // A label's text takes no place of its own: nothing moves.
        ChangeCase{"Text",
                   [](LayoutChange& f) {
                       f.label->gameObject().GetComponent<Text>()->text = "Collect all";
                   },
                   0},
        ChangeCase{
            "Parent",
            [](LayoutChange& f) { f.corner->transform().SetParent(&f.top->transform(), false); },
            1},
        // Built outside the canvas, then brought in: the canvas takes it up with its branch; it
        // keeps its size, so only its own position counts from somewhere new.
        ChangeCase{"ParentFromOutsideTheCanvas",
                   [](LayoutChange& f) {
                       GameObject& loose = CreateUIObject("loose");
                       RectTransform& rt = *loose.GetComponent<RectTransform>();
                       rt.sizeDelta = {120, 60};
                       f.Step();
                       f.Element("loose_child", &loose.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f},
                                 {-10, -10}, {0, 0});
                       f.anchored[&rt] = Vector2(0, 0);
                       loose.transform().SetParent(&f.panel->transform(), false);
                   },
                   1},
        // Placed right after the move: it counts from its new parent at once.
        ChangeCase{"ParentThenPlaced",
                   [](LayoutChange& f) {
                       f.corner->transform().SetParent(&f.top->transform(), false);
                       f.Place(*f.corner, {-20, -5});
                       EXPECT_EQ(f.Misplaced(), std::vector<std::string>{});
                   },
                   0},
        ChangeCase{"MovedThroughTheTransform",
                   [](LayoutChange& f) {
                       f.MoveTransform(*f.top, {30, 900});
                   },
                   1},
        // Placed at once by the call; the next layout finds nothing to do.
        ChangeCase{"AnchoredPosition",
                   [](LayoutChange& f) {
                       f.Place(*f.panel, {-50, 70});
                   },
                   0},
        ChangeCase{"HiddenBranchChanged",
                   [](LayoutChange& f) {
                       f.item->sizeDelta = {300, 20};
                   },
                   0},
        ChangeCase{"ParentHidden", [](LayoutChange& f) { f.panel->gameObject().SetActive(false); },
                   0},
        // Shown elements catch up as they are shown, before any layout runs.
        ChangeCase{"Shown",
                   [](LayoutChange& f) {
                       f.item->sizeDelta = {300, 20};
                       f.drawer->gameObject().SetActive(true);
                       EXPECT_EQ(f.Misplaced(), std::vector<std::string>{});
                   },
                   0},
        ChangeCase{"ShownAfterTheCanvasChangedSize",
                   [](LayoutChange& f) {
                       Input::Get().SetScreenSize(540, 1170);
                       f.Step();
                       f.drawer->gameObject().SetActive(true);
                       EXPECT_EQ(f.Misplaced(), std::vector<std::string>{});
                   },
                   0},
        // A taller screen: the canvas grows, its children count from its new rectangle; their
        // own sizes are fixed, so nothing further down moves.
        ChangeCase{"CanvasSize", [](LayoutChange&) { Input::Get().SetScreenSize(540, 1170); }, 2},
        ChangeCase{"CanvasScale",
                   [](LayoutChange& f) {
                       f.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
                       Input::Get().SetScreenSize(720, 960);
                   },
                   2},
        ChangeCase{
            "NewElement",
            [](LayoutChange& f) {
                f.Element("new", &f.panel->transform(), {0, 1}, {0, 1}, {0, 1}, {80, 80}, {5, -5});
            },
            0},
        ChangeCase{"ElementDestroyed",
                   [](LayoutChange& f) {
                       Destroy(f.corner->gameObject());
                       f.Step();
                   },
                   0},
        // Without its RectTransform the corner gives what it holds no rectangle.
        ChangeCase{"RectTransformRemoved",
                   [](LayoutChange& f) {
                       Runtime::Current().Destroy(*f.corner);
                       f.anchored.erase(f.corner);
                   },
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutChange, ElementsOfAHiddenBranchAreNotLaidOut) {
    drawer->gameObject().SetActive(true);
    Step();
    Input::Get().SetScreenSize(540, 1170);
    Step();
    // panel, top and the shown drawer (stretched: item counts from its new rectangle).
    EXPECT_EQ(canvas->lastLayoutCount(), 4);
    drawer->gameObject().SetActive(false);
    Input::Get().SetScreenSize(540, 960);
    Step();
    EXPECT_EQ(canvas->lastLayoutCount(), 2);
}

// --- against a layout from scratch, through a long run of changes ---------------------------

class LayoutRun : public LayoutFixture {
  protected:
    RectTransform& RandomElement(std::mt19937& rng) {
        std::vector<RectTransform*> all;
        for (auto& [rt, pos] : anchored)
            all.push_back(const_cast<RectTransform*>(rt));
        std::sort(all.begin(), all.end(), [](const RectTransform* a, const RectTransform* b) {
            return a->gameObject().name() < b->gameObject().name();
        });
        return *all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)];
    }
    static Vector2 RandomAnchor(std::mt19937& rng) {
        const float picks[] = {0.0f, 0.25f, 0.5f, 1.0f};
        std::uniform_int_distribution<int> i(0, 3);
        return {picks[i(rng)], picks[i(rng)]};
    }
    void Forget(const Transform& t) {
        if (const auto* rt = t.gameObject().GetComponent<RectTransform>()) anchored.erase(rt);
        for (const Transform* child : t.children())
            Forget(*child);
    }
    int made = 0;
};

TEST_F(LayoutRun, EveryShownElementStandsWhereAFreshLayoutPutsIt) {
    std::mt19937 rng(20240917);
    std::uniform_real_distribution<float> coord(-200.0f, 200.0f);
    std::uniform_real_distribution<float> extent(10.0f, 300.0f);
    auto add = [&](Transform* parent) {
        Vector2 a = RandomAnchor(rng), b = RandomAnchor(rng);
        Element("e" + std::to_string(made++), parent, glm::min(a, b), glm::max(a, b),
                RandomAnchor(rng), {extent(rng), extent(rng)}, {coord(rng), coord(rng)});
    };
    for (int i = 0; i < 40; ++i)
        add(i < 4 ? nullptr : &RandomElement(rng).transform());
    // A plain object in the tree: what hangs below it counts from no rectangle.
    GameObject& plain = CreateGameObject("plain", &RandomElement(rng).transform());
    Element("under_plain", &plain.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 20}, {5, 5});
    Step();
    ASSERT_EQ(Misplaced(), std::vector<std::string>{});

    std::uniform_int_distribution<int> what(0, 10);
    for (int round = 0; round < 300; ++round) {
        RectTransform& e = RandomElement(rng);
        switch (what(rng)) {
            case 0: {
                const Vector2 a = RandomAnchor(rng), b = RandomAnchor(rng);
                e.anchorMin = glm::min(a, b);
                e.anchorMax = glm::max(a, b);
                break;
            }
            case 1:
                e.sizeDelta = {extent(rng), extent(rng)};
                break;
            case 2:
                e.pivot = RandomAnchor(rng);
                break;
            case 3:
                Place(e, {coord(rng), coord(rng)});
                break;
            case 4:
                if (e.gameObject().activeInHierarchy()) MoveTransform(e, {coord(rng), coord(rng)});
                break;
            case 5:
                e.gameObject().SetActive(!e.gameObject().activeSelf());
                break;
            case 6: {
                RectTransform& to = RandomElement(rng);
                if (!to.transform().IsChildOf(e.transform()))
                    e.transform().SetParent(&to.transform(), false);
                break;
            }
            case 7: {
                const int sizes[][2] = {{540, 960}, {540, 1170}, {720, 960}, {1080, 1920}};
                const auto* s = sizes[std::uniform_int_distribution<int>(0, 3)(rng)];
                Input::Get().SetScreenSize(s[0], s[1]);
                break;
            }
            case 8:
                add(&e.transform());
                break;
            case 9:
                if (anchored.size() > 10) {
                    Forget(e.transform());
                    Destroy(e.gameObject());
                }
                break;
            default:
                e.transform().SetAsLastSibling();
                break;
        }
        Step();
        ASSERT_EQ(Misplaced(), std::vector<std::string>{}) << "round " << round;
    }
}

// --- hit testing over the kept layout ---------------------------------------------------------

// The topmost element taking the pointer, searched for from scratch the long way: every live
// root canvas by sorting order, every shown enabled graphic of it depth first, the last one
// that is a raycast target under groups that block, holding the point.
GameObject* SearchedHit(const Vector2& screen) {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::all()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::function<void(const GameObject&, std::vector<Graphic*>&)> collect =
        [&](const GameObject& obj, std::vector<Graphic*>& out) {
            if (!obj.activeInHierarchy()) return;
            for (Graphic* g : obj.GetComponents<Graphic>()) {
                if (g->enabled()) out.push_back(g);
            }
            for (Transform* child : obj.transform().children())
                collect(child->gameObject(), out);
        };
    for (auto c = roots.rbegin(); c != roots.rend(); ++c) {
        std::vector<Graphic*> graphics;
        collect((*c)->gameObject(), graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->raycastTarget) continue;
            RectTransform* rt = (*g)->GetComponent<RectTransform>();
            if (rt == nullptr || !CanvasGroup::EffectiveBlocksRaycasts((*g)->gameObject()))
                continue;
            if (rt->ContainsScreenPoint(screen)) return &(*g)->gameObject();
        }
    }
    return nullptr;
}

TEST_F(LayoutRun, HitTestingFindsWhatAFullSearchFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    std::uniform_real_distribution<float> extent(40.0f, 400.0f);
    std::bernoulli_distribution often(0.7), sometimes(0.25), half(0.5);
    GameObject& overlayObj = CreateUIObject("overlay");
    Canvas& overlay = overlayObj.AddComponent<Canvas>();
    overlay.sortingOrder = 3;
    overlayObj.AddComponent<CanvasScaler>().referenceResolution = Vector2(1080, 1920);
    std::vector<CanvasGroup*> groups;
    std::vector<Image*> images;
    for (int i = 0; i < 50; ++i) {
        Transform* parent = i < 3   ? nullptr
                            : i < 6 ? &overlay.transform()
                                    : &RandomElement(rng).transform();
        const Vector2 a = RandomAnchor(rng), b = RandomAnchor(rng);
        RectTransform& e =
            Element("h" + std::to_string(i), parent, glm::min(a, b), glm::max(a, b),
                    RandomAnchor(rng), {extent(rng), extent(rng)}, {coord(rng), coord(rng)});
        if (often(rng)) {
            images.push_back(&e.gameObject().AddComponent<Image>());
            images.back()->raycastTarget = often(rng);
        }
        if (half(rng)) {
            CanvasGroup& g = e.gameObject().AddComponent<CanvasGroup>();
            g.blocksRaycasts = often(rng);
            g.ignoreParentGroups = sometimes(rng);
            groups.push_back(&g);
        }
        if (sometimes(rng)) e.transform().SetLocalEulerAngles({0, 0, coord(rng) * 0.1f});
        if (sometimes(rng)) e.transform().SetLocalScale({0.5f, 1.5f, 1});
    }
    std::uniform_int_distribution<int> what(0, 8);
    int hits = 0;
    for (int round = 0; round < 60; ++round) {
        RectTransform& e = RandomElement(rng);
        switch (what(rng)) {
            case 0:
                if (!groups.empty()) {
                    CanvasGroup& g = *groups[rng() % groups.size()];
                    g.blocksRaycasts = !g.blocksRaycasts;
                }
                break;
            case 1:
                if (!groups.empty()) {
                    CanvasGroup& g = *groups[rng() % groups.size()];
                    g.ignoreParentGroups = !g.ignoreParentGroups;
                }
                break;
            case 2:
                if (!groups.empty()) {
                    CanvasGroup& g = *groups[rng() % groups.size()];
                    g.SetEnabled(!g.enabled());
                }
                break;
            case 3:
                if (!images.empty()) {
                    Image& img = *images[rng() % images.size()];
                    if (often(rng))
                        img.raycastTarget = !img.raycastTarget;
                    else
                        img.SetEnabled(!img.enabled());
                }
                break;
            case 4:
                e.gameObject().SetActive(!e.gameObject().activeSelf());
                break;
            case 5:
                e.sizeDelta = {extent(rng), extent(rng)};
                break;
            case 6:
                e.transform().SetLocalEulerAngles({0, 0, coord(rng) * 0.1f});
                break;
            case 7:
                e.transform().SetAsLastSibling();
                break;
            default:
                Place(e, {coord(rng), coord(rng)});
                break;
        }
        Step();
        for (float x = 5; x < 540; x += 41) {
            for (float y = 5; y < 960; y += 47) {
                GameObject* searched = SearchedHit({x, y});
                ASSERT_EQ(EventSystem::Get().Raycast({x, y}), searched)
                    << "round " << round << " at " << x << "," << y;
                if (searched != nullptr) ++hits;
            }
        }
    }
    EXPECT_GT(hits, 1000) << "the scene should put elements under most points";
}

// --- copies -------------------------------------------------------------------------------------

TEST_F(LayoutFixture, ACopyOfAShownCanvasDrawsAndTakesThePointer) {
    const Vector2 mid(0.5f, 0.5f);
    RectTransform& button = Element("button", nullptr, mid, mid, mid, {200, 200}, {0, 0});
    button.gameObject().AddComponent<Image>();
    Step();
    GameObject& copy = Instantiate(canvas->gameObject());
    Canvas* copied = copy.GetComponent<Canvas>();
    copied->sortingOrder = 1;
    Step();
    const std::vector<Canvas*> roots = Canvas::RootCanvasesInDrawOrder();
    ASSERT_EQ(roots, (std::vector<Canvas*>{canvas, copied}));
    GameObject* hit = EventSystem::Get().Raycast({270, 480});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->transform().parent(), &copy.transform());
    std::vector<Graphic*> graphics;
    copied->CollectGraphics(graphics);
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_EQ(&graphics[0]->gameObject(), hit);
}

}  // namespace
}  // namespace kestra::engine
