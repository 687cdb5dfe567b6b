// Short floating notices, for example when the player lacks gems.
#pragma once

#include <string>

#include "engine/component.h"

namespace kestra::engine {
class Image;
class Text;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class NotiManager : public engine::Component {
    KESTRA_COMPONENT(NotiManager)
    KESTRA_FIELDS(txtDes, imgBack, posFrom, posTo, isShowNoti)
  public:
    static NotiManager* instance;

    engine::Text* txtDes = nullptr;
    // A dark plate drawn under the text, moving and fading with it: white alone is lost on the
    // cream panels a notice often shows over.
    engine::Image* imgBack = nullptr;
    engine::Transform* posFrom = nullptr;
    engine::Transform* posTo = nullptr;
    bool isShowNoti = false;

    void ShowNoti(const std::string& _noti);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace kestra
