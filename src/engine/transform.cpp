/*
 * Maintains the object tree and turns poses between local and world space. Setters write a local
 * value and then mark the whole subtree stale; world reads rebuild a matrix only when it is stale,
 * pulling fresh ancestors on the way. An object without a parent is listed in its scene's roots
 * instead, so sibling order and detaching have to handle both lists. Changes of shape are
 * announced separately from changes of pose, by stamping the chain of ancestors.
 */
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace kestra::engine {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Walks one name per step. The first child with a matching name wins, and there is no going back
// to try a later sibling of the same name. An empty path gives this transform itself, and "Panel/"
// gives the same as "Panel".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        Scene* scene = owner_->scene();
        // An object with neither a parent nor a scene has no siblings to be counted among, so it
        // reports 0.
        if (scene == nullptr) return 0;
        auto it = std::find(scene->roots_.begin(), scene->roots_.end(), owner_);
        return static_cast<int>(it - scene->roots_.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& list = parent_->children_;
    const auto at = std::find(list.begin(), list.end(), this);
    const int from = static_cast<int>(at - list.begin());
    list.erase(at);
    // Clamped after the erase, when the list is one shorter. With four children the largest index
    // is 3, so the 4 that SetAsLastSibling passes also lands at the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (index != from) parent_->MarkHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(parent_->childCount());
}

// A transform counts as a child of itself; SetParent relies on that to refuse making an object its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return t;
}

void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        // Must run while parent_ is still set: once the link is cut, the old ancestors can't be
        // reached to be told.
        parent_->MarkHierarchyChanged();
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    } else if (Scene* scene = owner_->scene()) {
        auto& roots = scene->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent != nullptr && newParent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose is read before detaching, because afterwards the same local values would be
    // combined with a different parent chain.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    DetachFromParent();
    parent_ = newParent;
    Runtime& rt = Runtime::Current();
    if (newParent != nullptr) {
        newParent->children_.push_back(this);
        Scene* target = newParent->gameObject().scene();
        if (target != nullptr && target != owner_->scene()) rt.MoveToScene(*owner_, *target);
    } else if (Scene* scene = owner_->scene()) {
        scene->roots_.push_back(owner_);
    }

    if (worldPositionStays) {
        if (newParent != nullptr) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            localRotation_ = glm::inverse(newParent->rotation()) * worldRot;
            // Scale is divided out per axis: a world scale of 2 under a parent scale of 4 becomes
            // a local 0.5. An axis the parent flattens to 0 gets 0 rather than a division by zero.
            const Vector3 ps = newParent->lossyScale();
            localScale_ =
                Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values were left alone, since the world matrix now depends on
    // another parent.
    MarkDirty();
    MarkHierarchyChanged();
    owner_->RefreshActive();
}

// Goes down the whole subtree even through transforms that are already dirty, because each
// descendant's version must rise on every change, not just on the first since the last read.
void Transform::MarkDirty() {
    ++version_;
    dirty_ = true;
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::MarkHierarchyChanged() {
    // One counter serves all transforms, and the whole chain up to the root receives the same
    // fresh number.
    static std::uint64_t last = 0;
    const std::uint64_t next = ++last;
    for (Transform* t = this; t != nullptr; t = t->parent_)
        t->hierarchyVersion_ = next;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Read right to left: a point is scaled, then rotated, then moved, and last carried
        // through the parent's matrix, which refreshes itself first if it is stale.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) *
                        glm::mat4_cast(localRotation_) * glm::scale(Matrix4(1.0f), localScale_);
        world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

// Multiplies the rotations up the chain instead of extracting one from the matrix, where scale is
// mixed in.
Quaternion Transform::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

// A plain per-axis product that ignores rotation, so the skew from a rotated child under an
// unevenly scaled parent is not represented.
Vector3 Transform::lossyScale() const {
    if (parent_ == nullptr) return localScale_;
    return parent_->lossyScale() * localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // A point at the transform's own position gives no direction to face, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

}  // namespace kestra::engine
