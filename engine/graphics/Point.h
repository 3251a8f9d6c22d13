#pragma once

#include <cmath>

namespace Tavrin::Primitive {

// A point or vector of two floats in pixels. The operations make new points; none changes the
// point itself. Lengths are taken in single precision, as the steps that use them expect.
struct TvPoint {
    float x = 0.0f;
    float y = 0.0f;

    TvPoint operator-() const { return {-x, -y}; }
    TvPoint operator*(float scale) const { return {x * scale, y * scale}; }
    TvPoint operator+(const TvPoint& other) const { return {x + other.x, y + other.y}; }
    float length() const { return std::sqrt(x * x + y * y); }
    // The unit vector of the same direction; (0, 0) for the zero vector.
    TvPoint normalize() const {
        const float l = length();
        return l == 0.0f ? TvPoint{} : TvPoint{x / l, y / l};
    }
    bool operator==(const TvPoint&) const = default;
};

} // namespace Tavrin::Primitive
