#include "ui/ui_mission.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/data_manager.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "presentation/effect_manager.h"
#include "presentation/language_manager.h"
#include "presentation/localization_manager.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra {

using engine::Vector3;

UIMission* UIMission::instance = nullptr;

namespace {

// The result points into the data manager's own list, so it is used within a call and not kept. An
// id outside the list, or no data, gives null.
const Mission* MissionAt(const DataManager* data, int id) {
    if (data == nullptr || id < 0) return nullptr;
    const auto& list = data->dataMission.listMission;
    return id < static_cast<int>(list.size()) ? &list[id] : nullptr;
}

int MissionCount(const DataManager* data) {
    return data == nullptr ? 0 : static_cast<int>(data->dataMission.listMission.size());
}

}  // namespace

std::string UIMission::Description(int idLanguage) {
    // The tutorial's steps are numbered texts, in the player's language like every other.
    const std::string text = LanguageManager::instance != nullptr
                                 ? LanguageManager::instance->GetValueLanguage(idLanguage)
                                 : std::string();
    return text.empty() ? LocalizationManager::Phrase("mission_none") : text;
}

void UIMission::Awake() {
    instance = this;
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    // The panel stays off until SetInfoMission has a mission to put in it.
    if (UIMissionPop != nullptr) UIMissionPop->SetActive(false);
}

void UIMission::Start() {
    dataManager = DataManager::instance;
}

void UIMission::OnEnable() {
    listening_.On<EventID::OnUpdateMission>(this, &UIMission::OnUpdateMission);
    listening_.On<EventID::OnAnimationEndLoading>(this, &UIMission::OnAnimationEndLoading);
}

void UIMission::OnDisable() {
    listening_.RemoveAll();
}

void UIMission::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIMission::OnAnimationEndLoading() {
    if (dataManager == nullptr) dataManager = DataManager::instance;
    if (PlayerPrefSave::IdMissionCurrent() >= MissionCount(dataManager)) return;
    if (popup != nullptr) popup->ShowPopup(true);
    if (arrowRectTrans == nullptr || arrowRectTrans->transform().childCount() == 0) return;
    auto* bobbing =
        arrowRectTrans->transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>();
    if (bobbing == nullptr) return;
    // Every load ends here; one bob is enough, a second one would fight the first.
    if (bob_.IsActive()) return;
    bob_ = engine::DOAnchorPosY(*bobbing, -150.0f, 1.0f);
    bob_.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void UIMission::OnOpen() {
    // The id is read at the moment of opening, so a popup reopened after a finished mission shows
    // the next one.
    SetInfoMission(PlayerPrefSave::IdMissionCurrent());
}

void UIMission::SetInfoMission(int id) {
    if (dataManager == nullptr) dataManager = DataManager::instance;
    const Mission* mission = MissionAt(dataManager, id);
    if (mission == nullptr) return;
    if (UIMissionPop != nullptr) UIMissionPop->SetActive(true);
    if (icon != nullptr) {
        icon->sprite = mission->icon.name;
        icon->SetNativeSize();
    }
    if (iconComplete != nullptr) iconComplete->transform().SetLocalScale(Vector3(0, 0, 0));
    if (txtDes != nullptr) txtDes->text = Description(mission->idLanguage);
    shownMission_ = id;
    shownLanguage_ = LocalizationManager::Revision();
    const int progress = PlayerPrefSave::GetCountMission(id);
    if (txtNumberOf != nullptr)
        txtNumberOf->text = std::to_string(progress) + "/" + std::to_string(mission->CountNeed);
    if (imgFill != nullptr) {
        const float need = static_cast<float>(mission->CountNeed);
        imgFill->SetFillAmount(need > 0 ? static_cast<float>(progress) / need : 1.0f);
    }
    if (GameManager::instance != nullptr) {
        const auto& targets = GameManager::instance->targetMissionLookat;
        engine::Transform* entry = id < static_cast<int>(targets.size()) ? targets[id] : nullptr;
        // Mission 7's entry is the tutorial customer, once one has come; until then the target
        // the customer manager set (or none) stays.
        if (PlayerPrefSave::IdMissionCurrent() != kCustomerMission || entry != nullptr)
            target = entry;
    }
}

void UIMission::OnUpdateMission(const MessageMission& msg) {
    const int current = PlayerPrefSave::IdMissionCurrent();
    // Deeds of other missions count for nothing, not even later.
    if (msg.id != current) return;
    if (dataManager == nullptr) dataManager = DataManager::instance;
    const Mission* mission = MissionAt(dataManager, current);
    if (mission == nullptr) return;
    // The count, the reward and the next mission reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    PlayerPrefSave::SetCountMission(current, msg.count);
    SetInfoMission(current);
    // At or past the need: a count that overshot (changed data) must not leave the tutorial
    // stuck for good.
    if (PlayerPrefSave::GetCountMission(current) < mission->CountNeed) return;
    if (EffectManager::instance != nullptr)
        EffectManager::instance->SpawnIncomeTextUI(0, mission->reward);
    if (UIController::instance != nullptr) UIController::instance->ChangeGold(mission->reward);
    PlayerPrefSave::SetIdMissionCurrent(current + 1);
    target = nullptr;
    Celebrate();
}

void UIMission::Celebrate() {
    celebration_.Dispose();
    engine::Routine routine;
    routine
        .Do([this] {
            if (txtDes != nullptr) txtDes->color = colorComplete;
            if (iconComplete != nullptr) {
                iconComplete->transform().SetLocalScale(Vector3(0, 0, 0));
                engine::DOScale(iconComplete->transform(), 1.0f, 0.5f)
                    .SetEase(engine::Ease::OutBounce);
            }
        })
        .Wait(0.5)
        .Do([this] {
            if (popup != nullptr) popup->HidePopup(true);
        })
        .Wait(1.0)
        .Do([this] {
            if (txtDes != nullptr) txtDes->color = colorNotComplete;
            if (iconComplete != nullptr) {
                engine::KillTweens(iconComplete->gameObject());
                iconComplete->transform().SetLocalScale(Vector3(0, 0, 0));
            }
            if (PlayerPrefSave::IdMissionCurrent() < MissionCount(dataManager)) {
                if (popup != nullptr) popup->ShowPopup(true);
            } else {
                Observer::Post<EventID::OnChangeTutorial>();
            }
        });
    celebration_ = engine::StartRoutine(gameObject(), std::move(routine));
}

void UIMission::WatchTarget() {
    // The target is a plain pointer that may outlive its object. Its life token is fetched when
    // the pointer changes and then tested each frame, without touching the object itself.
    if (target != watchedTarget_) {
        watchedTarget_ = target;
        targetLife_ = target != nullptr ? target->gameObject().lifeToken() : std::weak_ptr<void>();
    } else if (target != nullptr && targetLife_.expired()) {
        target = nullptr;
        // Forgotten as well, so a new object at the same address is seen as a change and gets its
        // own token.
        watchedTarget_ = nullptr;
    }
}

void UIMission::Update(float) {
    if (shownMission_ >= 0 && shownLanguage_ != LocalizationManager::Revision()) {
        shownLanguage_ = LocalizationManager::Revision();
        const Mission* mission = MissionAt(dataManager, shownMission_);
        if (mission != nullptr && txtDes != nullptr)
            txtDes->text = Description(mission->idLanguage);
    }
    WatchTarget();
    GuideArrow();
}

float UIMission::DrawnTop(const engine::Transform& anchor) {
    float top = anchor.position().y;
    for (const engine::MeshRenderer* mesh :
         anchor.gameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const engine::Transform& t = mesh->transform();
        for (const engine::MeshPart& part : mesh->parts) {
            // Every unit shape fits its unit box: the highest of the turned box's corners.
            const engine::Quaternion turn = engine::math::Euler(part.rotationEuler);
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 c((corner & 1 ? 0.5f : -0.5f) * part.scale.x,
                                (corner & 2 ? 0.5f : -0.5f) * part.scale.y,
                                (corner & 4 ? 0.5f : -0.5f) * part.scale.z);
                top = std::max(top, t.TransformPoint(part.offset + turn * c).y);
            }
        }
    }
    return top;
}

bool UIMission::OnScreen(const engine::Camera& cam, const Vector3& screen) {
    const float w = cam.pixelWidth();
    const float h = cam.pixelHeight();
    return screen.z > 0.0f && screen.x >= 0.0f && screen.x <= w && screen.y >= 0.0f &&
           screen.y <= h;
}

bool UIMission::InFreeFrame(const engine::Camera& cam, const Vector3& screen) {
    const float w = cam.pixelWidth();
    const float h = cam.pixelHeight();
    return screen.z > 0.0f && screen.x >= w * kEdgeMarginSide &&
           screen.x <= w * (1.0f - kEdgeMarginSide) && screen.y >= h * kEdgeMarginBottom &&
           screen.y <= h * (1.0f - kEdgeMarginTop);
}

engine::Vector2 UIMission::EdgePoint(const engine::Camera& cam, const Vector3& screen) {
    const float w = cam.pixelWidth();
    const float h = cam.pixelHeight();
    const engine::Vector2 centre(w * 0.5f, h * 0.5f);
    engine::Vector2 d(screen.x - centre.x, screen.y - centre.y);
    // Behind the camera the projection comes out mirrored: the way is the other way round.
    if (screen.z <= 0.0f) d = -d;
    if (d.x == 0.0f && d.y == 0.0f) d = engine::Vector2(0, -1);
    // Inside the frame the HUD leaves free: clear of the side buttons, the top bar with the
    // mission card, and the action buttons at the bottom.
    const float halfW = w * (0.5f - kEdgeMarginSide);
    const float up = h * (0.5f - kEdgeMarginTop);
    const float down = h * (0.5f - kEdgeMarginBottom);
    const float sx = d.x != 0.0f ? halfW / std::abs(d.x) : 1e9f;
    const float sy = d.y > 0.0f ? up / d.y : (d.y < 0.0f ? down / -d.y : 1e9f);
    return centre + d * std::min(sx, sy);
}

void UIMission::GuideArrow() {
    const int current = PlayerPrefSave::IdMissionCurrent();
    GameManager* gm = GameManager::instance;
    auto hideScreenArrow = [this] {
        if (arrowRectTrans != nullptr) arrowRectTrans->transform().SetLocalScale(Vector3(0, 0, 0));
    };
    auto hide3DArrow = [gm] {
        if (gm != nullptr && gm->objArrow != nullptr) gm->objArrow->SetActive(false);
    };
    // Nothing to lead to (the tutorial is over, a celebration runs, the customer has gone): no
    // arrow of either kind is left hanging over the farm. Nor while a panel or a camera flight
    // holds the farmer: the arrow would stand over the panel and in the close-up.
    if (current >= kMissionCount || target == nullptr ||
        !target->gameObject().activeInHierarchy() || gm == nullptr || gm->player == nullptr ||
        gm->pauseControl) {
        hideScreenArrow();
        hide3DArrow();
        return;
    }
    engine::Transform* anchor = current < static_cast<int>(gm->targetArrowLookat.size())
                                    ? gm->targetArrowLookat[current]
                                    : nullptr;
    const Vector3 targetPos = target->position();
    engine::Camera* cam = engine::Camera::main();
    bool inView = false;
    Vector3 screen(0, 0, 0);
    if (cam != nullptr) {
        screen = cam->WorldToScreenPoint(targetPos);
        inView = OnScreen(*cam, screen);
    } else {
        // No camera to ask: near is taken for in view.
        inView = glm::length(gm->player->position() - targetPos) < kNearDistance;
    }
    if (inView) {
        // The object is in view: the arrow floats right over it, unless that is off the top
        // of the screen or under the HUD (a tall house at the top of the view), where the
        // player would see no arrow at all: then the edge arrow points there.
        if (anchor == nullptr || gm->objArrow == nullptr) {
            hideScreenArrow();
            hide3DArrow();
            return;
        }
        const Vector3 at = anchor->position();
        const Vector3 tip(at.x, std::max(DrawnTop(*anchor), at.y + kLowestArrow) + kArrowGap, at.z);
        const Vector3 tipOnScreen = cam != nullptr ? cam->WorldToScreenPoint(tip) : Vector3(0);
        if (cam == nullptr || InFreeFrame(*cam, tipOnScreen)) {
            hideScreenArrow();
            gm->objArrow->SetActive(true);
            gm->objArrow->transform().SetPosition(tip);
            return;
        }
        screen = tipOnScreen;
    }
    // Out of view: an arrow at the edge of the screen shows the way.
    hide3DArrow();
    if (arrowRectTrans == nullptr || cam == nullptr) return;
    engine::Transform& arrow = arrowRectTrans->transform();
    arrow.SetLocalScale(Vector3(1, 1, 1));
    // Screen-canvas elements sit at their screen position, so both points are in pixels; only
    // the turn within the screen plane is kept.
    const engine::Vector2 edge = EdgePoint(*cam, screen);
    arrow.SetPosition(Vector3(edge.x, edge.y, arrow.position().z));
    engine::Vector2 d(screen.x - edge.x, screen.y - edge.y);
    if (screen.z <= 0.0f)
        d = engine::Vector2(edge.x - cam->pixelWidth() * 0.5f, edge.y - cam->pixelHeight() * 0.5f);
    if (d.x == 0.0f && d.y == 0.0f) return;
    const float angle = std::atan2(-d.x, d.y) * engine::math::kRad2Deg;
    arrow.SetRotation(engine::math::Euler(Vector3(0, 0, angle)));
}

}  // namespace kestra
