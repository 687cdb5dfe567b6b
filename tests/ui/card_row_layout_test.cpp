// The card rows: shown cards in centred rows, put back in place whatever moved them, and
// flowing again when a card is hidden, shown or added.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"
#include "ui/card_row_layout.h"

namespace kestra {
namespace {

constexpr float kStepX = 100 + 10;
constexpr float kStepY = 50 + 20;

class CardRows : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Build([this] {
            engine::LifecycleHold hold;
            engine::Input::Get().SetScreenSize(540, 960);
            engine::GameObject& canvas = engine::CreateUIObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            engine::GameObject& content = engine::CreateUIObject("Content", &canvas.transform());
            contentRect = content.GetComponent<engine::RectTransform>();
            contentRect->sizeDelta = engine::Vector2(500, 300);
            rows = &content.AddComponent<CardRowLayout>();
            rows->cellSize = engine::Vector2(100, 50);
            rows->spacing = engine::Vector2(10, 20);
            rows->columns = 3;
            for (int i = 0; i < 5; ++i)
                AddCard();
        });
        world.Frames(1);
    }

    engine::RectTransform* AddCard() {
        engine::GameObject& card = engine::CreateUIObject("Card" + std::to_string(cards.size()),
                                                          &contentRect->transform());
        engine::RectTransform* rect = card.GetComponent<engine::RectTransform>();
        // Built anywhere: the rows decide.
        rect->anchorMin = engine::Vector2(0, 1);
        rect->anchorMax = engine::Vector2(0, 1);
        rect->SetAnchoredPosition(engine::Vector2(-300, 77));
        cards.push_back(rect);
        return rect;
    }

    // Where the shown cards stand now (their anchored positions, in row order).
    std::vector<engine::Vector2> Placed() {
        std::vector<engine::Vector2> out;
        for (engine::RectTransform* c : cards) {
            if (c->gameObject().activeSelf()) out.push_back(c->anchoredPosition());
        }
        return out;
    }

    testing::TestWorld world;
    engine::RectTransform* contentRect = nullptr;
    CardRowLayout* rows = nullptr;
    std::vector<engine::RectTransform*> cards;
};

using Positions = std::vector<engine::Vector2>;

// Three cards then two, each row centred, rows centred about the middle.
const Positions kFive = {{-kStepX, kStepY / 2},
                         {0, kStepY / 2},
                         {kStepX, kStepY / 2},
                         {-kStepX / 2, -kStepY / 2},
                         {kStepX / 2, -kStepY / 2}};

TEST_F(CardRows, ShownCardsStandInCentredRows) {
    EXPECT_EQ(Placed(), kFive);
    for (engine::RectTransform* c : cards) {
        EXPECT_EQ(c->anchorMin, engine::Vector2(0.5f, 0.5f));
        EXPECT_EQ(c->anchorMax, engine::Vector2(0.5f, 0.5f));
    }
    world.Frames(3);
    EXPECT_EQ(Placed(), kFive);
}

// Each change made between two frames, and where the cards stand one frame later.
TEST_F(CardRows, WhateverMovesACardTheNextFramePutsTheRowsRight) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Positions expected;
    };
    const Case cases[] = {
        {"a card moved through its transform",
         [&] { cards[1]->transform().SetLocalPosition(engine::Vector3(3, 4, 0)); }, kFive},
        {"a card given another anchored position",
         [&] { cards[4]->SetAnchoredPosition(engine::Vector2(9, 9)); }, kFive},
        {"a card's anchors changed",
         [&] {
             cards[2]->anchorMin = engine::Vector2(1, 1);
             cards[2]->anchorMax = engine::Vector2(1, 1);
         },
         kFive},
        {"a card hidden",
         [&] { cards[0]->gameObject().SetActive(false); },
         {{-kStepX, kStepY / 2}, {0, kStepY / 2}, {kStepX, kStepY / 2}, {0, -kStepY / 2}}},
        {"the card shown again", [&] { cards[0]->gameObject().SetActive(true); }, kFive},
        {"a sixth card added",
         [&] { AddCard(); },
         {{-kStepX, kStepY / 2},
          {0, kStepY / 2},
          {kStepX, kStepY / 2},
          {-kStepX, -kStepY / 2},
          {0, -kStepY / 2},
          {kStepX, -kStepY / 2}}},
        {"two columns",
         [&] { rows->columns = 2; },
         {{-kStepX / 2, kStepY},
          {kStepX / 2, kStepY},
          {-kStepX / 2, 0},
          {kStepX / 2, 0},
          {-kStepX / 2, -kStepY},
          {kStepX / 2, -kStepY}}},
    };
    for (const Case& c : cases) {
        c.change();
        world.Frames(1);
        EXPECT_EQ(Placed(), c.expected) << c.what;
    }
}

// A card keeps its place in the row when its parent's rectangle changes: its anchored
// position holds and its transform follows the new centre.
TEST_F(CardRows, AResizedPanelKeepsTheCardsAboutItsCentre) {
    contentRect->pivot = engine::Vector2(0, 0);
    contentRect->sizeDelta = engine::Vector2(400, 200);
    world.Frames(1);
    EXPECT_EQ(Placed(), kFive);
    const engine::Vector3 local = cards[1]->transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, 200);
    EXPECT_FLOAT_EQ(local.y, 100 + kStepY / 2);
}

}  // namespace
}  // namespace kestra
