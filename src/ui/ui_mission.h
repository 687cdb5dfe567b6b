// The mission panel and the guide arrows that lead a new player through the first steps.
#pragma once

#include <any>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

class UIMission : public engine::Component {
    KESTRA_COMPONENT(UIMission)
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

    void OnUpdateMission(const std::any& obj);
    void OnAnimationEndLoading(const std::any& obj);
    void SetInfoMission(int id);
    void OnOpen();
    void OnClose() {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;
};

}  // namespace kestra
