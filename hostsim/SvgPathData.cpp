/*
 * Turns the text of an SVG path into subpaths of anchors with handles, and such points back into
 * text. The parser loop reads commands and numbers through Scanner and hands absolute points to
 * Builder, which grows the current subpath; quadratic curves and arcs are converted to cubics on
 * the way. Once all text is read, the points are classified as smooth or corner. The same Scanner
 * reads plain number lists. Bad input yields no result at all, not a partial one.
 */
#include "SvgPathData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace hostsim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads numbers and flags the way SVG writes them: "1.5.5" is 1.5 and .5, "10-5" is 10 and -5.
class Scanner {
 public:
  // Only a view is kept, so the text must outlive the scanner.
  explicit Scanner(std::string_view s) : s_(s) {}

  void SkipSeparators() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    // At most one comma is passed over, so "1,,2" stops at the second one and is refused by the
    // callers.
    if (pos_ < s_.size() && s_[pos_] == ',') ++pos_;
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  // Does not check for the end; the caller must have tested AtEnd first.
  char Take() { return s_[pos_++]; }
  std::size_t Pos() const { return pos_; }
  bool AtNumber() const {
    const char c = Peek();
    return IsDigit(c) || c == '.' || c == '-' || c == '+';
  }

  // First finds how far the number reaches, then converts exactly that stretch. The position moves
  // past the number only on success, so an error message points at where it begins. A lone "." or
  // sign has no digits and is refused.
  std::optional<double> Number() {
    SkipBlanks();
    std::size_t i = pos_;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < s_.size() && IsDigit(s_[i])) ++i;
    bool any = i > digitsFrom;
    if (i < s_.size() && s_[i] == '.') {
      ++i;
      const std::size_t f = i;
      while (i < s_.size() && IsDigit(s_[i])) ++i;
      any = any || i > f;
    }
    if (!any) return std::nullopt;
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      const std::size_t e = j;
      while (j < s_.size() && IsDigit(s_[j])) ++j;
      if (j > e) i = j;  // "2em" is 2 followed by a unit
    }
    std::string_view text = s_.substr(pos_, i - pos_);
    // std::from_chars accepts a leading minus but not a plus.
    if (text[0] == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A value out of range, such as 1e999, is refused here, so infinities never reach the
    // geometry.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    pos_ = i;
    return v;
  }

  // Takes a single character, because arc flags may be written without a gap: in "01" the first
  // flag is 0 and the second 1, where Number would read one value.
  std::optional<bool> Flag() {
    SkipBlanks();
    const char c = Peek();
    if (c != '0' && c != '1') return std::nullopt;
    ++pos_;
    return c == '1';
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

constexpr double kJoinTolerance = 1e-9;  // relative: a closing point this close to the start is the start

bool SamePlace(Pt a, Pt b) {
  // The tolerance grows with the coordinates but not below 1: around 1000 it is 1e-6, and near the
  // origin 1e-9.
  const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y)});
  return std::abs(a.x - b.x) <= kJoinTolerance * scale && std::abs(a.y - b.y) <= kJoinTolerance * scale;
}

// While open_ is set, the last subpath takes the segments and has at least the point of its move,
// so back() is valid on it. After a close, start_ and current_ both hold the place where a
// following segment begins.
class Builder {
 public:
  std::vector<SvgSubpath> subpaths;

  bool Started() const { return open_; }
  Pt Current() const { return current_; }

  void MoveTo(Pt p) {
    Finish();
    subpaths.push_back({{CornerPoint(p.x, p.y)}, false});
    open_ = true;
    start_ = current_ = p;
  }
  // A drawing command right after a close starts a new subpath at the closed one's start.
  void Resume() {
    if (!open_) MoveTo(start_);
  }
  void LineTo(Pt p) {
    Resume();
    subpaths.back().points.push_back(CornerPoint(p.x, p.y));
    current_ = p;
  }
  void CurveTo(Pt c1, Pt c2, Pt p) {
    // Must come first: after a close, back() would still be the finished subpath, and its last
    // handle would be overwritten. The first control point belongs to the previous point, the
    // second to the new one, whose right handle stays on its anchor until another curve leaves it.
    Resume();
    subpaths.back().points.back().right = c1;
    subpaths.back().points.push_back({p, c2, p, kCornerPoint, 0});
    current_ = p;
  }
  void Close() {
    if (!open_) return;
    auto& sp = subpaths.back();
    auto& pts = sp.points;
    // Drops end points that repeat the start, handing the incoming handle to the first point. A
    // triangle drawn as four points with the last on the first ends up with three. At least one
    // point is kept.
    while (pts.size() > 1 && SamePlace(pts.back().anchor, pts.front().anchor)) {
      // A straight return keeps the start's handle on its anchor, not on a point next to it.
      const PathPointData& last = pts.back();
      pts.front().left = last.left == last.anchor ? pts.front().anchor : last.left;
      pts.pop_back();
    }
    sp.closed = true;
    open_ = false;
    current_ = start_;
  }
  void Finish() { open_ = false; }

 private:
  bool open_ = false;
  Pt start_, current_;
};

Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt Reflect(Pt control, Pt about) { return {2 * about.x - control.x, 2 * about.y - control.y}; }
Pt Lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// An elliptical arc from the current point to p, as cubic segments of at most a quarter turn each.
void ArcTo(Builder& b, double rx, double ry, double phiDegrees, bool large, bool sweep, Pt p) {
  const Pt p0 = b.Current();
  if (SamePlace(p0, p)) return;  // an arc onto its own start draws nothing
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) return b.LineTo(p);
  const double phi = phiDegrees * std::numbers::pi / 180;
  const double cs = std::cos(phi), sn = std::sin(phi);
  // Works in a frame centred on the middle of the chord and turned so that the ellipse's axes lie
  // along x and y.
  const double dx2 = (p0.x - p.x) / 2, dy2 = (p0.y - p.y) / 2;
  const double x1 = cs * dx2 + sn * dy2, y1 = -sn * dx2 + cs * dy2;
  // Above 1 the chord is too long for the radii. From (0, 0) to (4, 0) with both radii 1, lambda
  // is 4, so the radii double and the arc becomes a half circle.
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {  // radii too small to reach: scale them up just enough
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Written as a negation so that NaN also takes this way out. The straight line still brings the
  // path to p.
  if (!(den > 0) || !std::isfinite(num)) return b.LineTo(p);
  // Two ellipses of this size pass through both ends, and the flags choose between their centres.
  // After scaling, num can fall just below zero by rounding, which max keeps out of the square
  // root.
  const double coef = (large == sweep ? -1 : 1) * std::sqrt(std::max(0.0, num / den));
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = cs * cxp - sn * cyp + (p0.x + p.x) / 2, cy = sn * cxp + cs * cyp + (p0.y + p.y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
  const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry, vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
  const double theta = angle(1, 0, ux, uy);
  double delta = angle(ux, uy, vx, vy);
  // atan2 gives at most half a turn either way, so the sign is brought in line with the sweep: a
  // quarter turn forward with sweep off becomes three quarters backward.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!std::isfinite(theta) || !std::isfinite(delta)) return b.LineTo(p);

  auto at = [&](double t) {
    return Pt{cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn, cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs};
  };
  auto tangent = [&](double t) {
    return Pt{-rx * std::sin(t) * cs - ry * std::cos(t) * sn, -rx * std::sin(t) * sn + ry * std::cos(t) * cs};
  };
  // A half turn gives 2 segments and 100 degrees also 2. The small subtraction stops a rounding
  // error from adding a segment to an exact multiple of a quarter turn.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / n;
  const double alpha = 4.0 / 3.0 * std::tan(step / 4);  // handle length of a cubic that fits the arc
  for (int k = 0; k < n; ++k) {
    const double t1 = theta + k * step, t2 = theta + (k + 1) * step;
    // The last segment ends on p itself, so rounding does not carry over into the rest of the
    // path.
    const Pt e1 = at(t1), e2 = k + 1 == n ? p : at(t2);
    const Pt d1 = tangent(t1), d2 = tangent(t2);
    // For a backward arc alpha is negative, which turns the handles the right way round. For a
    // quarter turn it is about 0.5523.
    b.CurveTo({e1.x + alpha * d1.x, e1.y + alpha * d1.y}, {e2.x - alpha * d2.x, e2.y - alpha * d2.y}, e2);
  }
}

}  // namespace

void ClassifyPoints(std::vector<PathPointData>& points) {
  for (PathPointData& p : points) {
    const double ux = p.left.x - p.anchor.x, uy = p.left.y - p.anchor.y;
    const double vx = p.right.x - p.anchor.x, vy = p.right.y - p.anchor.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // Smooth means both handles exist, point away from each other and lie on one line within about
    // a millionth of a radian; their lengths may differ. Offsets (-3, 0) and (5, 0) have dot
    // product -15 and cross product 0, so they pass.
    const bool opposite = lu > 0 && lv > 0 && ux * vx + uy * vy < 0 && std::abs(ux * vy - uy * vx) <= 1e-6 * lu * lv;
    p.pointType = opposite ? kSmoothPoint : kCornerPoint;
  }
}

std::optional<std::vector<SvgSubpath>> ParseSvgPathData(std::string_view d, std::string& error) {
  Scanner s(d);
  Builder b;
  char command = 0;
  Pt lastCubic, lastQuad;  // the previous segment's control point for S and T
  char previous = 0;
  auto fail = [&](const char* what) -> std::optional<std::vector<SvgSubpath>> {
    error = std::string(what) + " at character " + std::to_string(s.Pos() + 1) + " of the path data";
    return std::nullopt;
  };

  s.SkipBlanks();
  // Each turn reads one command with one set of numbers. Blank text never enters the loop and
  // gives an empty list, not an error.
  while (!s.AtEnd()) {
    if (!s.AtNumber()) {
      command = s.Take();
      if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(command) == std::string_view::npos) return fail("unknown command");
    } else if (command == 0 || command == 'Z' || command == 'z') {
      return fail("numbers without a command");
    }
    // After a close the builder is not started but has subpaths, so a drawing command is allowed
    // there.
    if (!b.Started() && b.subpaths.empty() && command != 'M' && command != 'm') return fail("path data must start with a move");

    const bool rel = command >= 'a' && command <= 'z';
    // Taken once per segment, so all points of a relative curve count from where the segment
    // starts, not from each other.
    const Pt origin = rel ? b.Current() : Pt{};
    auto point = [&]() -> std::optional<Pt> {
      auto x = s.Number();
      if (!x) return std::nullopt;
      s.SkipSeparators();
      auto y = s.Number();
      if (!y) return std::nullopt;
      s.SkipSeparators();
      return Add(origin, {*x, *y});
    };
    auto number = [&]() -> std::optional<double> {
      auto v = s.Number();
      if (v) s.SkipSeparators();
      return v;
    };

    const char upper = static_cast<char>(rel ? command - 'a' + 'A' : command);
    switch (upper) {
      case 'Z':
        b.Close();
        break;
      case 'M': {
        auto p = point();
        if (!p) return fail("bad move");
        b.MoveTo(*p);
        command = rel ? 'l' : 'L';  // further pairs are lines
        break;
      }
      case 'L': {
        auto p = point();
        if (!p) return fail("bad line");
        b.LineTo(*p);
        break;
      }
      case 'H': {
        auto x = number();
        if (!x) return fail("bad horizontal line");
        b.LineTo({(rel ? b.Current().x : 0) + *x, b.Current().y});
        break;
      }
      case 'V': {
        auto y = number();
        if (!y) return fail("bad vertical line");
        b.LineTo({b.Current().x, (rel ? b.Current().y : 0) + *y});
        break;
      }
      case 'C': {
        // Read strictly left to right; once one point fails the later ones stay empty, so testing
        // the last is enough.
        auto c1 = point(), c2 = c1 ? point() : std::nullopt, p = c2 ? point() : std::nullopt;
        if (!p) return fail("bad curve");
        b.CurveTo(*c1, *c2, *p);
        lastCubic = *c2;
        break;
      }
      case 'S': {
        const Pt from = b.Current();
        // Only a directly preceding C or S supplies a control point to mirror; otherwise the
        // handle stays on the current point.
        const Pt c1 = previous == 'C' || previous == 'S' ? Reflect(lastCubic, from) : from;
        auto c2 = point(), p = c2 ? point() : std::nullopt;
        if (!p) return fail("bad smooth curve");
        b.CurveTo(c1, *c2, *p);
        lastCubic = *c2;
        break;
      }
      case 'Q':
      case 'T': {
        const Pt from = b.Current();
        std::optional<Pt> q;
        if (upper == 'Q') {
          q = point();
        } else {
          // The mirrored point is stored again below, so a chain of T commands keeps mirroring:
          // control (5, 10) and end (10, 0) give (15, -10) next.
          q = previous == 'Q' || previous == 'T' ? Reflect(lastQuad, from) : from;
        }
        auto p = q ? point() : std::nullopt;
        if (!p) return fail(upper == 'Q' ? "bad quadratic curve" : "bad smooth quadratic curve");
        // The cubic's handles lie two thirds of the way from each end to the quadratic control
        // point. From (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
        b.CurveTo(Lerp(from, *q, 2.0 / 3), Lerp(*p, *q, 2.0 / 3), *p);
        lastQuad = *q;
        break;
      }
      case 'A': {
        auto rx = number(), ry = rx ? number() : std::nullopt, phi = ry ? number() : std::nullopt;
        std::optional<bool> large, sweep;
        if (phi) {
          large = s.Flag();
          s.SkipSeparators();
        }
        if (large) {
          sweep = s.Flag();
          s.SkipSeparators();
        }
        auto p = sweep ? point() : std::nullopt;
        if (!p) return fail("bad arc");
        // Done before the arc, so that even an arc that draws nothing opens a new subpath after a
        // close.
        b.Resume();
        ArcTo(b, *rx, *ry, *phi, *large, *sweep, *p);
        break;
      }
      default:
        break;
    }
    previous = upper;
    s.SkipBlanks();
  }
  // Waits until the end because a later curve may still set a point's right handle, and a close
  // the first point's left one.
  for (auto& sp : b.subpaths) ClassifyPoints(sp.points);
  return std::move(b.subpaths);
}

std::optional<std::vector<double>> ParseSvgNumberList(std::string_view text) {
  Scanner s(text);
  std::vector<double> out;
  s.SkipBlanks();
  while (!s.AtEnd()) {
    auto v = s.Number();
    // One bad entry refuses the whole list: "5px" reads 5 and then fails at the "p". Blank text
    // gives an empty list.
    if (!v) return std::nullopt;
    out.push_back(*v);
    s.SkipSeparators();
  }
  return out;
}

std::string SvgPathData(const std::vector<PathPointData>& points, bool closed, const Affine& m) {
  if (points.empty()) return {};
  auto p = [&](Pt q) {
    const Pt r = m(q);
    return FormatNumber(r.x) + " " + FormatNumber(r.y);
  };
  // A segment is a line only when both its handles lie exactly on their anchors; this is tested
  // before the transform.
  auto straight = [](const PathPointData& a, const PathPointData& b) { return a.right == a.anchor && b.left == b.anchor; };
  std::string out = "M " + p(points[0].anchor);
  auto segment = [&](const PathPointData& a, const PathPointData& b) {
    if (straight(a, b))
      out += " L " + p(b.anchor);
    else
      out += " C " + p(a.right) + " " + p(b.left) + " " + p(b.anchor);
  };
  for (std::size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i]);
  if (closed) {
    // A straight way back is left to Z. A curved one has to be written out, ending on the start
    // point again, and Close folds that repeated point away when the text is read back.
    if (points.size() > 1 && !straight(points.back(), points.front())) segment(points.back(), points.front());
    out += " Z";
  }
  return out;
}

}  // namespace hostsim
