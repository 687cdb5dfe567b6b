#include "presentation/scr_pool.h"

#include "engine/runtime.h"

namespace kestra {

PoolEntry::PoolEntry(engine::GameObject& templ)
    : objTemplate(&templ), templateLife(templ.lifeToken()) {}

void PoolEntry::DropDeleted() {
    // A scene unload deletes the copies that lived in it; the pool only holds weak tokens, so
    // this is where it finds out. Without it a stale pointer would be handed out as "free".
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (lives[i].expired()) continue;
        if (kept != i) {
            list[kept] = list[i];
            lives[kept] = std::move(lives[i]);
        }
        ++kept;
    }
    list.resize(kept);
    lives.resize(kept);
}

std::deque<PoolEntry>& SCR_Pool::entries() {
    static std::deque<PoolEntry> all;
    return all;
}

PoolEntry& SCR_Pool::EntryFor(engine::GameObject& templ) {
    std::deque<PoolEntry>& all = entries();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->objTemplate != &templ) continue;
        // A new template may sit at the address of a deleted one: that entry is not its own.
        if (it->TemplateAlive()) {
            it->DropDeleted();
            return *it;
        }
        all.erase(it);
        break;
    }
    all.emplace_back(templ);
    return all.back();
}

engine::GameObject& SCR_Pool::GetFreeObject(engine::GameObject& templ) {
    PoolEntry& entry = EntryFor(templ);
    for (engine::GameObject* copy : entry.list) {
        // One marked for destruction this frame is as good as gone.
        if (!copy->activeSelf() && !copy->destroyed()) {
            copy->SetActive(true);
            return *copy;
        }
    }
    engine::GameObject& copy = engine::Instantiate(templ);
    entry.list.push_back(&copy);
    entry.lives.push_back(copy.lifeToken());
    copy.SetActive(true);
    return copy;
}

const std::vector<engine::GameObject*>& SCR_Pool::GetObjectList(engine::GameObject& templ) {
    return EntryFor(templ).list;
}

void SCR_Pool::DeactivateAllObject() {
    for (PoolEntry& entry : entries()) {
        entry.DropDeleted();
        for (engine::GameObject* copy : entry.list) {
            if (copy->destroyed()) continue;
            copy->transform().SetParent(nullptr);
            copy->SetActive(false);
        }
    }
}

void SCR_Pool::Flush() {
    entries().clear();
}

}  // namespace kestra
