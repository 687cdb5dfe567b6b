// The camera the world is drawn from: lens, projections between world, viewport and screen.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    // Unit length.
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's forward (+z), up along its up (+y). Viewport coordinates are
// 0..1 from the bottom-left of the screen; screen coordinates are pixels, origin bottom-left.
// Points returned with a z carry the distance in front of the camera (negative behind it).
class Camera : public Component {
    KESTRA_COMPONENT(Camera)
    KESTRA_FIELDS(fieldOfView, nearClipPlane, farClipPlane, backgroundColor)
  public:
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.78f, 0.93f, 1.0f};

    // Width over height of the screen.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // The point at viewport (x, y) and distance z in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the camera's position through the point on the screen.
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    // For the renderer, in the usual GL conventions (view space looks down -z, clip -1..1).
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    // The live camera tagged "MainCamera", else the first live camera; null when none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    void Unregister();
    // World point in the camera's own frame (x right, y up, z forward).
    Vector3 ToCameraSpace(const Vector3& world) const;
    bool registered_ = false;
};

}  // namespace kestra::engine
