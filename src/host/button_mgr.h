// ButtonMgr: one publisher button (privacy, support, age, exit, language...), shown per channel.
#pragma once

#include <cstdint>
#include <string>

#include "core/text_format.h"
#include "engine/component.h"

namespace kestra {

class BaseUI;

enum class BTN : int32_t {
    REWARD = 0,
    ORDER = 1,
    MOREGAME = 2,
    YINSI = 3,
    KEFU = 4,
    EXIT = 5,
    AGE = 6,
    LANG = 7,
    AgeBt = 8,
};

inline constexpr EnumName<BTN> kBTNNames[] = {
    {BTN::REWARD, "REWARD"}, {BTN::ORDER, "ORDER"}, {BTN::MOREGAME, "MOREGAME"},
    {BTN::YINSI, "YINSI"},   {BTN::KEFU, "KEFU"},   {BTN::EXIT, "EXIT"},
    {BTN::AGE, "AGE"},       {BTN::LANG, "LANG"},   {BTN::AgeBt, "AgeBt"},
};

// Where the age-rating pictures live, followed by the age in decimal digits.
inline constexpr const char* kAgeImagePath = "My/Textrues/";
std::string AgeImageName(int age);

// The store channel decides which publisher buttons a player sees; it is read once, on the
// button's first frame.
class ButtonMgr : public engine::Component {
    KESTRA_COMPONENT(ButtonMgr)
    KESTRA_FIELDS(name, kefuText, privacyText)
  public:
    // Scene data.
    BTN name = BTN::EXIT;
    // The support contact shown by kefu.
    std::string kefuText = "客服邮箱：support@kestrafarm.com";
    // YINSI: the game's own privacy text, shown when no host SDK has a policy to show.
    BaseUI* privacyText = nullptr;

    void Start() override;

    // Whether a button of this kind shows for the channel, age and host answers.
    static bool ShownFor(BTN button, const std::string& channel, int age, bool reward, bool order);

    void kefu();
    void ClickAge();
    void exit();
    void clickYS();
    void more();
    // "zh" <-> "en"; any other stored value (or none) switches to "zh".
    void changeLang();
    void clickReward();
    void clickBuy();
};

}  // namespace kestra
