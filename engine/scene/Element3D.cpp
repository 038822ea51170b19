#include "Element3D.h"

#include <cmath>

std::optional<Bounds3D> Element3D::ComputeBounds(int /*type*/) const
{
    const std::optional<Bounds3D> local = localBounds();
    if (!local)
        return std::nullopt;
    Bounds3D world;
    world.Center = position_ + orientation_.rotate(local->Center * scale_);
    world.Radius = local->Radius * std::fabs(scale_);
    if (!world.Center.isFinite() || !std::isfinite(world.Radius))
        return std::nullopt;
    return world;
}

void Element3D::MoveForward(double distance)
{
    const Vector3D forward = orientation_.rotate({0.0, 0.0, 1.0});
    position_.X += forward.X * distance;
    position_.Y += forward.Y * distance;
    position_.Z += forward.Z * distance;
}

void Element3D::Pitch(double radians)
{
    Quaternion turn;
    turn.SetRotateAboutAxis(1.0, 0.0, 0.0, radians);
    orientation_ = orientation_.Times(turn);
}

void Element3D::Yaw(double radians)
{
    Quaternion turn;
    turn.SetRotateAboutAxis(0.0, 1.0, 0.0, radians);
    orientation_ = orientation_.Times(turn);
}

Matrix4 Element3D::worldMatrix() const
{
    Matrix4 m = Matrix4::rotation(orientation_);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m(row, c) *= scale_;
    m(0, 3) = position_.X;
    m(1, 3) = position_.Y;
    m(2, 3) = position_.Z;
    return m;
}
