/*
 * Turns OnShowUIAction messages into buttons on a popup. A show message picks one button by its
 * action, replaces its listeners with the message's action and a close step, fills in its picture
 * or count, and shows the popup; a hide message switches the buttons off and hides it. Messages
 * are heard only while the component is enabled.
 */
#include "world/ui_action.h"

#include <string>

#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_ui.h"

namespace kestra {

namespace {

// Gives null when the button has no such child, which lets SetPicture and SetCount leave a button
// without that part as it is.
engine::GameObject* ChildOf(engine::Button& button, int index) {
    engine::Transform* child = button.transform().GetChild(index);
    return child != nullptr ? &child->gameObject() : nullptr;
}

void SetPicture(engine::Button& button, const SpriteRef& icon, bool nativeSize) {
    engine::GameObject* child = ChildOf(button, 0);
    if (child == nullptr) return;
    auto* image = child->GetComponent<engine::Image>();
    if (image == nullptr) return;
    image->sprite = icon.name;
    if (nativeSize) image->SetNativeSize();
}

void SetCount(engine::Button& button, int index, const std::string& text) {
    engine::GameObject* child = ChildOf(button, index);
    if (child == nullptr) return;
    if (auto* label = child->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

}  // namespace

// The numbers are positions in listBtnAction, so a change here must go together with the order of
// the buttons in the scene.
int UIAction::ButtonIndex(AllActionPlayer action) {
    switch (action) {
        case AllActionPlayer::Seed:
            return 0;
        case AllActionPlayer::Water:
            return 1;
        case AllActionPlayer::Harvest:
            return 2;
        case AllActionPlayer::AnimalEat:
            return 3;
        case AllActionPlayer::AnimalHarvest:
            return 4;
        case AllActionPlayer::ReduceTimeAnimalGem:
            return 5;
        case AllActionPlayer::HarvestTree:
            return 6;
        case AllActionPlayer::HarvestAds:
            return 7;
        case AllActionPlayer::ReduceTimeAnimalAds:
            return 8;
        case AllActionPlayer::ReduceTimeFruitGem:
            return 9;
        case AllActionPlayer::ReduceTimeFruitAds:
            return 10;
        case AllActionPlayer::None:
            break;
    }
    return -1;
}

bool UIAction::ClosesFirst(AllActionPlayer action) {
    return action == AllActionPlayer::AnimalEat || action == AllActionPlayer::ReduceTimeFruitGem;
}

BaseUI* UIAction::Popup() {
    // Looked up on first need and then kept; while none is found, each call looks again, and
    // callers test for null.
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    return popup;
}

void UIAction::Awake() {
    // Records may come before the first frame (a zone entered in the frame the panel appears).
    Popup();
}

void UIAction::Start() {
    Popup();
}

void UIAction::OnEnable() {
    listening_.On<EventID::OnShowUIAction>(this, &UIAction::OnShowUIAction);
}

void UIAction::OnDisable() {
    listening_.RemoveAll();
}

void UIAction::HideAllButtons() {
    for (engine::Button* b : listBtnAction) {
        if (b != nullptr) b->gameObject().SetActive(false);
    }
}

void UIAction::OnShowUIAction(const MessageUIAction& msg) {
    Show(msg);
}

void UIAction::Show(const MessageUIAction& msg) {
    if (!msg.isShow) {
        HideAllButtons();
        if (BaseUI* p = Popup()) p->HidePopup(false);
        return;
    }
    // Without isShowOne the buttons already up stay, so several messages in a row can offer their
    // actions side by side.
    if (msg.isShowOne) HideAllButtons();

    const int index = ButtonIndex(msg.actionPlayer);
    // An action without a button (-1) or a list shorter than the index gives null, and the button
    // setup is skipped.
    engine::Button* button = index >= 0 && index < static_cast<int>(listBtnAction.size())
                                 ? listBtnAction[static_cast<size_t>(index)]
                                 : nullptr;
    if (button != nullptr) {
        button->gameObject().SetActive(true);
        // Only what this panel added goes; the click sound wired with the button stays.
        button->onClick.RemoveAllListeners();
        auto close = [this]() {
            if (BaseUI* p = Popup()) p->HidePopup(false);
        };
        // Copied out of the message, because the click comes long after this call and msg is only
        // a reference to the sender's object.
        auto action = msg.action;
        auto run = [action]() {
            if (action) action();
        };
        // The order of adding matters: an action that opens something of its own must come after
        // the close, or the close could take it away again. The others run first and close
        // afterwards.
        if (ClosesFirst(msg.actionPlayer)) {
            button->onClick.AddListener(close);
            button->onClick.AddListener(run);
        } else {
            button->onClick.AddListener(run);
            button->onClick.AddListener(close);
        }

        switch (msg.actionPlayer) {
            case AllActionPlayer::Seed:
                // Only the seed picture is set to its sprite's native size; the animal pictures
                // keep the size they have.
                SetPicture(*button, msg.icon, true);
                break;
            case AllActionPlayer::Water:
            case AllActionPlayer::ReduceTimeFruitGem:
                SetCount(*button, 2, std::to_string(msg.count));
                break;
            case AllActionPlayer::AnimalEat:
                SetPicture(*button, msg.icon, false);
                // Shows the stock against the amount asked for: a total of 3 and a count of 5 read
                // "3/5". The text is made when the message arrives and stays so until the next
                // one.
                SetCount(*button, 1,
                         std::to_string(PlayerPrefSave::GetTotalProduct(msg.idProduct)) + "/" +
                             std::to_string(msg.count));
                break;
            case AllActionPlayer::AnimalHarvest:
                SetPicture(*button, msg.icon, false);
                break;
            // The speed-ups keep their gem and video marks: with the product on them they
            // read as collecting it, side by side with the collect button.
            case AllActionPlayer::ReduceTimeAnimalGem:
                SetCount(*button, 2, std::to_string(msg.count));
                break;
            default:
                break;
        }
    }
    // Comes last, so the button is wired and labelled before the popup is asked to show.
    if (BaseUI* p = Popup()) p->ShowPopup(false);
}

}  // namespace kestra
