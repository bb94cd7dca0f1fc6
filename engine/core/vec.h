#pragma once
// Integer and real 3D vectors, position text "(x,y,z)" and position hashes.
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

template <class T>
struct Vec3 {
  T x{}, y{}, z{};

  constexpr Vec3() = default;
  constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  template <class U>
  constexpr explicit Vec3(const Vec3<U>& o) : x(T(o.x)), y(T(o.y)), z(T(o.z)) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {T(x + o.x), T(y + o.y), T(z + o.z)}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {T(x - o.x), T(y - o.y), T(z - o.z)}; }
  constexpr Vec3 operator-() const { return {T(-x), T(-y), T(-z)}; }
  constexpr Vec3 operator*(T s) const { return {T(x * s), T(y * s), T(z * s)}; }
  constexpr Vec3 operator/(T s) const { return {T(x / s), T(y / s), T(z / s)}; }
  constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3& o) const = default;
  constexpr auto operator<=>(const Vec3& o) const = default;

  double length() const { return std::sqrt(double(x) * x + double(y) * y + double(z) * z); }
  double distance(const Vec3& o) const { return (*this - o).length(); }
  constexpr T dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
};

using Pos = Vec3<int32_t>;  // a node or map-block position
using Vec3d = Vec3<double>; // a real position, in nodes

inline Vec3d to_real(const Pos& p) { return {double(p.x), double(p.y), double(p.z)}; }
// The whole number nearest a node coordinate, held to the range of a
// position: a real far outside the world (or not a number) must not turn
// into an arbitrary cell.
inline int32_t node_coordinate(double c) {
  const double r = std::floor(c + 0.5);
  if (!(r > double(INT32_MIN))) return INT32_MIN; // not a number too
  if (r >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(r);
}
// The node that contains a real position (node centres sit on whole numbers).
inline Pos round_to_node(const Vec3d& v) { return {node_coordinate(v.x), node_coordinate(v.y), node_coordinate(v.z)}; }
Vec3d normalize(const Vec3d& v);

// "(x,y,z)"; reals are printed in their shortest exact text.
std::string pos_to_string(const Pos& p);
std::string pos_to_string(const Vec3d& v);
// Accepts "(x,y,z)", "x,y,z" and blanks around the numbers.
std::optional<Pos> parse_pos(std::string_view text);
// As parse_pos, with real numbers; also accepts "x y z" (numbers apart by blanks).
std::optional<Vec3d> parse_vec(std::string_view text);

// A 48-bit position hash: 16 bits per axis after an offset of 0x8000, so
// every position within the world limits maps to a distinct key.
int64_t hash_pos(const Pos& p);
Pos unhash_pos(int64_t h);

struct PosHasher {
  size_t operator()(const Pos& p) const noexcept { return std::hash<int64_t>{}(hash_pos(p)); }
};

} // namespace vk
