// Position, rotation, scale and the parent/child hierarchy of a scene object.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace kestra::engine {

class GameObject;

// Local values are the truth; the world matrix is derived and cached behind a dirty flag.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as a designer dragging an object under another expects.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or by a path of names like "Panel/Button/Text"; null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    Transform* root();

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    // Bumped on every change of this transform or an ancestor; lets readers cache derived data.
    unsigned version() const { return version_; }
    // Changes on this transform and every ancestor whenever this object's branch changes shape:
    // an object or component comes or goes, an object moves to another parent or to another
    // place among its siblings. Every change takes a number never used before, so a cache of
    // what lies below an object (the interface keeps its elements' components so) is current
    // exactly while the number it was made at still stands.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void MarkHierarchyChanged();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_{1.0f};
    mutable bool dirty_ = true;
    unsigned version_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace kestra::engine
