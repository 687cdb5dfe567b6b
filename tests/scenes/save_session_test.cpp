// The whole game on a save that goes wrong: a store that refuses writes (as a full disk does) is
// told to the player, retried and told again once kept; a damaged save is set aside and its last
// good copy offered on the start screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"
#include "engine/store/save_rescue.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "ui/noti_manager.h"
#include "ui/save_guard.h"
#include "ui/save_rescue_panel.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

void Play(app::GameSession& session, double seconds) {
    const double end = session.runtime().time() + seconds;
    while (session.runtime().time() < end)
        session.Step(kFrame);
}

bool RunUntil(app::GameSession& session, const std::function<bool()>& done, double seconds) {
    const double end = session.runtime().time() + seconds;
    while (session.runtime().time() < end) {
        if (done()) return true;
        session.Step(kFrame);
    }
    return done();
}

std::string Text(int id) {
    return LanguageManager::instance->GetValueLanguage(id);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Notice() {
    return NotiManager::instance != nullptr && NotiManager::instance->txtDes != nullptr
               ? NotiManager::instance->txtDes->text
               : "";
}

TEST(SaveSession, ARefusedSaveIsToldRetriedAndToldAgainOnceItIsKept) {
    app::SessionOptions options;  // no file: the store lives in memory and can be made to refuse
    app::GameSession session(options);
    session.Boot();
    ASSERT_TRUE(RunUntil(
        session, [&] { return session.Phase() == "MainUI"; }, 10.0));
    auto& store = dynamic_cast<engine::MemoryStore&>(session.store());

    store.RefuseCommits("cannot write \"save.db\": the disk is full");
    PlayerPrefSave::SetGold(1234);
    Play(session, SaveGuard::kCheckSeconds + 0.1);
    EXPECT_EQ(Notice(), Text(kTextProgressNotSaved));
    EXPECT_EQ(PlayerPrefSave::Gold(), 1234);
    EXPECT_EQ(store.Kept().count("Gold") > 0 ? store.Kept().at("Gold").stringValue : "", "400");

    // The disk has room again: the next retry keeps everything that waited, and says so.
    store.RefuseCommits("");
    Play(session, SaveGuard::kRetrySeconds + SaveGuard::kCheckSeconds);
    EXPECT_EQ(store.UnsavedCount(), 0);
    EXPECT_EQ(store.Kept().at("Gold").stringValue, "1234");
    EXPECT_EQ(Notice(), Text(kTextProgressSavedAgain));

    // Closing with changes still refused names what is missing and why.
    store.RefuseCommits("cannot write \"save.db\": the disk is full");
    PlayerPrefSave::SetGold(99);
    const std::string lost = session.Finish();
    EXPECT_NE(lost.find("cannot write \"save.db\": the disk is full"), std::string::npos) << lost;
    EXPECT_NE(lost.find("not in the save"), std::string::npos) << lost;
}

class DamagedSave : public ::testing::Test {
  protected:
    DamagedSave() {
        dir_ = fs::temp_directory_path() / ("kestra_rescue_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        save_ = (dir_ / "save.db").string();
    }
    ~DamagedSave() override { fs::remove_all(dir_); }

    // A game that reached some progress and closed cleanly, then a damaged file in its place.
    void PlayThenDamage() {
        {
            app::SessionOptions o;
            o.savePath = save_;
            app::GameSession first(o);
            first.Boot();
            ASSERT_TRUE(RunUntil(
                first, [&] { return first.Phase() == "MainUI"; }, 10.0));
            PlayerPrefSave::SetGold(777);
            copyExit_ = PlayerPrefSave::NowText();
            PlayerPrefSave::SetTimeExit(copyExit_);
            ASSERT_EQ(first.Finish(), "");
        }
        ASSERT_TRUE(engine::SqliteStore::LastGoodTime(save_).has_value());
        std::ofstream(save_, std::ios::binary | std::ios::trunc) << "no longer a farm";
    }

    // The game as the window plays it (a damaged save is asked about, not refused), up to the
    // start screen.
    std::unique_ptr<app::GameSession> StartInTheWindow() {
        app::SessionOptions o;
        o.savePath = save_;
        o.headless = false;
        auto session = std::make_unique<app::GameSession>(o);
        session->Boot();
        EXPECT_TRUE(RunUntil(
            *session, [&] { return session->Phase() == "MainUI"; }, 10.0));
        Play(*session, 0.2);
        return session;
    }

    SaveRescuePanel* Panel() {
        engine::GameObject* obj = engine::FindObject("UISaveRescue");
        return obj != nullptr ? obj->GetComponent<SaveRescuePanel>() : nullptr;
    }
    bool PanelShown() {
        engine::GameObject* obj = engine::FindObject("UISaveRescue");
        auto* group = obj != nullptr ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
        return group != nullptr && group->alpha > 0.5f && group->blocksRaycasts;
    }

    fs::path dir_;
    std::string save_;
    std::string copyExit_;
};

// In the window the player is asked; playing on from the copy restarts the game on it.
TEST_F(DamagedSave, TheStartScreenOffersTheLastGoodCopyAndPlaysOnFromIt) {
    PlayThenDamage();
    auto owned = StartInTheWindow();
    app::GameSession& session = *owned;

    engine::SaveRescue* rescue = engine::Services::Rescue();
    ASSERT_NE(rescue, nullptr);
    EXPECT_EQ(fs::path(rescue->AsidePath()).parent_path(), dir_);
    EXPECT_EQ(ReadAll(rescue->AsidePath()), "no longer a farm");
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->txtMessage->text, Text(kTextSaveDamagedOffer));
    EXPECT_NE(Panel()->txtDetail->text.find(rescue->LastGoodTime()), std::string::npos);
    EXPECT_TRUE(Panel()->btnPlayOn->activeSelf());
    EXPECT_FALSE(Panel()->btnUnderstood->activeSelf());
    // The new game that started meanwhile reads the defaults.
    EXPECT_EQ(PlayerPrefSave::Gold(), 400);

    // An hour goes by while the question stands; the copy keeps its own exit time, so that
    // the farm counts the time away from it.
    session.clock().Move(3600);
    Panel()->btnPlayOn->GetComponent<engine::Button>()->onClick.Invoke();
    Play(session, 0.5);
    EXPECT_FALSE(rescue->Pending());
    EXPECT_EQ(PlayerPrefSave::Gold(), 777);
    EXPECT_EQ(PlayerPrefSave::TimeExit(), copyExit_);
    ASSERT_TRUE(RunUntil(
        session, [&] { return session.Phase() == "MainUI"; }, 10.0));
    Play(session, 0.2);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(session.Finish(), "");
}

// Without a copy, the player is told the farm starts anew and where the damaged file lies.
TEST_F(DamagedSave, WithoutACopyThePlayerIsToldOnce) {
    std::ofstream(save_, std::ios::binary) << "no farm at all";
    auto owned = StartInTheWindow();
    app::GameSession& session = *owned;
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->txtMessage->text, Text(kTextSaveDamagedNewGame));
    EXPECT_NE(Panel()->txtDetail->text.find(engine::Services::Rescue()->AsidePath()),
              std::string::npos);
    EXPECT_FALSE(Panel()->btnPlayOn->activeSelf());
    Panel()->btnUnderstood->GetComponent<engine::Button>()->onClick.Invoke();
    Play(session, 1.0);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(engine::Services::Rescue()->Pending());
}

}  // namespace
}  // namespace kestra
