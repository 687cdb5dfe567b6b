// Small calls the trade components share: guarded manager calls and product lookups.
#pragma once

#include <string>

#include "core/data_tables.h"
#include "engine/math.h"
#include "presentation/sound_id.h"

namespace kestra::engine {
class Collider;
class GameObject;
class Image;
class Text;
}  // namespace kestra::engine

namespace kestra::trade {

// The product of that id, or null when the data holder or the id is missing.
const ItemProduct* Product(int idProduct);
// The numbered text, "" without the text manager.
std::string Text(int id);
void PlaySound(SoundId id);
void ShowNoti(const std::string& text);
// The farmer's body (tagged "MainPlayer") or a part of it.
bool IsPlayer(const engine::Collider& other);
// A row's "have/need" text coloured by whether the stock covers the need; returns whether it does.
bool SetHaveNeed(engine::Text* text, int idProduct, int countNeed, const engine::Color& notEnough,
                 const engine::Color& enough);
// The product's icon at its native size.
void SetIcon(engine::Image* image, int idProduct);
// Child `index` of an object, or null.
engine::GameObject* Child(engine::GameObject* obj, int index);

}  // namespace kestra::trade
