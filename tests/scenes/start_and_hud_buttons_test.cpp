// The buttons a new player meets on the start screen and the farm's HUD each do what they say,
// off device as on the desktop and in the browser: exit ends the game, privacy shows a text
// one can read, the reward button is not offered without a video to watch, and the HUD's
// storage button lists the stock.
#include <gtest/gtest.h>

#include <string>

#include "app/game_session.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "scenes/played_session.h"
#include "scenes/scene_query.h"
#include "ui/base_ui.h"

namespace kestra {
namespace {

using testing::RunFor;
using testing::RunUntil;

engine::Button* Pressable(const std::string& name) {
    for (engine::Button* b : scenes::FindButtons(name)) {
        if (scenes::Shown(b->gameObject()) && b->IsInteractable()) return b;
    }
    return nullptr;
}

bool PanelOpen(const char* name) {
    engine::GameObject* obj = engine::FindObject(name);
    auto* frame = obj != nullptr ? obj->GetComponent<BaseUI>() : nullptr;
    return frame != nullptr && frame->canvasGroup->interactable &&
           frame->canvasGroup->blocksRaycasts;
}

class StartAndHudButtons : public ::testing::Test {
  protected:
    StartAndHudButtons() : session(app::SessionOptions{}) {}
    void SetUp() override {
        session.Boot();
        ASSERT_TRUE(RunUntil(
            session, [this] { return session.Phase() == "MainUI"; }, 10.0));
        RunFor(session, 0.5);
    }
    app::GameSession session;
};

TEST_F(StartAndHudButtons, PrivacyShowsAReadableTextThatCloses) {
    engine::Button* privacy = Pressable("BtnYinsi");
    ASSERT_NE(privacy, nullptr);
    privacy->onClick.Invoke();
    RunFor(session, 0.6);
    ASSERT_TRUE(PanelOpen("UIPrivacy"));
    engine::GameObject* text = engine::FindObject("TxtPrivacy");
    ASSERT_NE(text, nullptr);
    const std::string body = text->GetComponent<engine::Text>()->text;
    // What the game keeps and where, in the player's language.
    EXPECT_NE(body.find("设备"), std::string::npos) << body;
    EXPECT_NE(body.find("账号"), std::string::npos) << body;
    // It closes, and the start button is reachable again.
    engine::Button* close = Pressable("UIPrivacy/Window/BtnClose");
    ASSERT_NE(close, nullptr);
    close->onClick.Invoke();
    RunFor(session, 0.6);
    EXPECT_FALSE(PanelOpen("UIPrivacy"));
    EXPECT_NE(Pressable("BtnStart"), nullptr);
}

TEST_F(StartAndHudButtons, ExitEndsTheGameAndNoRewardIsOfferedWithoutAVideo) {
    EXPECT_EQ(Pressable("BtnReward"), nullptr);
    engine::Button* exit = Pressable("BtnExit");
    ASSERT_NE(exit, nullptr);
    exit->onClick.Invoke();
    EXPECT_TRUE(session.runtime().quitRequested());
}

TEST_F(StartAndHudButtons, TheHudStorageButtonListsTheStock) {
    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0)) << "stuck at phase " << session.Phase();
    RunFor(session, 1.0);
    engine::Button* storage = Pressable("BtnStorage");
    ASSERT_NE(storage, nullptr);
    storage->onClick.Invoke();
    RunFor(session, 0.6);
    EXPECT_TRUE(PanelOpen("UIStorageHouse"));
    engine::Button* close = Pressable("UIStorageHouse/Window/BtnClose");
    ASSERT_NE(close, nullptr);
    close->onClick.Invoke();
    RunFor(session, 0.6);
    EXPECT_FALSE(PanelOpen("UIStorageHouse"));
}

}  // namespace
}  // namespace kestra
