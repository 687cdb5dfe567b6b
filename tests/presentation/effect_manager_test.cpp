// Effects through the effect manager as the game builds it: pool return, flights, the income
// streams and the product pop.
#include "presentation/effect_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/particle_fly_ui.h"
#include "presentation/scr_pool.h"
#include "scenes/builder_kit.h"
#include "scenes/presentation_builders.h"
#include "support/contrast.h"
#include "support/presentation_fixture.h"

namespace kestra {
namespace {

using engine::GameObject;
using engine::Vector3;

// Effects are requested from the effect manager as the game does, and the tests then follow the
// copies the pool hands out. A copy stays in its template's list after it is hidden, so a list
// that stays at one entry over several requests proves reuse. Most checks place an event between
// two moments: still shown just before its end, hidden just after. Other tests cover the income
// streams, which sit in the scene and are not pooled, and the counters and storage button that
// bump when something lands on them. The fixture builds a new presentation world for each test.
class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override { p.Build(); }
    EffectManager& fx() { return *p.fx; }
    // The copies of a template the pool has handed out so far.
    const std::vector<GameObject*>& Copies(GameObject* templ) {
        return SCR_Pool::GetObjectList(*templ);
    }
    GameObject& OnlyCopy(GameObject* templ) {
        const auto& list = Copies(templ);
        // gtest's ASSERT macros need a function returning void, so the count is checked with
        // EXPECT here.
        EXPECT_EQ(list.size(), 1u);
        return *list.front();
    }
    float Near(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

    testing::PresentationWorld p;
};

// Each effect hides itself at its end (and only then), which hands it back to the pool.
TEST_F(EffectTest, EffectsReturnToThePoolWhenTheyEnd) {
    // Both times are seconds counted from the spawn. The template is looked up through the manager
    // because it belongs to the world built for this test.
    struct Case {
        const char* what;
        std::function<void(EffectManager&)> spawn;
        std::function<GameObject*(EffectManager&)> templ;
        double stillShownAt;
        double hiddenBy;
    };
    // Each pair of times encloses the expected end: 2.9 and 3.1 for a 3 s effect, 0.45 and 0.55
    // for a coin given a 0.5 s flight. Each case uses a template of its own, otherwise the copy
    // counts below would mix.
    const Case cases[] = {
        {"SpawnFx", [](EffectManager& m) { m.SpawnFx(0, Vector3(1, 0, 2)); },
         [](EffectManager& m) { return m.listFx[0]; }, 2.9, 3.1},
        {"reward label", [](EffectManager& m) { m.SpawnIncomeTextUI(0, 25); },
         [](EffectManager& m) { return m.fxRewardUI; }, 1.4, 1.6},
        {"flying icon", [](EffectManager& m) { m.SpawnFxExpOnUI(Vector3(0, 0, 0)); },
         [](EffectManager& m) { return m.fxExpOnUi; }, 0.55, 0.65},
        {"count text", [](EffectManager& m) { m.SpawnFxTxtCount(Vector3(0, 0, 0)); },
         [](EffectManager& m) { return m.fxtxtCount; }, 0.95, 1.05},
        {"coin", [](EffectManager& m) { m.SpawnGold(Vector3(0, 0, 0), Vector3(2, 0, 0), 0.5f); },
         [](EffectManager& m) { return m.fxGold; }, 0.45, 0.55},
        {"feeding burst", [](EffectManager& m) { m.SpawnFxAnimalFeed(0, Vector3(0, 0, 0), 6); },
         [](EffectManager& m) { return m.listFx[1]; }, 4.9, 5.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double start = p.world.runtime().time();
        c.spawn(fx());
        GameObject& copy = *Copies(c.templ(fx())).back();
        p.world.Advance(c.stillShownAt);
        EXPECT_TRUE(copy.activeSelf());
        // The rest is worked out from the runtime clock, so if the first step ends slightly late
        // the error is not added to the second.
        p.world.Advance(c.hiddenBy - (p.world.runtime().time() - start));
        EXPECT_FALSE(copy.activeSelf());
        // Free again: the next request is served by the same copy.
        c.spawn(fx());
        // Comparing addresses shows that the hidden copy itself was reused; the count of 1 shows
        // that nothing new was made beside it.
        EXPECT_EQ(Copies(c.templ(fx())).back(), &copy);
        EXPECT_EQ(Copies(c.templ(fx())).size(), 1u);
        // Lets the second showing run out, so that nothing from this case is left when the next
        // one starts.
        p.world.Advance(c.hiddenBy + 0.1);
    }
}

// A copy hidden early and handed out again must live its full time in the new showing: the
// first showing's timer is not allowed to hide it.
TEST_F(EffectTest, AnEarlierShowingsTimerDoesNotHideTheNextOne) {
    fx().SpawnFx(0, Vector3(0, 0, 0));
    GameObject& copy = OnlyCopy(fx().listFx[0]);
    p.world.Advance(1.0);
    copy.SetActive(false);
    p.world.Advance(1.0);
    fx().SpawnFx(0, Vector3(5, 0, 5));
    // The test means something only if the pool gives back the same copy; a different one would
    // never meet the old timer.
    ASSERT_EQ(&OnlyCopy(fx().listFx[0]), &copy);
    p.world.Advance(1.5);  // the first timer's 3 s are over
    EXPECT_TRUE(copy.activeSelf());
    // The second showing began at 2 s and ends at 5 s. The check above was made at 3.5 s, past the
    // first timer's 3 s, and this step reaches 5.1 s.
    p.world.Advance(1.6);
    EXPECT_FALSE(copy.activeSelf());
}

TEST_F(EffectTest, DestroyingTheManagerCancelsItsHideTimers) {
    GameObject& holder = engine::CreateGameObject("Customer");
    // Hung under another object, so the copy lives on when the manager is destroyed and can still
    // be examined.
    fx().SpawnFx(2, Vector3(0, 0, 0), &holder.transform());
    GameObject& copy = OnlyCopy(fx().listFx[2]);
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    engine::Destroy(fx().gameObject());
    p.world.Frames(1);
    EXPECT_EQ(EffectManager::instance, nullptr);
    // Longer than the 3 s after which the manager would have hidden the effect. It stays visible
    // because the timer ended together with its owner.
    p.world.Advance(4.0);
    EXPECT_TRUE(copy.activeSelf());
}

TEST_F(EffectTest, IncomeStreamsAreCappedAt200PerSecond) {
    struct Case {
        int type;
        int total;
        GameObject* stream;
        float rate;
    };
    // The rate equals the total up to 200 and stops there: 40 gives 40, 200 is the limit itself,
    // and 500 and 1000 both give 200.
    const Case cases[] = {
        {0, 500, fx().goldFxUI, 200},
        {1, 40, fx().expFxUI, 40},
        {2, 200, fx().gemFxUI, 200},
        {7, 1000, fx().gemFxUI, 200},  // any other kind pours into the gems
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        fx().SpawnIncomeUI(c.type, c.total);
        auto* ps = c.stream->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_FLOAT_EQ(ps->emissionRate, c.rate);
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST_F(EffectTest, StreamParticlesLandOnTheCounterAndBumpIt) {
    fx().SpawnIncomeUI(0, 30);
    auto* ps = fx().goldFxUI->GetComponent<engine::ParticleSystem>();
    bool bumped = false;
    // Stops at the first bump, because the bump is short and a single check at a fixed time could
    // miss it. 150 frames give the particles 2.5 s to arrive.
    for (int i = 0; i < 150 && !bumped; ++i) {
        p.world.Frames(1);
        bumped = p.iconGold->transform().localScale().x > 1.01f;
    }
    EXPECT_TRUE(bumped);
    p.world.Advance(3.0);
    EXPECT_EQ(ps->particleCount(), 0);
    // Many landings must not add up: once the last bump is over, the counter is back at exactly
    // its normal size.
    EXPECT_FLOAT_EQ(p.iconGold->transform().localScale().x, 1.0f);
}

TEST_F(EffectTest, GemLabelShowsTheShortAmountAndBumpsTheGemCounter) {
    fx().SpawnIncomeTextUI(2, 1500);
    GameObject& label = OnlyCopy(fx().fxRewardUI);
    EXPECT_EQ(label.transform().parent(), &p.canvas->transform());
    // The label's parts are found by position: child 0 holds the text and child 1 the picture, so
    // the template must keep that order.
    auto* text = label.transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    auto* image = label.transform().GetChild(1)->gameObject().GetComponent<engine::Image>();
    // 1500 is shortened to thousands with a comma as the decimal mark.
    EXPECT_EQ(text->text, "+1,5K");
    EXPECT_EQ(image->sprite, fx().icon[2]);
    // The label starts at size 0 and has grown to full size by 0.35 s, before its flight begins.
    EXPECT_FLOAT_EQ(label.transform().localScale().x, 0.0f);

    p.world.Advance(0.35);
    EXPECT_FLOAT_EQ(label.transform().localScale().x, 1.0f);
    // Still in the centre until the flight starts at 0.5 s.
    EXPECT_LT(Near(label.transform().position(), p.canvas->transform().position()), 1.0f);
    const Vector3 gem = p.iconGem->transform().position();
    // This brings the clock to 1.55 s, just after the label hides at about 1.5 s and while the
    // counter's bump is still running.
    p.world.Advance(1.2);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_LT(Near(label.transform().position(), gem), 1.0f);
    EXPECT_GT(p.iconGem->transform().localScale().x, 1.0f);
    // The gold counter serves as a control: a gem reward must bump its own counter and leave this
    // one alone.
    EXPECT_FLOAT_EQ(p.iconGold->transform().localScale().x, 1.0f);
    p.world.Advance(0.3);
    EXPECT_FLOAT_EQ(p.iconGem->transform().localScale().x, 1.0f);
}

// The amounts rise over the cream order board and storage panel they were paid from: their
// white text stands on a dark plate of the label's own.
TEST_F(EffectTest, AmountLabelsReadOverACreamPanel) {
    fx().SpawnIncomeTextUI(0, 112);
    GameObject& label = OnlyCopy(fx().fxRewardUI);
    auto* text = label.transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    auto* plate = label.GetComponent<engine::Image>();
    ASSERT_NE(plate, nullptr) << "nothing under the white amount";
    const engine::Color under = testing::Over(plate->color, scenes::farmhouse::kCream);
    EXPECT_GE(testing::Contrast(text->color, under), 4.5);
    EXPECT_FALSE(plate->raycastTarget);  // it never takes a tap meant for the panel
}

TEST_F(EffectTest, LabelsOfOtherKindsStayInTheCentre) {
    fx().SpawnIncomeTextUI(5, 12);
    GameObject& label = OnlyCopy(fx().fxRewardUI);
    p.world.Advance(2.0);
    // Kind 5 has no counter to fly to, so the label is not hidden either. A label that flies would
    // be gone by 1.6 s.
    EXPECT_TRUE(label.activeSelf());
    EXPECT_LT(Near(label.transform().position(), p.canvas->transform().position()), 1.0f);
}

// Amounts of one moment ("+13" gems and "+50" gold from a mission, a sale's gold and a mission's)
// must never print over each other as one "+1350", rising or flying, and a label flying to a
// counter in a corner stays whole on the screen.
TEST_F(EffectTest, LabelsOfOneMomentNeverOverlapAndStayWholeOnTheScreen) {
    p.iconGold->anchorMin = p.iconGold->anchorMax = engine::Vector2(0, 1);
    p.iconGold->SetAnchoredPosition(engine::Vector2(30, -30));  // the gold counter in the corner
    p.world.Frames(1);
    const engine::Rect screen = p.canvas->GetComponent<engine::RectTransform>()->GetScreenRect();
    auto rectOf = [](GameObject* g) {
        return g->GetComponent<engine::RectTransform>()->GetScreenRect();
    };
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
               b.y + b.height <= a.y;
    };
    // Two gold amounts and a gem amount at once; another gold amount a moment later.
    fx().SpawnIncomeTextUI(0, 36);
    fx().SpawnIncomeTextUI(0, 150);
    fx().SpawnIncomeTextUI(2, 13);
    const auto& labels = Copies(fx().fxRewardUI);
    ASSERT_EQ(labels.size(), 3u);
    bool spawnedLate = false;
    int bumps = 0;
    float lastScale = 1.0f;
    for (double t = 0; t < 3.5; t += 0.05) {
        if (!spawnedLate && t >= 0.6) {
            fx().SpawnIncomeTextUI(0, 20);
            spawnedLate = true;
        }
        p.world.Advance(0.05);
        for (size_t i = 0; i < labels.size(); ++i) {
            if (!labels[i]->activeSelf()) continue;
            const engine::Rect a = rectOf(labels[i]);
            EXPECT_GE(a.x, screen.x - 0.5f) << "label " << i << " at " << t;
            EXPECT_LE(a.x + a.width, screen.x + screen.width + 0.5f)
                << "label " << i << " at " << t;
            EXPECT_LE(a.y + a.height, screen.y + screen.height + 0.5f)
                << "label " << i << " at " << t;
            for (size_t j = i + 1; j < labels.size(); ++j) {
                if (labels[j]->activeSelf()) {
                    EXPECT_TRUE(apart(a, rectOf(labels[j]))) << i << " and " << j << " at " << t;
                }
            }
        }
        const float scale = p.iconGold->transform().localScale().x;
        if (scale > 1.0f && lastScale <= 1.0f) ++bumps;
        lastScale = scale;
    }
    ASSERT_EQ(labels.size(), 4u);
    for (GameObject* label : labels)
        EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(bumps, 3);  // each gold amount bumps its counter as it lands
}

TEST_F(EffectTest, ProductIconLandsWhereTheStorageButtonWasAtTheStart) {
    const Vector3 world(2, 0, 3);
    fx().SpawnFxProductOnUI(world, 0);
    GameObject& icon = OnlyCopy(fx().fxProductOnUi);
    auto* fromImage = icon.GetComponent<engine::Image>();
    ASSERT_NE(DataManager::instance, nullptr);
    EXPECT_EQ(fromImage->sprite, DataManager::instance->dataProduct.listProduct[0].icon.name);
    // The storage button's panel is shown at once.
    EXPECT_FLOAT_EQ(p.storeHouse->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    // It starts at the canvas point of the world point.
    const engine::Vector2 expected = engine::WorldToCanvasPoint(*p.canvas, world);
    EXPECT_LT(
        glm::length(icon.GetComponent<engine::RectTransform>()->anchoredPosition() - expected),
        0.5f);

    // Taken before the button is moved, because this earlier place is where the icon has to land.
    const Vector3 target = p.storeHouse->transform().position();
    p.world.Frames(3);
    p.storeHouse->SetAnchoredPosition(engine::Vector2(350, 0));  // moves during the flight
    // About 0.55 s after the spawn, still in flight; the next 0.2 s go past the end.
    p.world.Advance(0.5);
    EXPECT_TRUE(icon.activeSelf());
    p.world.Advance(0.2);
    EXPECT_FALSE(icon.activeSelf());
    // The button now stands elsewhere, so arriving here shows that the target is fixed at the
    // start and not followed.
    EXPECT_LT(Near(icon.transform().position(), target), 0.5f);
    // The storage button carries IconScale: it bumps on arrival.
    EXPECT_GT(p.storeHouse->transform().localScale().x, 1.0f);
}

TEST_F(EffectTest, ProductPopSendsOneIconPerShowing) {
    engine::GameObject& plot = engine::CreateGameObject("Plot");
    plot.transform().SetPosition(Vector3(3, 0, 1));
    auto& mixer = engine::AudioMixer::Get();
    scenes::BuildAudioManager();
    p.world.Frames(1);
    const std::string pop = "20_pop";

    fx().SpawnFxProduct(0, plot.transform());
    GameObject& effect = OnlyCopy(fx().fxProduct);
    EXPECT_LT(Near(effect.transform().position(), plot.transform().position()), 1e-4f);
    // The harvest also sends an experience orb and the "+1".
    EXPECT_EQ(Copies(fx().fxExpOnUi).size(), 1u);
    EXPECT_EQ(Copies(fx().fxtxtCount).size(), 1u);
    auto* ps = effect.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(fx().ProductParticleLook(0), nullptr);
    EXPECT_EQ(ps->particleMesh.size(), fx().ProductParticleLook(0)->size());

    p.world.Advance(1.5);
    EXPECT_EQ(mixer.PlayCount(pop), 1);
    EXPECT_TRUE(effect.GetComponent<ParticleFlyUI>()->isSpawned());
    p.world.Advance(1.0);  // hidden one second after the icon left
    EXPECT_FALSE(effect.activeSelf());
    EXPECT_EQ(mixer.PlayCount(pop), 1);

    fx().SpawnFxProduct(0, plot.transform());
    ASSERT_EQ(&OnlyCopy(fx().fxProduct), &effect);
    EXPECT_FALSE(effect.GetComponent<ParticleFlyUI>()->isSpawned());
    p.world.Advance(2.5);
    EXPECT_EQ(mixer.PlayCount(pop), 2);
}

TEST_F(EffectTest, FeedingBurstIsOneBurstInTheFoodsLook) {
    fx().SpawnFxAnimalFeed(0, Vector3(4, 0, 4), 7);
    GameObject& burst = OnlyCopy(fx().listFx[1]);
    p.world.Frames(1);
    auto* ps = burst.GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_EQ(ps->particleMesh.size(), fx().ProductParticleLook(0)->size());
    p.world.Advance(0.5);
    // emittedCount also includes particles that have already died, so an unchanged 7 after half a
    // second shows that emission stopped with the first burst.
    EXPECT_EQ(ps->emittedCount(), 7);
}

}  // namespace
}  // namespace kestra
