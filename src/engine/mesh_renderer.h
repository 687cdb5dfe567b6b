// The look of a world object: a few coloured primitives, drawn flat-shaded by the renderer.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

enum class PrimitiveShape { Box = 0, Cylinder = 1, Cone = 2, Sphere = 3 };

// One primitive in the object's local space: a unit shape (1×1×1, centred) scaled, turned and
// moved into place.
struct MeshPart {
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color;
    Vector3 offset{0, 0, 0};
    Vector3 scale{1, 1, 1};
    Vector3 rotationEuler{0, 0, 0};

    KESTRA_RECORD_FIELDS(shape, color, offset, scale, rotationEuler)
};

class MeshRenderer : public Component {
    KESTRA_COMPONENT(MeshRenderer)
    KESTRA_FIELDS(parts, tint, castShadow, isStatic)
  public:
    std::vector<MeshPart> parts;
    // Multiplied into every part's colour (hover highlights, fades of dropped fruit).
    Color tint = Color::White();
    bool castShadow = true;
    // Never moves after the scene is built: the renderer may merge it into a static batch.
    bool isStatic = false;
};

}  // namespace kestra::engine
