#include "scenes/builder_kit.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "presentation/localization_text.h"

namespace kestra::scenes {

using engine::MeshPart;
using engine::PrimitiveShape;
using engine::Vector3;

MeshPart Part(PrimitiveShape shape, engine::Color color, Vector3 offset, Vector3 scale,
              Vector3 rotation) {
    MeshPart p;
    p.shape = shape;
    p.color = color;
    p.offset = offset;
    p.scale = scale;
    p.rotationEuler = rotation;
    return p;
}

engine::MeshRenderer& AddMesh(engine::GameObject& obj, std::vector<MeshPart> parts, bool isStatic) {
    auto& mesh = obj.AddComponent<engine::MeshRenderer>();
    mesh.parts = std::move(parts);
    mesh.isStatic = isStatic;
    return mesh;
}

PrimitiveShape ShapeOf(LookShape shape) {
    switch (shape) {
        case LookShape::box:
            return PrimitiveShape::Box;
        case LookShape::cylinder:
            return PrimitiveShape::Cylinder;
        case LookShape::cone:
            return PrimitiveShape::Cone;
        case LookShape::sphere:
            return PrimitiveShape::Sphere;
    }
    return PrimitiveShape::Box;
}

std::vector<MeshPart> LookParts(const ModelLook& look, float scale, const Vector3& offset) {
    std::vector<MeshPart> parts;
    parts.reserve(look.parts.size());
    for (const LookPart& lp : look.parts) {
        parts.push_back(Part(ShapeOf(lp.shape), engine::Color(lp.color.r, lp.color.g, lp.color.b),
                             offset + Vector3(lp.offset.x, lp.offset.y, lp.offset.z) * scale,
                             Vector3(lp.scale.x, lp.scale.y, lp.scale.z) * scale,
                             Vector3(lp.rotation.x, lp.rotation.y, lp.rotation.z)));
    }
    return parts;
}

engine::BoxCollider& AddTriggerZone(engine::GameObject& obj, const Vector3& center,
                                    const Vector3& size) {
    auto& zone = obj.AddComponent<engine::BoxCollider>();
    zone.center = center;
    zone.size = size;
    zone.isTrigger = true;
    return zone;
}

LocalizationText& KeyText(engine::Text& label, const std::string& key) {
    auto& keyed = label.gameObject().AddComponent<LocalizationText>();
    keyed.key = key;
    keyed.label = &label;
    return keyed;
}

LocalizationText* KeyCaption(engine::GameObject& button, const std::string& key,
                             const std::string& child) {
    engine::Transform* at = button.transform().Find(child);
    engine::Text* label = at != nullptr ? at->gameObject().GetComponent<engine::Text>() : nullptr;
    return label != nullptr ? &KeyText(*label, key) : nullptr;
}

}  // namespace kestra::scenes
