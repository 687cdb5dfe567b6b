// Marks the walkable ground for navigation: a rectangle on the object's ground plane.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/world_shape.h"

namespace kestra::engine {

// The rectangle is `size` (x by z) around `center`, in the object's local space and scaled by
// its lossy scale; rotation is not applied (the farm's ground is laid out along the axes). The
// walkable height is the rectangle's world y. The navigation grid is rebuilt when a surface
// comes or goes.
class NavSurface : public Component {
    KESTRA_COMPONENT(NavSurface)
    KESTRA_FIELDS(center, size)
  public:
    Vector3 center{0, 0, 0};
    Vector2 size{60, 90};

    // The rectangle in world space; min.y == max.y is the walkable height.
    Bounds area() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kestra::engine
