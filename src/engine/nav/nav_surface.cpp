/*
 * Turns a surface's local centre and size into a flat world rectangle, and lists the surface with
 * the navigation grid while it is enabled.
 */
#include "engine/nav/nav_surface.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/nav/nav_grid.h"

namespace kestra::engine {

Bounds NavSurface::area() const {
    const Transform& t = transform();
    const Vector3 s = glm::abs(t.lossyScale());
    const Vector3 c = t.position() + center * t.lossyScale();
    // size.y runs along world z; fabs keeps min at or below max when a size is negative.
    const Vector3 half(std::fabs(size.x) * s.x * 0.5f, 0, std::fabs(size.y) * s.z * 0.5f);
    return {c - half, c + half};
}

void NavSurface::OnEnable() {
    NavGrid::Get().AddSurface(*this);
}

void NavSurface::OnDisable() {
    if (NavGrid* grid = NavGrid::Find()) grid->RemoveSurface(*this);
}

}  // namespace kestra::engine
