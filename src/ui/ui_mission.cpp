#include "ui/ui_mission.h"

#include <cmath>
#include <string>

#include "core/data_manager.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "core/ui_controller.h"
#include "engine/camera/camera.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "presentation/effect_manager.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"

namespace kestra {

using engine::Vector3;

UIMission* UIMission::instance = nullptr;

namespace {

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
    // The tutorial reads the same in every language.
    switch (idLanguage) {
        case 105:
            return "种植小麦";
        case 106:
            return "收获小麦";
        case 107:
            return "建造鸡舍";
        case 108:
            return "收集鸡蛋";
        case 109:
            return "建造面包机";
        case 110:
            return "收集面包";
        case 111:
            return "卖订单";
        case 112:
            return "卖给客户";
        case 113:
            return "访问你的房子";
        default:
            return "无";
    }
}

float UIMission::ArrowHeight(int id) {
    switch (id) {
        case 0:
        case 1:
            return 5.0f;
        case 2:
        case 3:
            return 7.0f;
        case 7:
            return 10.0f;
        default:
            return 15.0f;
    }
}

void UIMission::Awake() {
    instance = this;
    if (popup == nullptr) popup = GetComponent<BaseUI>();
    if (UIMissionPop != nullptr) UIMissionPop->SetActive(false);
}

void UIMission::Start() {
    dataManager = DataManager::instance;
}

void UIMission::OnEnable() {
    listening_.On(EventID::OnUpdateMission,
                  Observer::Callback::Of(this, &UIMission::OnUpdateMission));
    listening_.On(EventID::OnAnimationEndLoading,
                  Observer::Callback::Of(this, &UIMission::OnAnimationEndLoading));
}

void UIMission::OnDisable() {
    listening_.RemoveAll();
}

void UIMission::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIMission::OnAnimationEndLoading(const std::any&) {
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
    const int progress = PlayerPrefSave::GetCountMission(id);
    if (txtNumberOf != nullptr)
        txtNumberOf->text = std::to_string(progress) + "/" + std::to_string(mission->CountNeed);
    if (imgFill != nullptr) {
        const float need = static_cast<float>(mission->CountNeed);
        imgFill->SetFillAmount(need > 0 ? static_cast<float>(progress) / need : 1.0f);
    }
    // The tutorial customer sets the target of mission 7 itself when it takes its place.
    if (PlayerPrefSave::IdMissionCurrent() != 7 && GameManager::instance != nullptr) {
        const auto& targets = GameManager::instance->targetMissionLookat;
        target = id < static_cast<int>(targets.size()) ? targets[id] : nullptr;
    }
}

void UIMission::OnUpdateMission(const std::any& obj) {
    const MessageMission* msg = std::any_cast<MessageMission>(&obj);
    if (msg == nullptr) return;
    const int current = PlayerPrefSave::IdMissionCurrent();
    // Deeds of other missions count for nothing, not even later.
    if (msg->id != current) return;
    if (dataManager == nullptr) dataManager = DataManager::instance;
    const Mission* mission = MissionAt(dataManager, current);
    if (mission == nullptr) return;
    // The count, the reward and the next mission reach the save together.
    engine::StoreBatch together(engine::Services::Store());
    PlayerPrefSave::SetCountMission(current, msg->count);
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
                Observer::EventDispatcher::Instance().PostEvent(EventID::OnChangeTutorial);
            }
        });
    celebration_ = engine::StartRoutine(gameObject(), std::move(routine));
}

void UIMission::WatchTarget() {
    if (target != watchedTarget_) {
        watchedTarget_ = target;
        targetLife_ = target != nullptr ? target->gameObject().lifeToken() : std::weak_ptr<void>();
    } else if (target != nullptr && targetLife_.expired()) {
        target = nullptr;
        watchedTarget_ = nullptr;
    }
}

void UIMission::Update(float) {
    WatchTarget();
    GuideArrow();
}

void UIMission::GuideArrow() {
    const int current = PlayerPrefSave::IdMissionCurrent();
    auto hideScreenArrow = [this] {
        if (arrowRectTrans != nullptr) arrowRectTrans->transform().SetLocalScale(Vector3(0, 0, 0));
    };
    if (current >= kMissionCount || target == nullptr) {
        hideScreenArrow();
        return;
    }
    GameManager* gm = GameManager::instance;
    if (gm == nullptr || gm->player == nullptr) {
        hideScreenArrow();
        return;
    }
    const Vector3 targetPos = target->position();
    const float d = glm::length(gm->player->position() - targetPos);
    if (d < kNearDistance) {
        hideScreenArrow();
        engine::Transform* anchor = current < static_cast<int>(gm->targetArrowLookat.size())
                                        ? gm->targetArrowLookat[current]
                                        : nullptr;
        if (gm->objArrow == nullptr) return;
        if (anchor == nullptr) {
            gm->objArrow->SetActive(false);
            return;
        }
        gm->objArrow->SetActive(true);
        gm->objArrow->transform().SetPosition(anchor->position() +
                                              Vector3(0, ArrowHeight(current), 0));
        return;
    }
    if (gm->objArrow != nullptr) gm->objArrow->SetActive(false);
    if (arrowRectTrans == nullptr) return;
    engine::Transform& arrow = arrowRectTrans->transform();
    arrow.SetLocalScale(Vector3(1, 1, 1));
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    // Screen-canvas elements sit at their screen position, so both points are in pixels; only
    // the turn within the screen plane is kept.
    const Vector3 screen = cam->WorldToScreenPoint(targetPos);
    const Vector3 from = arrow.position();
    const float dx = screen.x - from.x;
    const float dy = screen.y - from.y;
    if (dx == 0.0f && dy == 0.0f) return;
    const float angle = std::atan2(-dx, dy) * engine::math::kRad2Deg;
    arrow.SetRotation(engine::math::Euler(Vector3(0, 0, angle)));
}

}  // namespace kestra
