#pragma once
// SVG path data ("M 0 0 C 1 2 3 4 5 6 Z") to and from the host's point lists.
//
// Reading understands every command in both cases: moves, lines (also horizontal and vertical),
// cubic and quadratic curves with their smooth forms, elliptical arcs and close. Quadratic curves and
// arcs become cubic segments (an arc at most a quarter turn per segment). Each subpath becomes one
// point list: a point's left handle is its incoming control point, its right handle the outgoing one;
// a closed subpath whose last point returns onto its first is joined there. A point whose two handles
// leave it in opposite directions is smooth, every other one a corner. Coordinates stay in the
// file's user space; the caller maps them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Geometry.h"

namespace hostsim {

struct SvgSubpath {
  std::vector<PathPointData> points;
  bool closed = false;
};

// The subpaths of `d`, or nothing with `error` set when the data is malformed.
std::optional<std::vector<SvgSubpath>> ParseSvgPathData(std::string_view d, std::string& error);

// Path data of one subpath with every point mapped by `m`: straight segments as L, curved ones as C,
// "Z" at the end of a closed one. Empty for a list without points.
std::string SvgPathData(const std::vector<PathPointData>& points, bool closed, const Affine& m);

// The number list of a points attribute or a transform ("10,20 30-40"), or nothing when malformed.
std::optional<std::vector<double>> ParseSvgNumberList(std::string_view s);

// Sets each point's type from its handles, as the reader does.
void ClassifyPoints(std::vector<PathPointData>& points);

}  // namespace hostsim
