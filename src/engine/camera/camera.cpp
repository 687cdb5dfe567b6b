/*
 * Converts points between world, viewport and screen, and keeps the list of enabled cameras from
 * which the main one is chosen. World points pass through the camera's own frame, then a
 * perspective divide, then scaling by the screen size that Input reports; the reverse path undoes
 * these steps. Rays are built on the reverse path, and the matrices give a renderer the same view
 * in GL form.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input/input.h"

namespace kestra::engine {
namespace {

// Non-owning pointers in the order cameras were enabled; a camera must remove itself before it is
// destroyed.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

Camera* Camera::main() {
    const auto& cams = Registry();
    for (Camera* c : cams) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    // Without a tagged camera, the one enabled longest stands in.
    return cams.empty() ? nullptr : cams.front();
}

void Camera::OnEnable() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void Camera::OnDisable() {
    Unregister();
}

Camera::~Camera() {
    Unregister();
}

// Reached from both OnDisable and the destructor; the flag makes the second call do nothing.
void Camera::Unregister() {
    if (!registered_) return;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

float Camera::pixelWidth() const {
    return static_cast<float>(Input::Get().screenWidth());
}

float Camera::pixelHeight() const {
    return static_cast<float>(Input::Get().screenHeight());
}

float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

Vector3 Camera::ToCameraSpace(const Vector3& world) const {
    const Transform& t = transform();
    // Undoes position, then rotation. The transform's scale plays no part, so z stays a true world
    // distance.
    return glm::inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = ToCameraSpace(world);
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // A point in the camera's plane has no projection; nudge it so the maths stays finite.
    float depth = c.z;
    if (std::fabs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
    // With a 90 degree field of view tanHalf is 1, so a point 5 up and 10 ahead gives y = 0.5,
    // which is 0.75 in the viewport. The returned z is the real one, not the nudged depth.
    const float x = c.x / (depth * tanHalf * aspect());
    const float y = c.y / (depth * tanHalf);
    return Vector3(x * 0.5f + 0.5f, y * 0.5f + 0.5f, c.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * pixelWidth(), v.y * pixelHeight(), v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return Vector3(screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z);
}

// Inverse of WorldToViewportPoint: at 90 degrees, viewport y 0.75 and z 10 give back 5 up. A z of
// 0 yields the camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const Vector3 c((viewport.x * 2 - 1) * tanHalf * aspect() * viewport.z,
                    (viewport.y * 2 - 1) * tanHalf * viewport.z, viewport.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * c;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Vector3 origin = transform().position();
    // Any positive depth gives the same direction; 0 would leave no vector to normalize.
    const Vector3 through = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, 1.0f));
    return Ray{origin, glm::normalize(through - origin)};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 v = ScreenToViewportPoint(Vector3(screen.x, screen.y, 0));
    return ViewportPointToRay(Vector2(v.x, v.y));
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Matrix4 cameraToWorld =
        glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL view space looks along -z.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace kestra::engine
