// Position, rotation and scale of a scene object, local to its parent, with world conversions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }

    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one. An object
    /// whose activity changes by the move gets the hooks SetActive would give it. Moving an object
    /// under itself or one of its descendants is refused (logged; an assertion in debug builds).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        MarkDirty();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        MarkDirty();
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * kForward; }
    Vector3 up() const { return rotation() * kUp; }
    Vector3 right() const { return rotation() * kRight; }

    /// Grows whenever the world pose or scale may have changed since it was last read (a move of this
    /// transform or of a parent, a new parent): equal counts mean the world pose read then still holds.
    uint32_t changeCount() const { return changes_; }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldTarget, const Vector3& up = kUp);
    /// Depth-first search of the descendants by object name.
    Transform* Find(const std::string& name) const;

private:
    friend class GameObject;
    friend class World;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};

    // The world pose is cached and worked out again only after a change up the hierarchy: the
    // physics, the renderer and the game read it far more often than anything moves.
    void MarkDirty();  // this transform and every descendant
    void Refresh() const;
    mutable Matrix4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 lossyScale_{1};
    mutable Matrix4 worldInverse_{1};  // the inverse of world_, once asked for since it changed
    mutable bool dirty_ = true;        // a dirty transform's descendants are all dirty too
    mutable bool inverseKnown_ = false;
    uint32_t changes_ = 0;       // counts the turns from clean to dirty
};

}  // namespace platform
