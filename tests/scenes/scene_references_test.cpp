// The shipped scenes as the game builds them: once the farm, the decor room and the farm again
// after a restart are up, every scene reference a component lists in its fields points
// somewhere, except the few that are optional by design; and no component holds a reference
// its field list leaves out, which a pooled copy would lose.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "app/game_session.h"
#include "core/game_state_manager.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "host/button_mgr.h"
#include "scenes/played_session.h"
#include "scenes/scene_query.h"

namespace kestra {
namespace {

// The references a scene may leave empty on purpose, by component and field name ("[*]" for
// any index), each with why. Keep this short.
struct OptionalReference {
    const char* componentType;
    const char* field;
    const char* why;
};

constexpr OptionalReference kOptional[] = {
    {"CustomerManager", "ListPosWait[*].customerWait",
     "a waiting spot holds nobody until a customer comes"},
    {"GameManager", "targetMissionLookat[7]",
     "mission 7 leads to the tutorial customer, set when it takes its spot"},
    {"GameManager", "targetArrowLookat[7]",
     "mission 7 leads to the tutorial customer, set when it takes its spot"},
    {"FieldController", "objStaff", "no behaviour depends on the field's staff"},
    {"VirtualCamera", "follow", "a camera that stands still and only looks at its target"},
    {"UIMain", "OffUIMachine", "HUD marks that only the scene's own animations would move"},
    {"UIMain", "iconNotiStorage", "HUD marks that only the scene's own animations would move"},
    {"UIMain", "iconNotiOder", "HUD marks that only the scene's own animations would move"},
    {"UIMain", "iconNotiSpin", "HUD marks that only the scene's own animations would move"},
    {"UIMain", "iconNotiDeco", "HUD marks that only the scene's own animations would move"},
    {"UIMain", "objTimeReady", "HUD marks that only the scene's own animations would move"},
    // Kept by a copy like scene data, but taken at run time.
    {"AnimalController", "dataManager", "taken on the first frame; a locked pen has had none"},
    {"FieldController", "dataManager", "taken on the first frame; a locked field has had none"},
    {"MachineController", "dataManager", "taken on the first frame; a locked machine has had none"},
    {"TreeController", "dataManager", "taken on the first frame; a locked tree has had none"},
    {"CustomerController", "dataManager", "the customer template never runs"},
    {"CustomerController", "targetSpawn", "given to each customer as it is sent out"},
    {"CustomerController", "targetWait", "given to each customer as it is sent out"},
    {"ItemOder", "oder", "an order card shows an order once the board fills it"},
    {"UICustomer", "customer", "the customer being served, while one is"},
    {"UIMission", "target", "the current mission's place on the farm, when it has one"},
};

// "ListPosWait[3].customerWait" matches "ListPosWait[*].customerWait".
bool Matches(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0;
    while (p < pattern.size() && n < name.size()) {
        if (pattern.compare(p, 3, "[*]") == 0 && name[n] == '[') {
            const size_t close = name.find(']', n);
            if (close == std::string::npos) return false;
            p += 3;
            n = close + 1;
        } else if (pattern[p++] != name[n++]) {
            return false;
        }
    }
    return p == pattern.size() && n == name.size();
}

bool IsOptional(const engine::ReferenceMap::Seen& s) {
    for (const OptionalReference& o : kOptional) {
        if (o.componentType == std::string(s.componentType) && Matches(o.field, s.name))
            return true;
    }
    // Only the privacy button has a privacy text to open.
    if (s.name == "privacyText" && static_cast<const ButtonMgr*>(s.component)->name != BTN::YINSI)
        return true;
    return false;
}

template <class F>
void ForEachComponent(F&& f) {
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
                f(*c);
        }
    }
}

// Every null reference of every component in the loaded scenes, once per component type and
// field, with one object that holds it.
std::map<std::string, std::string> NullReferences() {
    engine::ReferenceMap map = engine::ReferenceMap::Collecting();
    ForEachComponent([&map](engine::Component& c) { map.Collect(c); });
    std::map<std::string, std::string> out;
    for (const engine::ReferenceMap::Seen& s : map.seen()) {
        if (s.pointer != nullptr || IsOptional(s)) continue;
        out.emplace(std::string(s.componentType) + "." + s.name,
                    scenes::PathOf(s.component->gameObject()));
    }
    return out;
}

// Every object, transform and component of the loaded scenes.
std::unordered_set<uintptr_t> SceneAddresses() {
    std::unordered_set<uintptr_t> out;
    ForEachComponent([&out](engine::Component& c) {
        out.insert(reinterpret_cast<uintptr_t>(&c));
        out.insert(reinterpret_cast<uintptr_t>(&c.gameObject()));
        out.insert(reinterpret_cast<uintptr_t>(&c.transform()));
    });
    return out;
}

// A template (an object not shown, as pools keep them) whose component holds, in its own bytes,
// a pointer to a scene object or component where its field list names no field: a copy of it
// would start without that reference. Once per component type and byte offset.
std::map<std::string, std::string> UnlistedReferences() {
    const std::unordered_set<uintptr_t> scene = SceneAddresses();
    std::map<std::string, std::string> out;
    ForEachComponent([&](engine::Component& c) {
        if (c.gameObject().activeInHierarchy()) return;
        // The engine's own components keep caches (layout, canvas links) that copies are meant
        // to build afresh.
        if (std::string(typeid(c).name()).rfind("N6kestra6engine", 0) == 0) return;
        engine::ReferenceMap map = engine::ReferenceMap::Collecting();
        map.Collect(c);
        std::set<uintptr_t> listed;
        for (const engine::ReferenceMap::Seen& s : map.seen())
            listed.insert(reinterpret_cast<uintptr_t>(s.field));
        const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
        for (size_t at = sizeof(engine::Component); at + sizeof(uintptr_t) <= c.TypeSize();
             at += alignof(uintptr_t)) {
            uintptr_t word = 0;
            std::memcpy(&word, bytes + at, sizeof word);
            if (scene.count(word) == 0) continue;
            if (listed.count(reinterpret_cast<uintptr_t>(bytes + at)) != 0) continue;
            out.emplace(std::string(c.TypeName()) + " at byte " + std::to_string(at),
                        scenes::PathOf(c.gameObject()));
        }
    });
    return out;
}

std::string Report(const std::map<std::string, std::string>& found, const char* what) {
    std::ostringstream out;
    for (const auto& [field, where] : found)
        out << "\n  " << field << " " << what << ", on " << where;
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

    void ExpectAllSet(const char* where) {
        const auto nulls = NullReferences();
        EXPECT_TRUE(nulls.empty()) << where << ":" << Report(nulls, "is null");
        const auto unlisted = UnlistedReferences();
        EXPECT_TRUE(unlisted.empty())
            << where << ":" << Report(unlisted, "holds a reference no listed field names");
    }

    app::GameSession session;
};

TEST_F(SceneReferencesTest, EveryDeclaredReferenceIsSetOnTheFarmInTheDecorRoomAndAfterARestart) {
    session.Boot();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    ExpectAllSet("on the farm");

    GameStateManager::SceneDecoRoom();
    ASSERT_TRUE(testing::RunUntil(
        session, [this] { return session.Phase() == "decor"; }, 30.0));
    testing::RunFor(session, 1.0);
    ExpectAllSet("in the decor room");

    session.Restart();
    ASSERT_NO_FATAL_FAILURE(StartToFarm());
    ExpectAllSet("on the farm after a restart");
}

}  // namespace
}  // namespace kestra
