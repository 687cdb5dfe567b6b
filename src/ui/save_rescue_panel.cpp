/*
 * On its first frame the panel asks the rescue service whether a damaged save is pending, then
 * either hides its popup or fills it for one of two cases: a choice between copy and new farm, or
 * a plain notice. The button handlers close the popup and pass the player's answer to the same
 * service.
 */
#include "ui/save_rescue_panel.h"

#include <string>

#include "core/data_tables.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/save_rescue.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "ui/base_ui.h"

namespace kestra {

namespace {

std::string TextOf(int id) {
    return LanguageManager::instance != nullptr ? LanguageManager::instance->GetValueLanguage(id)
                                                : std::string();
}

// Shows or hides a button and gives its caption the numbered text.
void Show(engine::GameObject* button, bool shown, int captionId) {
    if (button == nullptr) return;
    button->SetActive(shown);
    // A button without a "Label" child, or without a Text on it, is still shown or hidden; just
    // its caption is left alone.
    engine::Transform* label = button->transform().Find("Label");
    if (auto* text = label != nullptr ? label->gameObject().GetComponent<engine::Text>() : nullptr)
        text->text = TextOf(captionId);
}

}  // namespace

void SaveRescuePanel::Start() {
    engine::SaveRescue* rescue = engine::Services::Rescue();
    const bool asking = rescue != nullptr && rescue->Pending();
    if (!asking) {
        if (popup != nullptr) popup->HidePopup(false);
        return;
    }
    // An empty time means there is no copy to offer. This one flag picks the message, the detail
    // and the buttons, so the two choices and the single button are not up together.
    const bool offer = !rescue->LastGoodTime().empty();
    if (txtMessage != nullptr)
        txtMessage->text = TextOf(offer ? kTextSaveDamagedOffer : kTextSaveDamagedNewGame);
    if (txtDetail != nullptr) {
        txtDetail->text =
            (offer ? TextOf(kTextSaveLastGoodCopy) + " " + rescue->LastGoodTime() + "\n" : "") +
            rescue->AsidePath();
    }
    Show(btnPlayOn, offer, kTextSavePlayOn);
    Show(btnNewFarm, offer, kTextSaveNewFarm);
    Show(btnUnderstood, !offer, kTextSaveUnderstood);
    if (popup != nullptr) popup->ShowPopup(false);
}

void SaveRescuePanel::BtnPlayOn() {
    if (popup != nullptr) popup->HidePopup(false);
    if (engine::SaveRescue* rescue = engine::Services::Rescue()) rescue->Restore();
}

void SaveRescuePanel::BtnNewFarm() {
    if (popup != nullptr) popup->HidePopup(true);
    if (engine::SaveRescue* rescue = engine::Services::Rescue()) rescue->Decline();
}

}  // namespace kestra
