// The shipped scenes as the game builds them: once the farm, the decor room and the farm again
// after a restart are up, every scene reference a component declares (through the list it
// remaps when copied) points somewhere, except the few that are optional by design.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "core/game_state_manager.h"
#include "engine/camera/virtual_camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "farm/field_controller.h"
#include "host/button_mgr.h"
#include "scenes/played_session.h"
#include "scenes/scene_query.h"
#include "trade/customer_manager.h"
#include "ui/game_manager.h"
#include "ui/ui_main.h"

namespace kestra {
namespace {

template <class... Fields>
std::vector<const void*> Addresses(const Fields&... fields) {
    return {static_cast<const void*>(&fields)...};
}

// The references a scene may leave empty on purpose, each with why. Keep this short.
struct OptionalReferences {
    const char* componentType;
    const char* why;
    std::function<std::vector<const void*>(engine::Component&)> fields;
};

const std::vector<OptionalReferences>& Optional() {
    static const std::vector<OptionalReferences> list = {
        {"CustomerManager", "a waiting spot holds nobody until a customer comes",
         [](engine::Component& c) {
             std::vector<const void*> out;
             for (const PosWait& spot : static_cast<CustomerManager&>(c).ListPosWait)
                 out.push_back(&spot.customerWait);
             return out;
         }},
        {"GameManager", "mission 7 leads to the tutorial customer, set when it takes its spot",
         [](engine::Component& c) {
             auto& gm = static_cast<GameManager&>(c);
             std::vector<const void*> out;
             for (auto* list : {&gm.targetMissionLookat, &gm.targetArrowLookat}) {
                 if (list->size() > 7) out.push_back(&(*list)[7]);
             }
             return out;
         }},
        {"FieldController", "no behaviour depends on the field's staff",
         [](engine::Component& c) { return Addresses(static_cast<FieldController&>(c).objStaff); }},
        {"ButtonMgr", "only the privacy button has a privacy text to open",
         [](engine::Component& c) {
             auto& button = static_cast<ButtonMgr&>(c);
             return button.name == BTN::YINSI ? std::vector<const void*>{}
                                              : Addresses(button.privacyText);
         }},
        {"VirtualCamera", "a camera that stands still and only looks at its target",
         [](engine::Component& c) {
             return Addresses(static_cast<engine::VirtualCamera&>(c).follow);
         }},
        {"UIMain", "HUD marks that only the scene's own animations would move",
         [](engine::Component& c) {
             auto& hud = static_cast<UIMain&>(c);
             return Addresses(hud.OffUIMachine, hud.iconNotiStorage, hud.iconNotiOder,
                              hud.iconNotiSpin, hud.iconNotiDeco, hud.objTimeReady);
         }},
    };
    return list;
}

bool IsOptional(const engine::ReferenceMap::Seen& s) {
    for (const OptionalReferences& o : Optional()) {
        if (std::string(o.componentType) != s.componentType) continue;
        for (const void* field : o.fields(const_cast<engine::Component&>(*s.component))) {
            if (field == s.field) return true;
        }
    }
    return false;
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? out.get() : name;
}

// Every null reference of every component in the loaded scenes, once per component type and
// position in its list, with one object that holds it.
std::map<std::string, std::string> NullReferences() {
    engine::ReferenceMap map = engine::ReferenceMap::Collecting();
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
                map.Collect(*c);
        }
    }
    std::map<std::string, std::string> out;
    for (const engine::ReferenceMap::Seen& s : map.seen()) {
        if (s.pointer != nullptr || IsOptional(s)) continue;
        out.emplace(std::string(s.componentType) + " reference " + std::to_string(s.index) + " (" +
                        Demangled(s.referenceType) + ")",
                    scenes::PathOf(s.component->gameObject()));
    }
    return out;
}

std::string Report(const std::map<std::string, std::string>& nulls) {
    std::ostringstream out;
    for (const auto& [what, where] : nulls)
        out << "\n  " << what << " is null, on " << where;
    return out.str();
}

class SceneReferencesTest : public ::testing::Test {
  protected:
    SceneReferencesTest() : session(app::SessionOptions{}) {}

    void StartToFarm() {
        testing::StartToFarm(session);
        // The farm's objects take what they need on their first frames.
        testing::RunFor(session, 1.0);
    }

    app::GameSession session;
};

TEST_F(SceneReferencesTest, EveryDeclaredReferenceIsSetOnTheFarmInTheDecorRoomAndAfterARestart) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    const auto farm = NullReferences();
    EXPECT_TRUE(farm.empty()) << "on the farm:" << Report(farm);

    GameStateManager::SceneDecoRoom();
    ASSERT_TRUE(testing::RunUntil(
        session, [this] { return session.Phase() == "decor"; }, 30.0));
    testing::RunFor(session, 1.0);
    const auto decor = NullReferences();
    EXPECT_TRUE(decor.empty()) << "in the decor room:" << Report(decor);

    session.Restart();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    const auto again = NullReferences();
    EXPECT_TRUE(again.empty()) << "on the farm after a restart:" << Report(again);
}

}  // namespace
}  // namespace kestra
