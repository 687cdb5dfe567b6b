// Animator parameters, the fired record the renderer and game tests read, and playback speed.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    Runtime rt;
    // Members are built in declaration order, so this object is created while rt is already alive.
    // Swapping the two fields would create the object before its Runtime.
    Animator& anim = CreateGameObject("Customer").AddComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersBecomeTheStateAndAreRecordedWithTheirFrame) {
    rt.Step(0.1f);
    anim.SetTrigger("move");
    rt.Step(0.1f);
    anim.SetFloat("rd", 0.5f);
    anim.SetTrigger("actionrd");

    EXPECT_EQ(anim.state(), "actionrd");
    EXPECT_FLOAT_EQ(anim.GetFloat("rd"), 0.5f);
    // One Step before "move" puts it in frame 1, and the second Step puts the float and "actionrd"
    // in frame 2. The size is asserted first because the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(anim.history().size(), 3u);
    EXPECT_EQ(anim.history()[0].frame, 1);
    EXPECT_EQ(anim.history()[0].kind, AnimatorEventKind::Trigger);
    EXPECT_EQ(anim.history()[0].name, "move");
    EXPECT_EQ(anim.history()[1].frame, 2);
    EXPECT_EQ(anim.history()[1].kind, AnimatorEventKind::Float);
    EXPECT_FLOAT_EQ(anim.history()[1].value, 0.5f);
    EXPECT_EQ(anim.history()[2].name, "actionrd");
    EXPECT_EQ(anim.TriggerCount("move"), 1);
    EXPECT_EQ(anim.TriggerCount("idle"), 0);
}

TEST_F(AnimatorTest, UnsetParametersReadAsZeroAndRepeatedValuesAreNotNews) {
    EXPECT_FLOAT_EQ(anim.GetFloat("velocity"), 0.0f);
    EXPECT_FALSE(anim.GetBool("grounded"));
    // Ten writes of the same value add one entry and the two equal SetBool calls add one more,
    // which gives the 2 below. The two reads of unset parameters add nothing.
    for (int i = 0; i < 10; ++i)
        anim.SetFloat("velocity", 1.0f);
    anim.SetBool("grounded", true);
    anim.SetBool("grounded", true);
    EXPECT_EQ(anim.history().size(), 2u);
    EXPECT_TRUE(anim.GetBool("grounded"));
}

TEST_F(AnimatorTest, SpeedScalesStateTimeAndIsRecorded) {
    anim.SetSpeed(1.3f);
    anim.SetTrigger("idle");
    for (int i = 0; i < 10; ++i)
        rt.Step(0.1f);
    // Ten steps of 0.1 s are 1 s of game time, scaled by 1.3. The tolerance absorbs the rounding
    // of ten float additions.
    EXPECT_NEAR(anim.stateTime(), 1.3f, 1e-4f);
    anim.SetTrigger("move");
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.0f);
    // A new trigger restarts stateTime, while playbackTime carries on across states.
    EXPECT_NEAR(anim.playbackTime(), 1.3f, 1e-4f);
    ASSERT_FALSE(anim.history().empty());
    EXPECT_EQ(anim.history().front().kind, AnimatorEventKind::Speed);
    EXPECT_FLOAT_EQ(anim.history().front().value, 1.3f);
}

TEST_F(AnimatorTest, HistoryIsCappedOldestFirstOut) {
    for (size_t i = 0; i < Animator::kHistoryLimit + 10; ++i)
        anim.SetFloat("velocity", static_cast<float>(i));
    EXPECT_EQ(anim.history().size(), Animator::kHistoryLimit);
    // The last value written is kHistoryLimit + 9, so keeping the newest kHistoryLimit entries
    // leaves 10 at the front.
    EXPECT_FLOAT_EQ(anim.history().front().value, 10.0f);
}

TEST_F(AnimatorTest, CopyKeepsSettingsButNotWhatWasPlayed) {
    anim.SetSpeed(1.3f);
    anim.SetFloat("rd", 1.0f);
    anim.SetTrigger("move");
    GameObject& copy = Instantiate(anim.gameObject());
    Animator* c = copy.GetComponent<Animator>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->speed(), 1.3f);
    EXPECT_FLOAT_EQ(c->GetFloat("rd"), 1.0f);
    // Speed and parameters carry over to the copy, but the history and the trigger counts start
    // empty.
    EXPECT_TRUE(c->history().empty());
    EXPECT_EQ(c->TriggerCount("move"), 0);
}

TEST(AnimatorEventKindNames, RoundTrip) {
    for (auto k : {AnimatorEventKind::Trigger, AnimatorEventKind::ResetTrigger,
                   AnimatorEventKind::Float, AnimatorEventKind::Bool, AnimatorEventKind::Speed}) {
        // A failed parse gives an empty optional, which compares unequal to k. The list of kinds
        // is written by hand, so a new kind has to be added to it.
        EXPECT_EQ(AnimatorEventKindFromString(ToString(k)), k);
    }
    EXPECT_FALSE(AnimatorEventKindFromString("Jump").has_value());
}

}  // namespace
}  // namespace kestra::engine
