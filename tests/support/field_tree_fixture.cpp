/*
 * Builds a small farm world for tests and records what its objects post. Build keeps the content
 * function and hands the world a callback that moves the clock, makes the managers and farmer,
 * registers the listeners and then runs the content; a restart goes through the same steps. The
 * listeners fill the record vectors and keep the panel in step with the offers, and Offer and
 * Press read that panel. The farmer and player pointers are set anew in each build, so a test
 * should read them again after a restart.
 */
#include "support/field_tree_fixture.h"

#include <any>
#include <utility>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/ui_controller.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/runtime.h"
#include "host/constant.h"
#include "ui/game_manager.h"

namespace kestra::testing {

namespace {
// The farmer also starts here, so content placed near the origin does not have him standing in it
// on the first frame.
const engine::Vector3 kAway{-40.0f, 0.0f, -40.0f};
}

FieldTreeWorld::FieldTreeWorld() = default;
FieldTreeWorld::~FieldTreeWorld() {
    // Set before any member is destroyed, so the listeners ignore what is posted during teardown
    // and do not reach the player through a pointer to an object that may be gone.
    closing_ = true;
}

void FieldTreeWorld::Build(std::function<void()> content) {
    content_ = std::move(content);
    world.Build([this] {
        // The clock moves between the quit and the next start, as it does for a player.
        world.MoveClock(pendingAway_);
        // Used up by this build, so a later rebuild that sets no time of its own moves the clock
        // by zero.
        pendingAway_ = 0.0;
        BuildManagers();
        // Listening starts before the content is built, so posts made while it is being built are
        // recorded too.
        Listen();
        if (content_) content_();
    });
    world.Frames(1);
}

void FieldTreeWorld::RestartAfter(double awaySeconds) {
    StartAgain(awaySeconds, false);
}

void FieldTreeWorld::KillAndRestartAfter(double awaySeconds) {
    StartAgain(awaySeconds, true);
}

void FieldTreeWorld::StartAgain(double awaySeconds, bool killed) {
    // Only stored here; the clock moves inside the build callback, once the old run has ended.
    // With 60, the old run ends at its own time and the new one starts 60 seconds later.
    pendingAway_ = awaySeconds;
    // Cleared before the old run ends, so the records hold only what is heard from this point on.
    // ClearRecords leaves the panel alone, which is why it is emptied separately.
    ClearRecords();
    panel.clear();
    if (killed) {
        world.Kill();
    } else {
        world.Restart();
    }
    world.Frames(1);
}

void FieldTreeWorld::BuildManagers() {
    // Declared first and so released last: the hold also covers the wiring of colliderAction and
    // the game manager's player below.
    engine::LifecycleHold hold;
    engine::GameObject& data = engine::CreateGameObject("DataManager");
    data.AddComponent<DataManager>().SetData(ShippedData());
    engine::CreateGameObject("UIController").AddComponent<UIController>();
    engine::CreateGameObject("Constant").AddComponent<Constant>();

    engine::GameObject& body = engine::CreateGameObject("Farmer");
    body.SetTag("MainPlayer");
    body.transform().SetPosition(kAway);
    body.AddComponent<engine::CharacterController>();
    auto& pc = body.AddComponent<PlayerController>();
    engine::GameObject& action = engine::CreateGameObject("ColliderAction", &body.transform());
    pc.colliderAction = &action;
    farmer = &body;
    player = &pc;

    auto& gm = engine::CreateGameObject("GameManager").AddComponent<GameManager>();
    gm.player = &body.transform();
}

void FieldTreeWorld::Listen() {
    auto& bus = Observer::EventDispatcher::Instance();
    bus.RegisterListener(EventID::OnShowUIAction,
                         Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                             if (closing_) return;
                             const auto& msg = std::any_cast<const MessageUIAction&>(p);
                             posts.push_back(msg);
                             // Offers A and B give a panel of A, B; an offer C with isShowOne
                             // leaves just C; a post with isShow false leaves it empty.
                             if (!msg.isShow || msg.isShowOne) panel.clear();
                             if (msg.isShow) panel.push_back(msg);
                         }));
    bus.RegisterListener(EventID::OnChangeAnimPlayer,
                         Observer::Callback::Keyed(this, 2, [this](const std::any& p) {
                             if (closing_) return;
                             const StatusPlayer s = std::any_cast<StatusPlayer>(p);
                             tools.push_back(s);
                             // The farmer takes the tool whether or not he listens himself.
                             if (player != nullptr) player->ChangeStatus(s);
                         }));
    bus.RegisterListener(EventID::OnChangeExp,
                         Observer::Callback::Keyed(this, 3, [this](const std::any& p) {
                             if (closing_) return;
                             // any_cast wants the exact type: a post carrying an int or a double
                             // would throw std::bad_any_cast.
                             exp.push_back(std::any_cast<float>(p));
                         }));
    bus.RegisterListener(EventID::OnUpdateMission,
                         Observer::Callback::Keyed(this, 4, [this](const std::any& p) {
                             if (closing_) return;
                             missions.push_back(std::any_cast<MessageMission>(p));
                         }));
    bus.RegisterListener(EventID::OnShowUITree,
                         Observer::Callback::Keyed(this, 5, [this](const std::any& p) {
                             if (closing_) return;
                             treeUI.push_back(std::any_cast<bool>(p));
                         }));
    bus.RegisterListener(EventID::OnChangeProduct,
                         Observer::Callback::Keyed(this, 6, [this](const std::any&) {
                             if (!closing_) ++productPosts;
                         }));
}

void FieldTreeWorld::MoveFarmer(const engine::Vector3& position, int frames) {
    farmer->transform().SetPosition(position);
    world.Frames(frames);
}

void FieldTreeWorld::SendFarmerAway(int frames) {
    MoveFarmer(kAway, frames);
}

const MessageUIAction* FieldTreeWorld::Offer(AllActionPlayer button) const {
    // Searched from the newest, so when a button was offered twice the later offer wins. The
    // pointer goes into the panel vector and holds only until the panel next changes.
    for (auto it = panel.rbegin(); it != panel.rend(); ++it) {
        if (it->actionPlayer == button) return &*it;
    }
    return nullptr;
}

bool FieldTreeWorld::Press(AllActionPlayer button) {
    const MessageUIAction* offer = Offer(button);
    // An offer shown without an action counts as not pressable, the same as no offer at all.
    if (offer == nullptr || !offer->action) return false;
    // The press may post new offers and change the panel under the record.
    std::function<void()> action = offer->action;
    action();
    return true;
}

void FieldTreeWorld::Tap() {
    engine::Input& input = engine::Input::Get();
    input.InjectPointer(540, 960, true, true);
    // The frame between the two injections lets the game see the pointer down before it is
    // released.
    world.Frames(1);
    input.InjectPointer(540, 960, false, true);
    world.Frames(1);
}

void FieldTreeWorld::ClearRecords() {
    posts.clear();
    tools.clear();
    exp.clear();
    missions.clear();
    treeUI.clear();
    productPosts = 0;
}

int FieldTreeWorld::MissionCount(int id) const {
    int n = 0;
    for (const MessageMission& m : missions) {
        // Adds up the counts, not the posts: two posts for one id with counts 2 and 3 give 5, and
        // an id never posted gives 0.
        if (m.id == id) n += m.count;
    }
    return n;
}

}  // namespace kestra::testing
