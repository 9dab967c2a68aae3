// Transform hierarchy math.
#include "platform/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

// Keeps a tree of poses in which the local position, rotation and scale are stored and the world
// pose is derived from them on demand. A local setter or a new parent marks the transform and its
// descendants dirty through MarkDirty, and a later world read goes through Refresh, which brings
// the ancestors up to date before combining. World setters convert their argument into the
// parent's space and then use the local setters, so there is one path for writes.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent && parent->owner_.IsInSubtreeOf(owner_)) {
        // A cycle would make every walk up or down the hierarchy endless.
        Log::Error("\"" + owner_.name + "\" cannot be moved under \"" + parent->owner_.name +
                   "\", which is itself or one of its descendants; the hierarchy is left as it was.");
        assert(false && "a transform cannot be parented under itself or one of its descendants");
        return;
    }
    owner_.ChangeActivity([&] {
        // The world pose has to be read before the relinking below, because these getters work
        // through parent_.
        const Vector3 wp = position();
        const Quaternion wr = rotation();
        const Vector3 ws = lossyScale();
        if (parent_) {
            auto& c = parent_->children_;
            c.erase(std::remove(c.begin(), c.end(), this), c.end());
        }
        parent_ = parent;
        // The transform joins as the last child, so it loses its former place among siblings even
        // when the parent is the same.
        if (parent_) parent_->children_.push_back(this);
        MarkDirty();
        if (worldPositionStays) {
            SetPosition(wp);
            SetRotation(wr);
            const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
            // World scale is the per-axis product up the chain, so division undoes it: world 6
            // under a parent of 2 gives local 3. A zero parent axis cannot be divided by, and the
            // world figure is stored as it is.
            SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                  ps.z != 0 ? ws.z / ps.z : ws.z));
        }
    });
}

Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Euler(d)); }

void Transform::MarkDirty() {
    if (dirty_) return;  // counted when it turned dirty, and not read clean since
    dirty_ = true;
    ++changes_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    const Matrix4 m = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4(1), localScale_);
    if (parent_) {
        // The parent is made clean first, so a refreshed transform has no dirty ancestor.
        // MarkDirty relies on this when it stops at a transform that is already dirty.
        parent_->Refresh();
        world_ = parent_->world_ * m;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        world_ = m;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
    // Only the flag is dropped here; the inverse is worked out when worldToLocalMatrix next needs
    // it.
    inverseKnown_ = false;
}

Matrix4 Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    // Placing a child in world space asks for its parent's inverse, which rarely moves meanwhile.
    Refresh();
    if (!inverseKnown_) {
        worldInverse_ = glm::inverse(world_);
        inverseKnown_ = true;
    }
    return worldInverse_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return lossyScale_;
}

Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    // World rotation is parent times local, so the parent's inverse must stand on the left to
    // leave the local part.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion q = Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    SetRotation(LookRotation(target - position(), up));
}

Transform* Transform::Find(const std::string& name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child. The starting transform itself is not tested.
    for (Transform* c : children_) {
        if (c->owner_.name == name) return c;
        if (Transform* f = c->Find(name)) return f;
    }
    return nullptr;
}

}  // namespace platform
