/*
 * Answers a JSON request with a JSON picture of the running game, detailed enough for a caller to
 * find a control and press it or to steer the farmer by finger. DebugQuery first writes the
 * general state, stops there if the game has not started, and then answers each optional key of
 * the request: button, action, object, glyphs and save. The helpers each turn one thing into JSON
 * and share a Page, which carries what is needed to go from engine pixels, counted from the
 * bottom, to CSS pixels counted from the top. Things that are absent come back as null or as
 * found: false.
 */
#include "app/web/web_debug.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "app/web/web_game.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/font_set.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/scene_query.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "ui/noti_manager.h"
#include "ui/ui_mission.h"
#include "world/ui_action.h"

namespace kestra::app {
namespace {

using nlohmann::json;
using scenes::AllComponents;
using scenes::FindByPath;
using scenes::IsInside;
using scenes::Shown;
using scenes::TriggerZoneOf;

// What turns engine pixels into page positions: cssPerPixel is 0.5 on a screen with two pixels per
// CSS pixel, and bufferHeight, in engine pixels, is needed to flip y.
struct Page {
    double cssPerPixel;
    int bufferHeight;
};

// Null gives only found: false, and a button without a RectTransform only its state, so a caller
// must check before reading the position.
json ButtonJson(engine::Button* b, const Page& page) {
    if (b == nullptr) return json{{"found", false}};
    json out{{"found", true},
             {"visible", Shown(b->gameObject())},
             {"interactable", b->IsInteractable()}};
    auto* rt = b->GetComponent<engine::RectTransform>();
    if (rt == nullptr) return out;
    const engine::Rect r = rt->GetScreenRect();
    const engine::EventSystem* events = engine::EventSystem::Find();
    // The hit test runs at the button's centre, in engine pixels. Reachable means that the topmost
    // hit is the button or something inside it, such as its label; a panel lying over it makes
    // this false.
    engine::GameObject* hit = events != nullptr ? events->Raycast(r.center()) : nullptr;
    out["reachable"] = hit != nullptr && IsInside(hit->transform(), b->gameObject());
    const double s = page.cssPerPixel;
    // Flips y to the upper edge: with a buffer of 1000, y = 100 and height 50, top is 850. At 0.5
    // CSS pixels each, that is y = 425 and cy = 437.5.
    const double top = page.bufferHeight - (r.y + r.height);
    out["x"] = r.x * s;
    out["y"] = top * s;
    out["w"] = r.width * s;
    out["h"] = r.height * s;
    out["cx"] = (r.x + r.width * 0.5) * s;
    out["cy"] = (top + r.height * 0.5) * s;
    return out;
}

// Of the buttons a name matches, the one a finger could press now, else the first.
engine::Button* PickButton(const std::vector<engine::Button*>& all) {
    engine::Button* first = nullptr;
    for (engine::Button* b : all) {
        if (first == nullptr) first = b;
        if (Shown(b->gameObject()) && b->IsInteractable()) return b;
    }
    // A button that is hidden or disabled is still returned, so the answer can tell that from no
    // button at all. An empty list gives null.
    return first;
}

json Vec(const engine::Vector3& v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Without a trigger zone the result is a JSON null, and without a farmer only the zone itself.
// Otherwise it adds whether he touches the zone and where he should head next.
json ZoneJson(engine::GameObject& obj, engine::GameObject* farmer) {
    json out;
    engine::Collider* zone = TriggerZoneOf(obj);
    if (zone == nullptr) return out;
    const engine::Bounds& b = zone->bounds();
    const engine::Vector3 c = b.center();
    out["zone"] = {{"cx", c.x}, {"cz", c.z}, {"sx", b.size().x}, {"sz", b.size().z}};
    if (farmer == nullptr) return out;
    auto* body = farmer->GetComponent<engine::CharacterController>();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Find();
    out["touching"] = body != nullptr && world != nullptr && world->IsTouching(*zone, *body);
    // The next corner of the walkable path, so a finger can steer round what stands between.
    const engine::Vector3 feet = farmer->transform().position();
    // The zone's centre may lie above the ground, so the goal takes the height of the farmer's
    // feet.
    const engine::Vector3 goal(c.x, feet.y, c.z);
    // Straight to the goal unless the path gives something better: it stays so with no grid, an
    // empty grid, no path, or no corner far enough away.
    engine::Vector3 aim = goal;
    std::vector<engine::Vector3> corners;
    engine::NavGrid* grid = engine::NavGrid::Find();
    if (grid != nullptr && !grid->empty() && grid->FindPath(feet, goal, corners)) {
        for (const engine::Vector3& corner : corners) {
            const engine::Vector3 d(corner.x - feet.x, 0.0f, corner.z - feet.z);
            // Corners closer than 0.4 on the ground count as reached, or the aim would stay at his
            // feet. From (0, 0), a corner at (0.1, 0.2) is about 0.22 away and skipped, and one at
            // (2, 0) is taken.
            if (glm::length(d) >= 0.4f) {
                aim = corner;
                break;
            }
        }
    }
    out["aim"] = {{"x", aim.x}, {"z", aim.z}};
    return out;
}

// Keeps the stored kind: numbers stay JSON numbers and only strings become text.
json SavedText(const engine::KeyValueStore::Entry& e) {
    switch (e.kind) {
        case engine::KeyValueStore::Kind::Int:
            return e.intValue;
        case engine::KeyValueStore::Kind::Float:
            return e.floatValue;
        case engine::KeyValueStore::Kind::String:
            return e.stringValue;
    }
    return nullptr;
}

// Where a world point is drawn, in CSS pixels from the canvas's top-left, and whether that is
// on the canvas in front of the camera.
json ScreenJson(const engine::Vector3& world, const Page& page) {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return nullptr;
    const engine::Vector3 p = cam->WorldToScreenPoint(world);
    // A point behind the camera can still project to a position within the picture, hence the test
    // on z. Points out of view keep their x and y, so read inView first.
    const bool inView =
        p.z > 0 && p.x >= 0 && p.x <= cam->pixelWidth() && p.y >= 0 && p.y <= cam->pixelHeight();
    return json{{"x", p.x * page.cssPerPixel},
                {"y", (page.bufferHeight - p.y) * page.cssPerPixel},
                {"inView", inView}};
}

// The mission panel as the player reads it, and the guide arrows as they stand.
json MissionJson(const Page& page) {
    const UIMission* m = UIMission::instance;
    if (m == nullptr) return nullptr;
    const BaseUI* frame = m->popup;
    // The alpha test leaves out a panel that is still fading in or out; the activity test leaves
    // out one that is switched off.
    const bool shown = frame != nullptr && frame->canvasGroup != nullptr &&
                       frame->canvasGroup->alpha > 0.99f && m->UIMissionPop != nullptr &&
                       m->UIMissionPop->activeInHierarchy();
    json out{{"id", PlayerPrefSave::IdMissionCurrent()},
             {"text", m->txtDes != nullptr ? m->txtDes->text : ""},
             {"count", m->txtNumberOf != nullptr ? m->txtNumberOf->text : ""},
             {"shown", shown}};
    // Edge and arrow3D are always present, null when not showing. The target key is added only
    // when the mission has one.
    json guide{{"edge", nullptr}, {"arrow3D", nullptr}};
    // The edge arrow is judged by its scale, and its position is already in screen pixels, so it
    // needs just the flip. The 3D arrow and the target stand in the world and go through the
    // camera.
    if (m->arrowRectTrans != nullptr && m->arrowRectTrans->transform().localScale().x > 0.5f) {
        const engine::Vector3 at = m->arrowRectTrans->transform().position();
        guide["edge"] = {{"x", at.x * page.cssPerPixel},
                         {"y", (page.bufferHeight - at.y) * page.cssPerPixel}};
    }
    if (GameManager::instance != nullptr && GameManager::instance->objArrow != nullptr &&
        GameManager::instance->objArrow->activeInHierarchy())
        guide["arrow3D"] =
            ScreenJson(GameManager::instance->objArrow->transform().position(), page);
    if (m->target != nullptr) guide["target"] = ScreenJson(m->target->position(), page);
    out["guide"] = guide;
    return out;
}

// The panels shown now that hold the farmer's controls, each with the button that closes it (its
// first shown button named "...Close...", if any).
json FreezingPanels(const Page& page) {
    json out = json::array();
    // The scenes:: prefix is required: the bare name would mean this very function.
    for (BaseUI* panel : scenes::FreezingPanels()) {
        json p{{"name", panel->gameObject().name()}};
        std::vector<engine::Button*> closers;
        for (engine::Button* b :
             panel->gameObject().GetComponentsInChildren<engine::Button>(false)) {
            if (b->gameObject().name().find("Close") != std::string::npos) closers.push_back(b);
        }
        p["close"] = ButtonJson(PickButton(closers), page);
        out.push_back(p);
    }
    return out;
}

}  // namespace

std::string DebugQuery(WebGame& game, const std::string& request, double cssPerPixel,
                       int bufferHeight) {
    // With exceptions switched off, bad JSON gives a discarded value and does not throw. That, or
    // a request that is no object such as [1], counts as an empty one, and the general state is
    // still returned.
    json req = json::parse(request, nullptr, false);
    if (req.is_discarded() || !req.is_object()) req = json::object();
    const Page page{cssPerPixel, bufferHeight};
    json out{{"phase", game.Phase()}, {"loading", game.LoadingScreenVisible()}};
    // The game's own clock and frame count: a loaded machine draws fewer frames, each capped in
    // length, so a wait for the game counts these rather than the wall's.
    if (engine::Runtime::HasCurrent()) {
        out["time"] = engine::Runtime::Current().time();
        out["frame"] = engine::Runtime::Current().frameCount();
    }
    engine::GameObject* farmer = game.Farmer();
    out["farmer"] = farmer != nullptr ? Vec(farmer->transform().position()) : json(nullptr);
    // The game holds the farmer (a camera move, a panel): a finger cannot steer him.
    out["frozen"] = GameManager::instance != nullptr && GameManager::instance->pauseControl;
    // Before the start only the phase, the loading flag, the clock, the farmer and the frozen flag
    // are given; the request's keys are not looked at.
    if (!game.started()) return out.dump();
    out["panels"] = FreezingPanels(page);
    const engine::Input& input = engine::Input::Get();
    out["screen"] = {{"width", input.screenWidth()}, {"height", input.screenHeight()}};
    // The floating notice's latest text, and whether it is drifting on the screen now.
    if (NotiManager::instance != nullptr && NotiManager::instance->txtDes != nullptr) {
        out["notice"] = {{"text", NotiManager::instance->txtDes->text},
                         {"showing", NotiManager::instance->isShowNoti}};
    }
    if (farmer != nullptr) out["farmerScreen"] = ScreenJson(farmer->transform().position(), page);
    out["mission"] = MissionJson(page);

    // The same guard precedes each key: asking for a missing key with [] would add it, and get
    // would throw on a value that is not a string.
    if (req.contains("button") && req["button"].is_string()) {
        const std::string name = req["button"].get<std::string>();
        out["button"] = ButtonJson(PickButton(scenes::FindButtons(name)), page);
    }
    if (req.contains("action") && req["action"].is_string()) {
        const auto action = EnumFromName(kAllActionPlayerNames, req["action"].get<std::string>());
        std::vector<engine::Button*> matches;
        if (action) {
            const int index = UIAction::ButtonIndex(*action);
            for (UIAction* panel : AllComponents<UIAction>()) {
                // Index is checked for being negative before the cast to size_t, which would turn
                // -1 into a huge number. Panels with shorter lists are passed over.
                if (!panel->gameObject().activeInHierarchy() || index < 0 ||
                    index >= static_cast<int>(panel->listBtnAction.size()))
                    continue;
                if (engine::Button* b = panel->listBtnAction[static_cast<size_t>(index)])
                    matches.push_back(b);
            }
        }
        // An unknown action name leaves matches empty and so answers found: false, the same as a
        // button that is not there.
        out["action"] = ButtonJson(PickButton(matches), page);
    }
    if (req.contains("object") && req["object"].is_string()) {
        engine::GameObject* obj = FindByPath(req["object"].get<std::string>());
        if (obj == nullptr) {
            out["object"] = json{{"found", false}};
        } else {
            json o = ZoneJson(*obj, farmer);
            // ZoneJson may have returned null for an object without a zone; storing a key turns
            // that into an object, to which the position is then added.
            o["found"] = true;
            o.update(Vec(obj->transform().position()));
            json children = json::array();
            const int count = obj->transform().childCount();
            for (int i = 0; i < count; ++i) {
                engine::GameObject& child = obj->transform().GetChild(i)->gameObject();
                // Only direct children are examined, and only active ones with a trigger zone of
                // their own are listed.
                if (!child.activeInHierarchy() || TriggerZoneOf(child) == nullptr) continue;
                json c = ZoneJson(child, farmer);
                c["name"] = child.name();
                children.push_back(c);
            }
            o["children"] = children;
            out["object"] = o;
        }
    }
    if (req.contains("glyphs") && req["glyphs"].is_string()) {
        json missing = json::array();
        const engine::render::Renderer* renderer = engine::render::Renderer::instance;
        for (const uint32_t c : engine::render::DecodeUtf8(req["glyphs"].get<std::string>())) {
            // Characters that no font covers are listed as code point numbers, repeated if the
            // text repeats them. Without a renderer every character counts as missing.
            if (renderer == nullptr || renderer->fonts().FontFor(c, false) < 0)
                missing.push_back(c);
        }
        out["missingGlyphs"] = missing;
    }
    if (req.contains("save") && req["save"].is_string()) {
        const std::string prefix = req["save"].get<std::string>();
        json saved = json::object();
        for (const auto& e : engine::Services::Store().Entries()) {
            // Matches the start of the key: "gold" finds "gold_total" but not "my_gold". A key
            // shorter than the prefix does not match, and an empty prefix returns all entries.
            if (e.key.compare(0, prefix.size(), prefix) == 0) saved[e.key] = SavedText(e);
        }
        out["save"] = saved;
    }
    return out.dump();
}

}  // namespace kestra::app
