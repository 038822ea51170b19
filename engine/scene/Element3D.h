#pragma once

#include "Bounds3D.h"
#include "Matrix4.h"
#include "Pose.h"

#include <optional>

// Something placed in the scene: a pose (position, orientation, one uniform
// scale) and the geometry it stands for. Axes, the view axis and the senses of
// the turns are those written down in Quaternion.h.
class Element3D {
public:
    virtual ~Element3D() = default;

    // The element's own vector and quaternion: setting a component moves or
    // turns the element in place.
    Vector3D& Position() { return pose_.position; }
    const Vector3D& Position() const { return pose_.position; }
    Quaternion& Orientation() { return pose_.orientation; }
    const Quaternion& Orientation() const { return pose_.orientation; }
    void SetOrientation(const Quaternion& q) { pose_.orientation = q; }

    double Scale() const { return pose_.scale; }
    void SetScale(double s) { pose_.scale = s; }

    // The position, orientation and scale together.
    const Pose& pose() const { return pose_; }
    void setPose(const Pose& pose) { pose_ = pose; }

    bool RenderBackFaces() const { return renderBackFaces_; }
    void SetRenderBackFaces(bool on) { renderBackFaces_ = on; }

    // The stored bounds: whatever was last set, none at first.
    const std::optional<Bounds3D>& Bounds() const { return bounds_; }
    void SetBounds(const std::optional<Bounds3D>& b) { bounds_ = b; }

    // The bounding sphere of the element's geometry in world coordinates (after
    // its position, orientation and scale), or none when it holds no geometry or
    // its pose is not finite.
    std::optional<Bounds3D> ComputeBounds() const;

    // Moves along the element's own view axis (+Z); a negative distance moves back.
    void MoveForward(double distance);
    // Tips the nose down by `radians` (a turn about the element's own X axis);
    // a negative angle tips it up.
    void Pitch(double radians);
    // Turns left by `radians` (about the element's own Y axis).
    void Yaw(double radians);

    // The matrix taking the element's own coordinates to the world's:
    // translate * rotate * scale.
    Matrix4 worldMatrix() const;

    // The bounding sphere of the geometry in the element's own coordinates.
    virtual std::optional<Bounds3D> localBounds() const = 0;

private:
    Pose pose_;
    bool renderBackFaces_ = false;
    std::optional<Bounds3D> bounds_;
};
