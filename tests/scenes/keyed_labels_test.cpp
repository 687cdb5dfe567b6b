// The static labels of the screens follow the language button: a switch from Chinese to English
// shows on the next frame, on the start screen and on the farm's panels alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "scenes/played_session.h"

namespace kestra {
namespace {

// Plays one session from boot to the farm and compares label texts with tables that hold an object
// path and the expected words in both languages. SwitchTo changes the language in the
// LocalizationManager singleton and steps a frame; ExpectAll then reads the labels back through
// TextAt. The language belongs to that singleton and not to the session, so it would outlast a
// test, and the fixture's destructor puts it back to Chinese.
constexpr float kFrame = 1.0f / 60.0f;

class TempSave {
  public:
    TempSave() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("kestra_keyed_" + std::to_string(::getpid()) + ".db"))
                    .string();
        // A killed run may have left files under the same process id, so the path is cleared
        // before use as well as after.
        Remove();
    }
    ~TempSave() { Remove(); }
    const std::string& path() const { return path_; }

  private:
    void Remove() {
        // SQLite can keep -wal and -shm files beside a database, and a stale one must not meet a
        // new file of the same name. Removing a file that does not exist is no error.
        for (const char* suffix : {"", "-wal", "-shm", ".lock", ".last-good"})
            std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
};

struct KeyedLabelCase {
    const char* root;
    const char* path;  // below the root
    const char* chinese;
    const char* english;
};

class KeyedLabelsTest : public ::testing::Test {
  protected:
    KeyedLabelsTest() : session(Options()) {}
    ~KeyedLabelsTest() override { LocalizationManager::GetInstance().setLang("zh"); }

    app::SessionOptions Options() {
        app::SessionOptions o;
        o.savePath = save.path();
        o.seed = 7;
        return o;
    }

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return testing::RunUntil(session, done, seconds);
    }

    void SwitchTo(const std::string& lang) {
        LocalizationManager::GetInstance().setLang(lang);
        // One frame is all a label gets to follow the switch; one that needs longer fails the
        // test.
        session.Step(kFrame);
    }

    static std::string TextAt(const KeyedLabelCase& c) {
        engine::GameObject* root = engine::FindObject(c.root);
        // A failed lookup returns a marker such as "<no UIOder>", which equals no expected label,
        // so the comparison fails and prints the step that broke.
        if (root == nullptr) return std::string("<no ") + c.root + ">";
        engine::Transform* at = root->transform().Find(c.path);
        if (at == nullptr) return std::string("<no ") + c.path + ">";
        auto* label = at->gameObject().GetComponent<engine::Text>();
        return label != nullptr ? label->text : "<no label>";
    }

    static void ExpectAll(const std::vector<KeyedLabelCase>& cases, bool english) {
        for (const KeyedLabelCase& c : cases) {
            EXPECT_EQ(TextAt(c), english ? c.english : c.chinese) << c.root << "/" << c.path;
        }
    }

    // Must stay declared before session: members are built in order, and Options reads save.path()
    // while session is being built. Teardown runs in reverse, so the session is gone before its
    // files are removed.
    TempSave save;
    app::GameSession session;
};

TEST_F(KeyedLabelsTest, LanguageSwitchRelabelsStartScreenAndFarmPanels) {
    session.Boot();
    ASSERT_TRUE(RunUntil([this] { return session.Phase() == "MainUI"; }, 10.0));
    session.Step(kFrame);

    const std::vector<KeyedLabelCase> start = {
        {"StartScreen", "BtnStart/Text", "开始游戏", "Start"},
    };
    SwitchTo("zh");
    ExpectAll(start, false);
    SwitchTo("en");
    ExpectAll(start, true);
    // And back: the label is not stuck on whichever text it showed first.
    SwitchTo("zh");
    ExpectAll(start, false);

    ASSERT_TRUE(session.PressStart());
    ASSERT_TRUE(session.RunUntilFarm(60.0)) << "stuck at phase " << session.Phase();

    const std::vector<KeyedLabelCase> farm = {
        {"UIOder", "Window/Title", "订单", "Orders"},
        {"UIStorageHouse", "Window/Title", "仓库", "Storage"},
        {"UIStorageHouse", "PopupSell/Window/BtnSell/Label", "出售", "Sell"},
        {"UIStorageHouse", "PopupSell/Window/BtnMax/Label", "最大", "Max"},
    };
    // The last switch on the start screen was to Chinese, so the farm is expected in it without
    // another call.
    ExpectAll(farm, false);
    SwitchTo("en");
    ExpectAll(farm, true);
}

}  // namespace
}  // namespace kestra
