// The action panel: which button each offer fills, the order of close and action on a press,
// callbacks replaced per offer while scene-wired ones stay, counts, and the tree panel's fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/world_builders.h"
#include "support/world_fixture.h"
#include "ui/base_ui.h"
#include "world/ui_action.h"
#include "world/ui_tree.h"

namespace kestra::testing {
namespace {

class ActionPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this]() {
            engine::Canvas& canvas = MakeTestCanvas();
            panel = &scenes::BuildActionPanel(canvas);
            tree = &scenes::BuildTreePanel(canvas);
        });
        // Panels that start hidden fade out once at start; let that end.
        world.Advance(0.6);
    }

    // Offers travel over the event bus, as a typed message, so the panel's subscription is part of
    // what each test covers.
    static void Post(MessageUIAction msg) {
        Observer::EventDispatcher::Instance().PostEvent(EventID::OnShowUIAction, std::move(msg));
    }
    // With one set, the offer replaces the buttons already marked; without it, the offer joins
    // them. Leaving out fn gives an empty action.
    static MessageUIAction Offer(AllActionPlayer a, bool one, std::function<void()> fn = {}) {
        MessageUIAction m;
        m.isShow = true;
        m.isShowOne = one;
        m.actionPlayer = a;
        m.action = std::move(fn);
        return m;
    }
    // A default message is the close request, which relies on isShow starting out false.
    static void Close() { Post(MessageUIAction{}); }

    // Valid for actions 1 to 11 only. For None the index is -1, which the cast turns into a huge
    // subscript past the end of the list.
    engine::Button& ButtonOf(AllActionPlayer a) {
        return *panel->listBtnAction[static_cast<size_t>(UIAction::ButtonIndex(a))];
    }
    // Lists the marked buttons in enum order, not in button order. It looks at activeSelf alone,
    // so buttons of a panel hidden by its alpha are listed too; tests that care about what can be
    // seen check Alpha as well.
    std::vector<AllActionPlayer> Visible() {
        std::vector<AllActionPlayer> out;
        for (int v = 1; v <= 11; ++v) {
            const auto a = static_cast<AllActionPlayer>(v);
            if (ButtonOf(a).gameObject().activeSelf()) out.push_back(a);
        }
        return out;
    }
    float Alpha() { return panel->gameObject().GetComponent<engine::CanvasGroup>()->alpha; }
    // The child index differs by button: the feed count sits on child 1, the prices on child 2.
    std::string CountText(AllActionPlayer a, int child) {
        return ButtonOf(a)
            .transform()
            .GetChild(child)
            ->gameObject()
            .GetComponent<engine::Text>()
            ->text;
    }

    TestWorld world;
    UIAction* panel = nullptr;
    UITree* tree = nullptr;
};

TEST_F(ActionPanelTest, EveryActionHasItsOwnButtonInTableOrder) {
    // The position is the action's number, the value its button. Action 4 goes to button 7, so 5,
    // 6 and 7 move down to 3, 4 and 5. Buttons 0 to 10 each appear once, so no two actions share
    // one.
    const int expected[] = {-1, 0, 1, 2, 7, 3, 4, 5, 8, 6, 9, 10};
    for (int v = 0; v <= 11; ++v)
        EXPECT_EQ(UIAction::ButtonIndex(static_cast<AllActionPlayer>(v)), expected[v]) << v;
    // The first number past the enum must give -1 like None, and not run off the table.
    EXPECT_EQ(UIAction::ButtonIndex(static_cast<AllActionPlayer>(12)), -1);
    // An assertion that stops the test, as the list is indexed by these values elsewhere.
    ASSERT_EQ(panel->listBtnAction.size(), 11u);
    for (engine::Button* b : panel->listBtnAction) {
        ASSERT_NE(b, nullptr);
        // Child 0 holds the picture, and children 1 and 2 are read as counts, so a button with
        // fewer would break those lookups.
        EXPECT_GE(b->transform().childCount(), 3);
    }
}

struct PressCase {
    AllActionPlayer pressed;
    bool staysUp;  // what the action offers is still visible after the press
};

class PressOrderTest : public ActionPanelTest, public ::testing::WithParamInterface<PressCase> {};

// The pressed button's action offers two speed-up buttons, as a pen does after feeding.
TEST_P(PressOrderTest, OnlyFeedingAndTheFruitGemCloseBeforeTheirAction) {
    // The action posts its own offers while the press is still being handled. If the panel closes
    // first, they show it again and alpha ends at 1; if it closes afterwards, it hides them and
    // alpha ends at 0.
    Post(Offer(GetParam().pressed, true, [] {
        Post(Offer(AllActionPlayer::ReduceTimeAnimalGem, false));
        Post(Offer(AllActionPlayer::ReduceTimeAnimalAds, false));
    }));
    ASSERT_FLOAT_EQ(Alpha(), 1.0f);
    ButtonOf(GetParam().pressed).onClick.Invoke();
    EXPECT_FLOAT_EQ(Alpha(), GetParam().staysUp ? 1.0f : 0.0f);
    // The new buttons are marked in both orders, because closing by a press leaves the marks
    // alone. Only alpha tells the orders apart.
    const auto visible = Visible();
    EXPECT_NE(std::find(visible.begin(), visible.end(), AllActionPlayer::ReduceTimeAnimalGem),
              visible.end());
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressOrderTest,
                         ::testing::Values(PressCase{AllActionPlayer::AnimalEat, true},
                                           PressCase{AllActionPlayer::ReduceTimeFruitGem, true},
                                           PressCase{AllActionPlayer::Seed, false},
                                           PressCase{AllActionPlayer::Water, false},
                                           PressCase{AllActionPlayer::Harvest, false},
                                           PressCase{AllActionPlayer::HarvestTree, false},
                                           PressCase{AllActionPlayer::ReduceTimeAnimalGem, false},
                                           PressCase{AllActionPlayer::ReduceTimeFruitAds, false}));

TEST_F(ActionPanelTest, ALaterOfferReplacesTheButtonsCallbackButKeepsTheSceneWiredOne) {
    int clickSound = 0, first = 0, second = 0;
    // Wired before the offers arrive, so replacing a button's callback has two chances to wipe it.
    ButtonOf(AllActionPlayer::Water).onClick.AddPersistentListener([&] { ++clickSound; });
    Post(Offer(AllActionPlayer::Water, true, [&] { ++first; }));
    // Even an offer that joins the set must replace the callback when the button is the same;
    // otherwise one tap would run both actions.
    Post(Offer(AllActionPlayer::Water, false, [&] { ++second; }));
    EXPECT_EQ(Visible(), std::vector<AllActionPlayer>{AllActionPlayer::Water});

    ButtonOf(AllActionPlayer::Water).onClick.Invoke();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(clickSound, 1);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(ActionPanelTest, AFingerTapOnTheShownButtonRunsItsAction) {
    int harvested = 0;
    Post(Offer(AllActionPlayer::Harvest, true, [&] { ++harvested; }));
    // The rectangle is taken while the button is up and used again later, so the second tap lands
    // on the same spot of the hidden panel.
    const engine::Rect r = ButtonOf(AllActionPlayer::Harvest)
                               .gameObject()
                               .GetComponent<engine::RectTransform>()
                               ->GetScreenRect();
    FingerDown(world, r.center());
    FingerUp(world);
    EXPECT_EQ(harvested, 1);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // Hidden, the panel takes no more taps.
    FingerDown(world, r.center());
    FingerUp(world);
    EXPECT_EQ(harvested, 1);
}

TEST_F(ActionPanelTest, SetsAddUpUntilALoneOfferOrACloseAndEmptyActionsOnlyClose) {
    Post(Offer(AllActionPlayer::Harvest, true));
    Post(Offer(AllActionPlayer::ReduceTimeAnimalGem, false));
    Post(Offer(AllActionPlayer::ReduceTimeAnimalAds, false));
    // The lone Harvest offer leaves one button, and the two added offers make three.
    EXPECT_EQ(Visible().size(), 3u);

    // Calling an empty std::function throws, so the press has to test the action before running
    // it.
    ButtonOf(AllActionPlayer::Harvest).onClick.Invoke();  // no action: closes only
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // A closed panel keeps its buttons marked: the next added offer joins them.
    Post(Offer(AllActionPlayer::Water, false));
    // Three buttons still marked from before the press, plus Water.
    EXPECT_EQ(Visible().size(), 4u);

    Post(Offer(AllActionPlayer::Seed, true));
    EXPECT_EQ(Visible(), std::vector<AllActionPlayer>{AllActionPlayer::Seed});

    Close();
    // A close message clears the marks, unlike a press, which only hides the panel.
    EXPECT_TRUE(Visible().empty());
    // No time passes between the close and this check, so a fade would still leave some alpha.
    EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "closing does not fade";

    // An unknown action adds nothing, yet the panel shows.
    Post(Offer(AllActionPlayer::None, true));
    EXPECT_TRUE(Visible().empty());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(ActionPanelTest, FeedButtonShowsStoredOverNeededReadOnceAndThePicture) {
    // Puts 3 in store, the left number of the label; count below supplies the right one.
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 3);
    MessageUIAction m = Offer(AllActionPlayer::AnimalEat, true);
    m.idProduct = kProductWheat;
    m.count = 5;
    m.icon.name = "icon_wheat";
    Post(m);
    EXPECT_EQ(CountText(AllActionPlayer::AnimalEat, 1), "3/5");
    EXPECT_EQ(ButtonOf(AllActionPlayer::AnimalEat)
                  .transform()
                  .GetChild(0)
                  ->gameObject()
                  .GetComponent<engine::Image>()
                  ->sprite,
              "icon_wheat");
    // The store now holds 7. A label that kept reading it would show 7/5 after these frames.
    PlayerPrefSave::ChangeTotalProduct(kProductWheat, 4);
    world.Frames(2);
    EXPECT_EQ(CountText(AllActionPlayer::AnimalEat, 1), "3/5");
}

TEST_F(ActionPanelTest, GemPricesAreWholeNumbersOnChildTwo) {
    MessageUIAction water = Offer(AllActionPlayer::Water, true);
    // Five digits would reveal a thousands separator as well as a decimal part.
    water.count = 12345;
    Post(water);
    // Joins the set, so both prices are on the panel at the same time.
    MessageUIAction gem = Offer(AllActionPlayer::ReduceTimeFruitGem, false);
    gem.count = 7;
    Post(gem);
    EXPECT_EQ(CountText(AllActionPlayer::Water, 2), "12345");
    EXPECT_EQ(CountText(AllActionPlayer::ReduceTimeFruitGem, 2), "7");
}

// Every offer a crop field or a pen makes carries the product's icon; what each button then
// shows must tell the actions apart at a glance.
TEST_F(ActionPanelTest, EachButtonShowsWhatItDoesNotJustTheProduct) {
    const auto picture = [this](AllActionPlayer a) {
        return ButtonOf(a)
            .transform()
            .GetChild(0)
            ->gameObject()
            .GetComponent<engine::Image>()
            ->sprite;
    };
    const AllActionPlayer all[] = {AllActionPlayer::Seed,
                                   AllActionPlayer::Harvest,
                                   AllActionPlayer::AnimalHarvest,
                                   AllActionPlayer::ReduceTimeAnimalGem,
                                   AllActionPlayer::ReduceTimeAnimalAds,
                                   AllActionPlayer::HarvestAds,
                                   AllActionPlayer::Water,
                                   AllActionPlayer::ReduceTimeFruitGem};
    // Each offer hides the button before it, but a hidden button keeps its picture, so one pass is
    // enough for all the checks below. Every message carries the same icon, so a button showing
    // egg took it from the offer and another picture must be its own.
    for (AllActionPlayer a : all) {
        MessageUIAction m = Offer(a, true);
        m.icon.name = "egg";
        m.count = 3;
        Post(m);
    }
    // Sowing shows the crop to be sown; harvesting the tool, whatever the crop.
    EXPECT_EQ(picture(AllActionPlayer::Seed), "egg");
    EXPECT_EQ(picture(AllActionPlayer::Harvest), "icon_sickle");
    EXPECT_EQ(picture(AllActionPlayer::AnimalHarvest), "egg");
    // Speed-ups keep their gem and video marks.
    EXPECT_EQ(picture(AllActionPlayer::ReduceTimeAnimalGem), "icon_gem");
    EXPECT_EQ(picture(AllActionPlayer::ReduceTimeAnimalAds), "icon_ads");
    EXPECT_EQ(picture(AllActionPlayer::HarvestAds), "icon_ads");
    // A gem price says it is gems.
    for (AllActionPlayer a : {AllActionPlayer::Water, AllActionPlayer::ReduceTimeAnimalGem,
                              AllActionPlayer::ReduceTimeFruitGem}) {
        engine::Transform* count = ButtonOf(a).transform().GetChild(2);
        // Guards the GetChild(0) below, which needs the gem image to be there.
        ASSERT_EQ(count->childCount(), 1);
        EXPECT_EQ(count->GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite,
                  "icon_gem");
    }
}

TEST_F(ActionPanelTest, TreePanelFadesInAndOut) {
    auto* group = tree->gameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_FLOAT_EQ(group->alpha, 0.0f);
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnShowUITree, true);
    // Three frames must land strictly between hidden and shown; a panel that switched at once
    // would already be at 1.
    world.Frames(3);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    // Longer than the whole fade, so alpha must have settled exactly on its end value.
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Observer::EventDispatcher::Instance().PostEvent(EventID::OnShowUITree, false);
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

}  // namespace
}  // namespace kestra::testing
