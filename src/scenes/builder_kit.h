// Small pieces every scene builder uses: primitives, looks turned into meshes, trigger zones.
#pragma once

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine {
class BoxCollider;
class GameObject;
class Text;
}  // namespace kestra::engine

namespace kestra {
class LocalizationText;
}

namespace kestra::scenes {

// One coloured unit primitive, scaled, turned (degrees) and moved into place.
engine::MeshPart Part(engine::PrimitiveShape shape, engine::Color color, engine::Vector3 offset,
                      engine::Vector3 scale, engine::Vector3 rotation = {0, 0, 0});

// Gives the object its look; static meshes may be merged by the renderer.
engine::MeshRenderer& AddMesh(engine::GameObject& obj, std::vector<engine::MeshPart> parts,
                              bool isStatic = false);

engine::PrimitiveShape ShapeOf(LookShape shape);

// The parts of a data look, scaled about the look's origin and then moved by `offset`.
std::vector<engine::MeshPart> LookParts(const ModelLook& look, float scale,
                                        const engine::Vector3& offset = {0, 0, 0});

// A trigger box on the object: the zone a farm object reacts to the farmer in.
engine::BoxCollider& AddTriggerZone(engine::GameObject& obj, const engine::Vector3& center,
                                    const engine::Vector3& size);

// Makes the label show the keyed text of `key` in the current language, following a language
// switch; whatever the label says now stays while the key is unknown. Only for labels no game
// code writes, since the keyed text is put back every frame.
LocalizationText& KeyText(engine::Text& label, const std::string& key);

// The same for the caption child `child` of a button; none when it has no such label.
LocalizationText* KeyCaption(engine::GameObject& button, const std::string& key,
                             const std::string& child = "Text");

}  // namespace kestra::scenes
