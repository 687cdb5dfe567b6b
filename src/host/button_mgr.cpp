/*
 * Runs one publisher button whose kind, set in the scene, decides when it appears. Start gathers
 * the channel, age and offer answers from Constant, passes them to ShownFor, and leaves the object
 * hidden unless that returns true. The click methods mostly forward to Constant; clickYS can fall
 * back to a local popup, and changeLang works on the key-value store and LocalizationManager
 * instead.
 */
#include "host/button_mgr.h"

#include <initializer_list>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "host/constant.h"
#include "presentation/localization_manager.h"
#include "ui/base_ui.h"

namespace kestra {

namespace {

constexpr const char* kLangKey = "lang";

bool IsOneOf(const std::string& channel, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (channel == n) return true;
    }
    return false;
}

}  // namespace

std::string AgeImageName(int age) {
    return std::string(kAgeImagePath) + IntKeyText(age);
}

// Decides from its arguments alone, without asking the host, so it can be called without a button
// or a bridge. Channel names are compared whole and case-sensitively, so "hw" does not match
// "hwiaa".
bool ButtonMgr::ShownFor(BTN button, const std::string& channel, int age, bool reward, bool order) {
    switch (button) {
        case BTN::REWARD:
            return reward;
        case BTN::ORDER:
            return order;
        case BTN::MOREGAME:
            return channel == "oppo";
        case BTN::YINSI:
            return !IsOneOf(channel, {"none", "overseas"});
        case BTN::EXIT:
            return true;
        case BTN::KEFU:
            return IsOneOf(channel, {"oppo", "vivo", "hwedu"});
        case BTN::AGE:
            return channel != "overseas";
        case BTN::LANG:
            return channel == "hw";
        case BTN::AgeBt:
            // Both conditions must hold: "hw" with age 8 shows the button, "hw" with age 18 hides
            // it.
            return IsOneOf(channel, {"hwiaa", "hw"}) && age != 18;
    }
    return false;
}

void ButtonMgr::Start() {
    // Hidden first, so the early return below leaves the button off.
    gameObject().SetActive(false);
    // Without the bridge nothing is known about the channel: only the exit button shows.
    std::string channel;
    int age = 0;
    // Both stay false unless this button is of the matching kind, which spares the other kinds
    // those host queries.
    bool reward = false;
    bool order = false;
    if (Constant* host = Constant::instance) {
        channel = host->getChannel();
        age = host->getAge();
        // Off device there is no video to watch for the reward: the button would do nothing.
        if (name == BTN::REWARD) reward = host->getReward() && host->Host() != nullptr;
        if (name == BTN::ORDER) order = host->getOrder();
    }
    if (!ShownFor(name, channel, age, reward, order)) return;
    gameObject().SetActive(true);

    if (name == BTN::AGE) {
        engine::Transform* img = transform().Find("img");
        engine::Transform* text = transform().Find("Text");
        // From 18 up the text stays and the picture goes; at 17 or below it is the reverse, so age
        // 8 sets the sprite "My/Textrues/8".
        if (age > 17) {
            if (img != nullptr) img->gameObject().SetActive(false);
        } else {
            if (text != nullptr) text->gameObject().SetActive(false);
            if (img != nullptr) {
                if (auto* image = img->gameObject().GetComponent<engine::Image>())
                    image->sprite = AgeImageName(age);
            }
        }
    } else if (name == BTN::AgeBt) {
        if (auto* image = GetComponent<engine::Image>()) image->sprite = AgeImageName(age);
    }
}

void ButtonMgr::kefu() {
    if (Constant::instance != nullptr) Constant::instance->showTip(kefuText);
}

void ButtonMgr::ClickAge() {
    if (Constant::instance != nullptr) Constant::instance->clickAge();
}

void ButtonMgr::exit() {
    if (Constant::instance != nullptr) Constant::instance->exit();
}

void ButtonMgr::clickYS() {
    Constant* host = Constant::instance;
    // Host() is null in test mode too, so the local popup then stands in for the host's screen.
    if (host != nullptr && host->Host() != nullptr) {
        host->clickYS();
        return;
    }
    if (privacyText != nullptr) privacyText->ShowPopup(true);
}

void ButtonMgr::more() {
    if (Constant::instance != nullptr) Constant::instance->moreGame();
}

void ButtonMgr::changeLang() {
    engine::KeyValueStore& store = engine::Services::Store();
    // Round the three languages: Chinese, English, Vietnamese, and back to Chinese.
    const std::string now = store.GetString(kLangKey, "");
    // An empty or unknown stored value falls to the last branch and gives "zh".
    const std::string lang = now == "zh" ? "en" : now == "en" ? "vi" : "zh";
    store.SetString(kLangKey, lang);
    LocalizationManager::GetInstance().setLang(lang);
}

void ButtonMgr::clickReward() {
    if (Constant::instance == nullptr) return;
    Constant::instance->openVideo([] { engine::Debug::Log("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
    if (Constant::instance == nullptr) return;
    Constant::instance->pay(0, [] { engine::Debug::Log("计费回调成功"); });
}

}  // namespace kestra
