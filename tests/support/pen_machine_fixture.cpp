/*
 * Adds pens' and machines' needs to the farm world: product models, a language manager, a canvas
 * with the machine and buy-more panels, and a notice line. Build wraps the test's content, so in
 * each run the farm's managers come first, then these extras, then the content. Buy requests and
 * machine openings are recorded by two listeners on the shared dispatcher.
 */
#include "support/pen_machine_fixture.h"

#include <any>
#include <utility>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "scenes/pen_machine_builders.h"
#include "ui/noti_manager.h"

namespace kestra::testing {

std::string PenMachineWorld::Text(int id) {
    const auto& rows = ShippedData().language.data;
    // A number outside the table gives an empty string, so a lookup never reads past the rows.
    if (id < 0 || id >= static_cast<int>(rows.size())) return {};
    // In the player's language, as the game shows it.
    const ItemLanguage& row = rows[static_cast<size_t>(id)];
    const std::string& language = LocalizationManager::GetInstance().language;
    // Any language other than zh and vi falls back to English. The language is read at each call,
    // so a text fetched before a switch does not follow it.
    return language == "zh" ? row.zh : language == "vi" ? row.vni : row.eng;
}

void PenMachineWorld::Build(std::function<void()> content) {
    farm.Build([this, content = std::move(content)] {
        BuildExtras();
        if (content) content();
    });
}

void PenMachineWorld::BuildExtras() {
    // Emptied on every build, so after a restart the records speak only of the new run.
    buyRequests.clear();
    machineOpens.clear();
    {
        engine::LifecycleHold hold;
        // One hidden model per product, as the scene layer hands them to the data holder.
        if (DataManager::instance != nullptr) {
            DataManager& dm = *DataManager::instance;
            // The old entries point at models from an earlier build; without the clear, new ones
            // would be appended behind them and the index would no longer be the product's number.
            dm.productTemplates.clear();
            for (size_t i = 0; i < dm.dataProduct.listProduct.size(); ++i) {
                engine::GameObject& t =
                    engine::CreateGameObject("Product" + std::to_string(i) + "Template");
                auto& mesh = t.AddComponent<engine::MeshRenderer>();
                mesh.parts.push_back(engine::MeshPart{});
                // Switched off before the hold is released, so the template itself is not an
                // active object in the scene.
                t.SetActive(false);
                dm.productTemplates.push_back(&t);
            }
        }
        engine::GameObject& lang = engine::CreateGameObject("LanguageManager");
        lang.AddComponent<LanguageManager>().Language = &ShippedData().language;

        engine::GameObject& root = engine::CreateUIObject("Canvas");
        root.AddComponent<engine::CanvasScaler>();
        canvas = &root.AddComponent<engine::Canvas>();

        engine::GameObject& line = engine::CreateUIObject("Notice", &root.transform());
        notice = &line.AddComponent<engine::Text>();
        // The notice manager writes into the same text object that tests read through notice.
        line.AddComponent<NotiManager>().txtDes = notice;
    }
    // The two panels are built after the hold has ended, on a canvas that already has its scaler
    // and notice line.
    machinePanel = &scenes::BuildMachinePanel(*canvas);
    buyMore = &scenes::BuildBuyMorePopup(*canvas);

    auto& bus = Observer::EventDispatcher::Instance();
    bus.RegisterListener(EventID::OnBuyMoreProduct,
                         Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                             buyRequests.push_back(std::any_cast<MessageBuyMoreProduct>(p));
                         }));
    bus.RegisterListener(EventID::OnShowUIMachine,
                         Observer::Callback::Keyed(this, 2, [this](const std::any& p) {
                             // Only the machine pointer is kept, so it is valid just as long as
                             // that machine exists.
                             machineOpens.push_back(std::any_cast<MessageUIMachine>(p).machine);
                         }));
}

}  // namespace kestra::testing
