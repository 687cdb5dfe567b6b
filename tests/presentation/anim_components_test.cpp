// The small animation components: badges, pulses, drop-ins, squashing buttons, ground rings.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"
#include "presentation/anim_appear_deco.h"
#include "presentation/anim_button.h"
#include "presentation/anim_noti.h"
#include "presentation/anim_scale_loop.h"
#include "presentation/anim_ui_move.h"
#include "presentation/circle_area.h"
#include "presentation/detect_long_press.h"
#include "presentation/effect_manager.h"
#include "presentation/scr_pool.h"
#include "support/presentation_fixture.h"

namespace kestra {
namespace {

using engine::GameObject;
using engine::Vector3;

// Each component is built in a fresh world, the clock is moved with Frames or Advance, and
// transforms, tints and flags are compared with worked values. gtest makes a new fixture for each
// test, so no object is carried from one to the next. The build steps run under a LifecycleHold,
// so fields set after AddComponent already count when the component first acts. The drop-in tests
// at the end use a PresentationWorld instead, because they look for puffs in the effect manager's
// pool.
class AnimTest : public ::testing::Test {
  protected:
    testing::TestWorld world;
};

TEST_F(AnimTest, BadgeHiddenBeforeItsFirstFrameStartsNoTimerUntilShown) {
    GameObject* badge = nullptr;
    AnimNoti* noti = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        badge = &engine::CreateGameObject("Badge");
        badge->transform().SetLocalPosition(Vector3(1, 2, 3));
        noti = &badge->AddComponent<AnimNoti>();
    });
    // Hidden before the test asks for any frame. The 12 s that follow outlast the longest cycle of
    // 10.7 s, so a timer started too early would show here.
    badge->SetActive(false);
    world.Advance(12.0);
    EXPECT_FALSE(noti->isSetPos);
    EXPECT_FALSE(noti->isHopping());

    // Moved while hidden: the origin is taken at the first shown frame, so posOrigin must read (4,
    // 5, 6) and not the (1, 2, 3) of the build.
    badge->transform().SetLocalPosition(Vector3(4, 5, 6));
    badge->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(noti->isSetPos);
    EXPECT_EQ(noti->posOrigin, Vector3(4, 5, 6));
    EXPECT_TRUE(noti->isHopping());

    // A hop lifts it by 5 and brings it back within the 10.7 s a cycle can take.
    float highest = 0;
    // 660 single frames, 11 s at 60 a second, cover one whole cycle; larger steps could jump over
    // the top of the hop.
    for (int i = 0; i < 60 * 11; ++i) {
        world.Frames(1);
        highest = std::max(highest, badge->transform().localPosition().y);
    }
    // At rest y is 5 and a full hop reaches 10, so 9 leaves room for a peak that falls between two
    // frames.
    EXPECT_GT(highest, 9.0f);
    world.Advance(2.0);
    // Hiding ends the cycle wherever it stands. Showing starts a new one at once, with no frame in
    // between, and from the exact origin, so a hop that was cut off cannot shift the badge.
    badge->SetActive(false);
    EXPECT_FALSE(noti->isHopping());
    badge->SetActive(true);
    EXPECT_TRUE(noti->isHopping());
    EXPECT_EQ(badge->transform().localPosition(), Vector3(4, 5, 6));
}

TEST_F(AnimTest, ButtonTappedTwiceQuicklyReturnsExactlyToItsScale) {
    GameObject* obj = nullptr;
    AnimButton* button = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        obj = &engine::CreateUIObject("Button");
        obj->transform().SetLocalScale(Vector3(1.5f, 1.5f, 1.5f));
        button = &obj->AddComponent<AnimButton>();
    });
    world.Frames(1);
    const engine::PointerEventData tap;
    button->OnPointerClick(tap);
    world.Frames(3);
    // This tap comes only three frames after the first. If the origin were read again from the
    // current scale here, a squashed value could be kept as the button's size.
    button->OnPointerClick(tap);
    world.Frames(2);
    EXPECT_LT(obj->transform().localScale().x, 1.5f);
    // The squash goes down to 0.8 of the button's own scale, 1.5 * 0.8 = 1.2, less 1e-4 for
    // rounding. Two squashes multiplied together would reach 0.96 and fail.
    EXPECT_GT(obj->transform().localScale().x, 1.5f * 0.8f - 1e-4f);
    world.Advance(0.4);
    // Compared exactly, not nearly: the stored scale itself has to come back, or small errors
    // would add up over many taps.
    EXPECT_EQ(obj->transform().localScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(button->originScale, Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(AnimTest, PulseStopsWhileHiddenAndReturnsToItsScale) {
    GameObject* obj = nullptr;
    AnimScaleLoop* pulse = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        obj = &engine::CreateGameObject("Icon");
        obj->transform().SetLocalScale(Vector3(2, 2, 2));
        pulse = &obj->AddComponent<AnimScaleLoop>();
    });
    float largest = 0;
    // Five seconds in single frames, to catch the top of the pulse, which must pass 2.2 from a
    // resting 2.
    for (int i = 0; i < 60 * 5; ++i) {
        world.Frames(1);
        largest = std::max(largest, obj->transform().localScale().x);
    }
    EXPECT_GT(largest, 2.2f);
    obj->SetActive(false);
    EXPECT_FALSE(pulse->isPulsing());
    // The pulse was cut off at whatever scale it had; a second later the hidden object must be at
    // its resting 2, with nothing still scaling it.
    world.Advance(1.0);
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 2.0f);
}

TEST_F(AnimTest, SlideInStartsFromItsFromPointEachShowing) {
    GameObject* obj = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        obj = &engine::CreateUIObject("Panel");
        auto& move = obj->AddComponent<AnimUIMove>();
        move.posFrom = engine::Vector2(0, -500);
        move.posTo = engine::Vector2(0, 100);
        move.timeMove = 0.4f;
    });
    auto* rect = obj->GetComponent<engine::RectTransform>();
    // Checked before the test asks for a frame: a panel first drawn elsewhere would flash there
    // before sliding.
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(0, -500));
    world.Advance(0.5);
    EXPECT_LT(glm::length(rect->anchoredPosition() - engine::Vector2(0, 100)), 1e-3f);
    obj->SetActive(false);
    obj->SetActive(true);
    // The slide had ended at posTo, so showing the panel again must itself put it back at posFrom,
    // again without a frame.
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(0, -500));
}

TEST_F(AnimTest, LongPressFiresOnTheWayDown) {
    int fired = 0;
    DetectLongPress* press = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        press = &engine::CreateUIObject("Hold").AddComponent<DetectLongPress>();
        press->onPressedOverSeconds.AddPersistentListener([&] { ++fired; });
    });
    const engine::PointerEventData data;
    press->OnPointerDown(data);
    // No time has passed since the press, so the listener runs inside OnPointerDown itself.
    EXPECT_EQ(fired, 1);
    press->OnPointerUp(data);
    press->OnPointerExit(data);
    EXPECT_EQ(fired, 1);
}

// The ring lights for the farmer only; staff walking through leave it dark.
TEST_F(AnimTest, GroundRingLightsForTheFarmerOnly) {
    CircleArea* area = nullptr;
    GameObject* staff = nullptr;
    GameObject* farmer = nullptr;
    world.Build([&] {
        engine::LifecycleHold hold;
        GameObject& ring = engine::CreateGameObject("CircleArea");
        auto& zone = ring.AddComponent<engine::BoxCollider>();
        zone.isTrigger = true;
        zone.size = Vector3(4, 2, 4);
        GameObject& sprite = engine::CreateGameObject("Circle", &ring.transform());
        sprite.AddComponent<engine::MeshRenderer>();
        area = &ring.AddComponent<CircleArea>();
        // Each pair holds the address of an outer pointer and a tag, so writing through who fills
        // staff and farmer. Both wait at x = 30, far outside: the zone reaches 4 / 2 = 2 from its
        // centre, and a sphere of radius 0.5 touches it only within 2.5.
        for (auto [who, tag] : {std::pair{&staff, "FarmStaff"}, std::pair{&farmer, "MainPlayer"}}) {
            *who = &engine::CreateGameObject(tag);
            (*who)->SetTag(tag);
            (*who)->transform().SetPosition(Vector3(30, 0, 0));
            (*who)->AddComponent<engine::SphereCollider>().radius = 0.5f;
        }
    });
    world.Frames(2);
    // The test never sets objCircle; the area has to find the child's renderer by itself. The
    // ASSERT keeps the lines below from reading through null.
    ASSERT_NE(area->objCircle, nullptr);
    EXPECT_FLOAT_EQ(area->objCircle->tint.a, 0.0f);

    staff->transform().SetPosition(Vector3(0, 0, 0));
    world.Advance(1.0);
    EXPECT_FLOAT_EQ(area->objCircle->tint.a, 0.0f);

    farmer->transform().SetPosition(Vector3(0.5f, 0, 0));
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(area->objCircle->tint.a, 1.0f);
    // Staff leaves while the farmer stays: an exit by the other tag must not darken the ring. Only
    // the farmer's own exit, further down, does that.
    staff->transform().SetPosition(Vector3(30, 0, 0));
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(area->objCircle->tint.a, 1.0f);
    farmer->transform().SetPosition(Vector3(30, 0, 0));
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(area->objCircle->tint.a, 0.0f);
}

TEST(AnimAppearDecoTest, DropsInAndPuffsEffectZeroAtItsPlace) {
    testing::PresentationWorld p;
    p.Build();
    GameObject* deco = nullptr;
    {
        engine::LifecycleHold hold;
        deco = &engine::CreateGameObject("Sofa");
        deco->transform().SetLocalPosition(Vector3(2, 0, 7));
        deco->AddComponent<AnimAppearDeco>();
    }
    // The hold ended with its scope, and the piece already hangs 20 above its place.
    EXPECT_EQ(deco->transform().localPosition(), Vector3(2, 20, 7));
    // No puff at 0.75 s, one by 0.85 s, and the piece at rest by 1.15 s.
    p.world.Advance(0.75);
    EXPECT_TRUE(SCR_Pool::GetObjectList(*p.fx->listFx[0]).empty());
    p.world.Advance(0.1);
    const auto& puffs = SCR_Pool::GetObjectList(*p.fx->listFx[0]);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_LT(glm::length(puffs[0]->transform().position() - Vector3(2, 0, 7)), 1e-4f);
    p.world.Advance(0.3);
    EXPECT_LT(glm::length(deco->transform().localPosition() - Vector3(2, 0, 7)), 1e-3f);
}

// A piece placed under a room's anchor drops into the anchor's place, and the puff goes there
// too, not to the same numbers taken as a point of the world.
TEST(AnimAppearDecoTest, UnderAnAnchorThePuffGoesWhereThePieceLands) {
    testing::PresentationWorld p;
    p.Build();
    GameObject* anchor = nullptr;
    GameObject* deco = nullptr;
    {
        engine::LifecycleHold hold;
        anchor = &engine::CreateGameObject("Anchor");
        anchor->transform().SetPosition(Vector3(-6, 1, 4));
        deco = &engine::CreateGameObject("Lamp", &anchor->transform());
        deco->transform().SetLocalPosition(Vector3(0.5f, 0, 0));
        deco->AddComponent<AnimAppearDeco>();
    }
    p.world.Advance(0.85);
    const auto& puffs = SCR_Pool::GetObjectList(*p.fx->listFx[0]);
    ASSERT_EQ(puffs.size(), 1u);
    // The anchor at (-6, 1, 4) plus the local (0.5, 0, 0) gives the world point (-5.5, 1, 4).
    EXPECT_LT(glm::length(puffs[0]->transform().position() - Vector3(-5.5f, 1, 4)), 1e-4f);
    p.world.Advance(0.3);
    EXPECT_LT(glm::length(deco->transform().position() - Vector3(-5.5f, 1, 4)), 1e-3f);
}

}  // namespace
}  // namespace kestra
