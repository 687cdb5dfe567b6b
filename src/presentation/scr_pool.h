// The Object Pool every reusable effect, product model, customer and card is taken from.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/game_object.h"

namespace kestra {

// The copies of one template, in creation order. A copy is free exactly when it is hidden.
struct PoolEntry {
    explicit PoolEntry(engine::GameObject& templ);

    engine::GameObject* objTemplate = nullptr;
    std::vector<engine::GameObject*> list;

    // Drops copies that were deleted with their scene, so they are never handed out again.
    void DropDeleted();
    bool TemplateAlive() const { return !templateLife.expired(); }

    std::weak_ptr<void> templateLife;
    std::vector<std::weak_ptr<void>> lives;  // one per copy in `list`
};

// Users take a copy with GetFreeObject and give it back by hiding it; the pool never destroys.
class SCR_Pool {
  public:
    // A shown copy of `templ`: the first hidden one, else a new copy.
    static engine::GameObject& GetFreeObject(engine::GameObject& templ);
    // Every live copy of `templ`, in creation order.
    static const std::vector<engine::GameObject*>& GetObjectList(engine::GameObject& templ);
    // Detaches every copy from its parent and hides it.
    static void DeactivateAllObject();
    // Forgets every entry (after a scene load); the copies stay where they are.
    static void Flush();

    // A deque, so the lists handed out by GetObjectList stay put when entries are added.
    static std::deque<PoolEntry>& entries();

  private:
    static PoolEntry& EntryFor(engine::GameObject& templ);
};

}  // namespace kestra
