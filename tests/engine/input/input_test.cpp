// Pointer and key state: one-frame down/up, injection timing, taps shorter than a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime.h"

namespace kestra::engine {
namespace {

// What a frame's readers see, written as "D" (down), "H" (held), "U" (up) or "-" for each.
std::string PointerState(const Input& in) {
    std::string s;
    s += in.GetPointerDown() ? 'D' : '-';
    s += in.GetPointer() ? 'H' : '-';
    s += in.GetPointerUp() ? 'U' : '-';
    return s;
}

// Reads the pointer during Update, as the game's components do.
class PointerReader : public Component {
    KESTRA_COMPONENT(PointerReader)
    KESTRA_FIELDS(seen)
  public:
    std::vector<std::string>* seen = nullptr;
    void Update(float) override { seen->push_back(PointerState(Input::Get())); }
};

struct PointerCase {
    const char* name;
    // Per frame, the events injected before it: 'd' press, 'u' release, '.' nothing.
    std::vector<std::string> inject;
    std::vector<std::string> expected;
};

class InputFrames : public ::testing::TestWithParam<PointerCase> {
  protected:
    Runtime rt;
};

TEST_P(InputFrames, ReadersSeeEachChangeForExactlyOneFrame) {
    const PointerCase& c = GetParam();
    std::vector<std::string> seen;
    CreateGameObject("reader").AddComponent<PointerReader>().seen = &seen;
    Input& in = Input::Get();
    for (const std::string& events : c.inject) {
        for (char e : events) {
            if (e == 'd') in.InjectPointer(10, 20, true, true);
            if (e == 'u') in.InjectPointer(10, 20, false, true);
        }
        rt.Step(0.016f);
    }
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, InputFrames,
    ::testing::Values(
        PointerCase{
            "PressHoldRelease", {"d", ".", ".", "u", "."}, {"DH-", "-H-", "-H-", "--U", "---"}},
        // A tap shorter than one frame still shows as a press, then a release.
        PointerCase{"TapWithinOneFrame", {"du", ".", "."}, {"DH-", "--U", "---"}},
        // Release and press again within one frame: the release, then a fresh press.
        PointerCase{
            "ReleaseAndRepressWithinOneFrame", {"d", "ud", ".", "."}, {"DH-", "--U", "DH-", "-H-"}},
        // Two taps inside one frame are both seen, one change per frame.
        PointerCase{"TwoTapsWithinOneFrame", {"dudu", ".", ".", "."}, {"DH-", "--U", "DH-", "--U"}},
        // Repeated reports of the same state change nothing.
        PointerCase{"RepeatedDownReports", {"d", "d", "dd", "u"}, {"DH-", "-H-", "-H-", "--U"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, InjectedEventsWaitForTheNextFrame) {
    Runtime rt;
    Input& in = Input::Get();
    rt.Step(0.016f);
    in.InjectPointer(100, 200, true);
    EXPECT_FALSE(in.GetPointerDown());
    EXPECT_FALSE(in.GetPointer());
    EXPECT_FALSE(in.hasPointer());
    rt.Step(0.016f);
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_EQ(in.pointerPosition(), Vector2(100, 200));
    EXPECT_EQ(in.pressPosition(), Vector2(100, 200));

    // Moves while held update the position; the press position stays where it began.
    in.InjectPointer(150, 260, true);
    rt.Step(0.016f);
    EXPECT_FALSE(in.GetPointerDown());
    EXPECT_TRUE(in.GetPointer());
    EXPECT_EQ(in.pointerPosition(), Vector2(150, 260));
    EXPECT_EQ(in.pressPosition(), Vector2(100, 200));
}

TEST(Input, KeysGoDownAndUpForOneFrameEach) {
    Runtime rt;
    Input& in = Input::Get();
    in.InjectKey(Key::W, true);
    in.InjectKey(Key::Space, true);
    in.InjectKey(Key::Space, false);
    rt.Step(0.016f);
    EXPECT_TRUE(in.GetKeyDown(Key::W));
    EXPECT_TRUE(in.GetKey(Key::W));
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_FALSE(in.GetKey(Key::A));
    rt.Step(0.016f);
    EXPECT_FALSE(in.GetKeyDown(Key::W));
    EXPECT_TRUE(in.GetKey(Key::W));
    EXPECT_TRUE(in.GetKeyUp(Key::Space));
    EXPECT_FALSE(in.GetKey(Key::Space));
    in.InjectKey(Key::W, false);
    rt.Step(0.016f);
    EXPECT_TRUE(in.GetKeyUp(Key::W));
    rt.Step(0.016f);
    EXPECT_FALSE(in.GetKeyUp(Key::W));
}

TEST(Input, KeyNamesReadBack) {
    for (int i = 0; i < kKeyCount; ++i) {
        Key k = Key::None;
        ASSERT_TRUE(TryParseKey(KeyName(static_cast<Key>(i)), k)) << i;
        EXPECT_EQ(static_cast<int>(k), i);
    }
    Key k = Key::W;
    EXPECT_FALSE(TryParseKey("NoSuchKey", k));
    EXPECT_EQ(k, Key::W);
}

TEST(Input, AZeroSizedScreenKeepsTheLastSize) {
    Runtime rt;
    Input& in = Input::Get();
    in.SetScreenSize(720, 1280);
    in.SetScreenSize(0, 0);
    EXPECT_EQ(in.screenWidth(), 720);
    EXPECT_EQ(in.screenHeight(), 1280);
}

}  // namespace
}  // namespace kestra::engine
