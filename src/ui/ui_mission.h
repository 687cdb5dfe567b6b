// The mission panel and the guide arrows that lead a new player through the first steps.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "core/event_dispatcher.h"
#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace kestra::engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;
class DataManager;

class UIMission : public engine::Component {
    KESTRA_COMPONENT(UIMission)
    KESTRA_FIELDS(popup, UIMissionPop, icon, imgFill, iconComplete, txtDes, txtNumberOf,
                  arrowRectTrans, target, colorNotComplete, colorComplete, dataManager)
  public:
    static UIMission* instance;

    BaseUI* popup = nullptr;
    engine::GameObject* UIMissionPop = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* imgFill = nullptr;
    engine::RectTransform* iconComplete = nullptr;
    engine::Text* txtDes = nullptr;
    engine::Text* txtNumberOf = nullptr;
    engine::RectTransform* arrowRectTrans = nullptr;
    // The point the current mission leads to, or none.
    engine::Transform* target = nullptr;
    engine::Color colorNotComplete{1, 1, 1, 1};
    engine::Color colorComplete{0.4f, 1, 0.4f, 1};
    // Taken on the first frame.
    DataManager* dataManager = nullptr;

    void OnUpdateMission(const MessageMission& msg);
    void OnAnimationEndLoading();
    void SetInfoMission(int id);
    void OnOpen();
    void OnClose() {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // The fixed description of a mission text id ("无" for any other id).
    static std::string Description(int idLanguage);
    // The highest point of what is drawn of `anchor` (its shown meshes), in world height; the
    // anchor's own height when nothing of it is drawn.
    static float DrawnTop(const engine::Transform& anchor);
    // Whether a screen point (from WorldToScreenPoint) lies on the screen, in front of it.
    static bool OnScreen(const engine::Camera& cam, const engine::Vector3& screen);
    // Whether a screen point lies in the part of the screen the HUD leaves free.
    static bool InFreeFrame(const engine::Camera& cam, const engine::Vector3& screen);
    // Where the edge arrow sits for a screen point off the screen: on the border of the part
    // of the screen the HUD leaves free, on the line from the centre towards the point.
    static engine::Vector2 EdgePoint(const engine::Camera& cam, const engine::Vector3& screen);

    // Without a camera to ask, a target this near is taken for in view.
    static constexpr float kNearDistance = 10.0f;
    static constexpr int kMissionCount = 9;
    // Selling to the tutorial customer: its target comes with the customer.
    static constexpr int kCustomerMission = 7;
    // The 3D arrow's tip floats this far over the top of its object, and never lower than
    // kLowestArrow over the object's foot (an anchor with nothing drawn).
    static constexpr float kArrowGap = 0.8f;
    static constexpr float kLowestArrow = 1.5f;
    // Shares of the screen the edge arrow keeps clear of, from each side.
    static constexpr float kEdgeMarginSide = 0.17f;
    static constexpr float kEdgeMarginTop = 0.2f;
    static constexpr float kEdgeMarginBottom = 0.16f;

  private:
    // The celebration after a completed mission: tick, close, then the next mission or the
    // end of the tutorial.
    void Celebrate();
    void GuideArrow();
    // Forgets a target whose object has gone (scene unloaded) instead of reading freed memory.
    void WatchTarget();

    Observer::Listening listening_;
    engine::Disposable celebration_;
    engine::Tween bob_;
    engine::Transform* watchedTarget_ = nullptr;
    // The mission and language the description was written for, to write it again after a
    // language switch.
    int shownMission_ = -1;
    int shownLanguage_ = -1;
    std::weak_ptr<void> targetLife_;
};

}  // namespace kestra
