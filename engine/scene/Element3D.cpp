/*
 * Moves, turns and bounds an element from its pose: turns multiply on the right so they act about
 * the element's own axes, and both the world bounds and the world matrix apply scale, then
 * rotation, then translation.
 */
#include "Element3D.h"

#include <cmath>

std::optional<Bounds3D> Element3D::ComputeBounds() const
{
    const std::optional<Bounds3D> local = localBounds();
    if (!local)
        return std::nullopt;
    Bounds3D world;
    world.Center = pose_.position + pose_.orientation.rotate(local->Center * pose_.scale);
    // fabs keeps a negative, mirroring scale from giving a negative radius.
    world.Radius = local->Radius * std::fabs(pose_.scale);
    if (!world.Center.isFinite() || !std::isfinite(world.Radius))
        return std::nullopt;
    return world;
}

void Element3D::MoveForward(double distance)
{
    // The element's own +Z in world coordinates, of unit length since rotate normalises the
    // quaternion.
    const Vector3D forward = pose_.orientation.rotate({0.0, 0.0, 1.0});
    pose_.position.X += forward.X * distance;
    pose_.position.Y += forward.Y * distance;
    pose_.position.Z += forward.Z * distance;
}

void Element3D::Pitch(double radians)
{
    Quaternion turn;
    turn.SetRotateAboutAxis(1.0, 0.0, 0.0, radians);
    pose_.orientation = pose_.orientation.Times(turn);
}

void Element3D::Yaw(double radians)
{
    Quaternion turn;
    turn.SetRotateAboutAxis(0.0, 1.0, 0.0, radians);
    pose_.orientation = pose_.orientation.Times(turn);
}

Matrix4 Element3D::worldMatrix() const
{
    Matrix4 m = Matrix4::rotation(pose_.orientation);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m(row, c) *= pose_.scale;
    m(0, 3) = pose_.position.X;
    m(1, 3) = pose_.position.Y;
    m(2, 3) = pose_.position.Z;
    return m;
}
