/*
 * Turns SVG text into page items of a host document. ReadSvg hands over to Reader::Run, which
 * parses the XML, loads the style sheet and gradients, fixes the page size and the map from user
 * units to host points, then walks the elements recursively. An element starts from its parent's
 * Style and map, applies its own declarations and transform, and has its geometry converted to
 * mapped point lists. The style sheet, gradient index and viewport must be ready before the first
 * style is applied, since paints and percentages depend on them. The first failure stays in error_
 * and ends the walk; results wait in layers_ until Commit.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "Document.h"
#include "Svg.h"
#include "SvgPathData.h"
#include "SvgStyleSheet.h"
#include "TextUtil.h"

namespace hostsim {

namespace {

// Element and Children call each other once per group level, so this also bounds the use of the
// call stack.
constexpr int kMaxDepth = 200;  // deeper nesting of groups is no drawing anyone made by hand or tool
// The simulated canvas: coordinates beyond this many points (about 35 m) are a broken file, and would
// overflow the module's fixed-point geometry further on.
constexpr double kCanvasLimit = 100000;
// An inch is 96 CSS pixels and 25.4 mm, so this is about 3.78.
constexpr double kPxPerMM = 96 / 25.4;
const ColorValue kUnknownPaint = ColorValue::RGB(128, 128, 128);  // a paint server we cannot resolve

std::string Trim(std::string_view s) { return plat::TrimBlanks(s); }

// A number with an optional unit; `unit` gets the unit text in lower case.
std::optional<double> NumberWithUnit(std::string_view s, std::string& unit) {
  // `num` below is a view into this copy, so the copy has to outlive the from_chars call.
  const std::string t = Trim(s);
  auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  std::size_t i = 0;
  // The scan is loose about dots: "1.2.3" is taken whole here, and the check that from_chars
  // consumed everything rejects it later.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (digit(i) || (i < t.size() && t[i] == '.')) ++i;
  // In "2em" no digit follows the e, so the number stays "2" and the unit is "em"; in "2e3" the
  // exponent is taken and the value is 2000.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {  // an exponent, unless it is the start of "em" or "ex"
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  std::string_view num(t.data(), i);
  // from_chars accepts a leading minus but not a plus.
  if (!num.empty() && num[0] == '+') num.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
  // A text without digits, one only partly consumed and one that overflows, such as "1e999", all
  // end here, and `unit` is then left as the caller passed it.
  if (num.empty() || ec != std::errc() || end != num.data() + num.size() || !std::isfinite(v)) return std::nullopt;
  unit = plat::ToLowerAscii(Trim(std::string_view(t).substr(i)));
  return v;
}

// CSS pixels per unit; nothing for an unknown unit. Percentages are the caller's.
std::optional<double> PxPerUnit(const std::string& unit) {
  if (unit.empty() || unit == "px") return 1.0;
  if (unit == "mm") return kPxPerMM;
  if (unit == "cm") return 10 * kPxPerMM;
  // A q is a quarter of a millimetre.
  if (unit == "q") return kPxPerMM / 4;
  if (unit == "in") return 96.0;
  // There are 72 points to the inch, so 12pt is 16 pixels.
  if (unit == "pt") return 96.0 / 72;
  if (unit == "pc") return 16.0;
  if (unit == "em") return 16.0;  // the default font size: there are no fonts here
  if (unit == "ex") return 8.0;
  return std::nullopt;
}

// A length in user units; a percentage is of `percentBase`.
std::optional<double> Length(std::string_view s, double percentBase) {
  // The percent sign has to be handled before PxPerUnit, which knows no such unit. With a base of
  // 200, "50%" gives 100.
  std::string unit;
  const auto v = NumberWithUnit(s, unit);
  if (!v) return std::nullopt;
  if (unit == "%") return *v / 100 * percentBase;
  const auto f = PxPerUnit(unit);
  if (!f) return std::nullopt;
  return *v * *f;
}

// --- colours --------------------------------------------------------------------------------------

struct NamedColour {
  const char* name;
  uint8_t r, g, b;
};

// ParseColour compares these with lower-cased input, so a name added here must be in lower case or
// it will not match.
constexpr NamedColour kNamedColours[] = {
    {"black", 0, 0, 0},        {"white", 255, 255, 255}, {"red", 255, 0, 0},       {"lime", 0, 255, 0},
    {"green", 0, 128, 0},      {"blue", 0, 0, 255},      {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255}, {"fuchsia", 255, 0, 255}, {"silver", 192, 192, 192},
    {"gray", 128, 128, 128},   {"grey", 128, 128, 128},  {"maroon", 128, 0, 0},    {"olive", 128, 128, 0},
    {"purple", 128, 0, 128},   {"teal", 0, 128, 128},    {"navy", 0, 0, 128},      {"orange", 255, 165, 0},
    {"gold", 255, 215, 0},     {"pink", 255, 192, 203},  {"brown", 165, 42, 42},   {"violet", 238, 130, 238},
    {"indigo", 75, 0, 130},    {"darkgray", 169, 169, 169}, {"darkgrey", 169, 169, 169},
    {"lightgray", 211, 211, 211}, {"lightgrey", 211, 211, 211},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<ColorValue> ParseColour(std::string_view text) {
  const std::string s = Trim(text);
  if (s.size() > 1 && s[0] == '#') {
    const std::string_view h = std::string_view(s).substr(1);
    // Checking every digit first means HexDigit cannot return -1 in the sums below.
    for (char c : h)
      if (HexDigit(c) < 0) return std::nullopt;
    // Multiplying by 17 doubles a hex digit: f becomes 255 and 8 becomes 136, which is 0x88. A
    // fourth digit, the alpha, must be valid hex but is otherwise ignored, as are the last two of
    // eight.
    if (h.size() == 3 || h.size() == 4)
      return ColorValue::RGB(HexDigit(h[0]) * 17, HexDigit(h[1]) * 17, HexDigit(h[2]) * 17);
    if (h.size() == 6 || h.size() == 8)
      return ColorValue::RGB(HexDigit(h[0]) * 16 + HexDigit(h[1]), HexDigit(h[2]) * 16 + HexDigit(h[3]),
                             HexDigit(h[4]) * 16 + HexDigit(h[5]));
    return std::nullopt;
  }
  const std::string lower = plat::ToLowerAscii(s);
  // Both spellings share one path, as do the comma and blank forms: "rgb(255, 0, 0)" and "rgb(255
  // 0 0 / 50%)" look alike once the separators are blanks.
  if (lower.rfind("rgb(", 0) == 0 || lower.rfind("rgba(", 0) == 0) {
    const std::size_t open = lower.find('('), close = lower.rfind(')');
    if (close == std::string::npos || close < open) return std::nullopt;
    std::string inner = lower.substr(open + 1, close - open - 1);
    std::replace(inner.begin(), inner.end(), ',', ' ');
    std::replace(inner.begin(), inner.end(), '/', ' ');
    double c[3];
    std::size_t pos = 0;
    // Three components are read and whatever follows them, such as an alpha value, is not looked
    // at.
    for (double& component : c) {
      while (pos < inner.size() && inner[pos] == ' ') ++pos;
      // Blanks are already skipped, so the end equals the start only when the text has run out,
      // that is with fewer than three components.
      const std::size_t end = std::min(inner.find(' ', pos), inner.size());
      if (end == pos) return std::nullopt;
      std::string unit;
      const auto v = NumberWithUnit(std::string_view(inner).substr(pos, end - pos), unit);
      if (!v || (!unit.empty() && unit != "%")) return std::nullopt;
      // 50% becomes 127.5 and is later rounded to 128; 300 is held at 255 and -20 at 0.
      component = std::clamp(unit == "%" ? *v * 255 / 100 : *v, 0.0, 255.0);
      pos = end;
    }
    return ColorValue::RGB(std::round(c[0]), std::round(c[1]), std::round(c[2]));
  }
  for (const NamedColour& n : kNamedColours)
    if (lower == n.name) return ColorValue::RGB(n.r, n.g, n.b);
  return std::nullopt;
}

// --- styles ---------------------------------------------------------------------------------------

struct Paint {
  // `colour` counts only for the kind Colour. CurrentColour stays symbolic until HostStyle
  // resolves it, so an inherited one takes the colour of the element being drawn.
  enum Kind { None, Colour, CurrentColour } kind = None;
  ColorValue colour;
};

// The inherited properties the host can hold.
struct Style {
  // These defaults are the CSS initial values: black fill, no stroke, width 1, nonzero rule. The
  // struct is copied at each level, so a child's changes do not reach its siblings.
  Paint fill{Paint::Colour, ColorValue::RGB(0, 0, 0)};
  Paint stroke;
  double strokeWidth = 1;  // user units of the element it applies to
  bool evenodd = false;
  ColorValue colour = ColorValue::RGB(0, 0, 0);
};

class Reader;

// What one element says about its own style and display: its presentation attributes, then the
// style sheet's rules that match it, then its style attribute, each later one winning.
struct Declarations {
  // Writing a name again replaces its value, so the order of the three steps in From is what
  // decides which source wins.
  std::map<std::string, std::string> values;

  // False when the style sheet ran out of its budget.
  bool From(const pugi::xml_node& n, SvgStyleSheet& sheet) {
    static const char* const kPresentation[] = {"fill",  "stroke",  "stroke-width", "fill-rule",
                                                "color", "display", "stop-color"};
    for (const char* name : kPresentation)
      if (auto a = n.attribute(name)) values[name] = a.value();
    auto put = [this](const std::string& name, const std::string& value) { values[name] = value; };
    // The result is kept rather than returned at once, so the style attribute is still applied
    // after the sheet has given up.
    const bool ok = sheet.Apply(n, put);
    ParseDeclarations(n.attribute("style").value(), put);
    return ok;
  }
  // Null means the property was not declared here. The pointer leads into `values` and is good
  // only as long as this object lives.
  const std::string* Get(const char* name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
  bool Hidden() const {
    const std::string* d = Get("display");
    return d && plat::ToLowerAscii(Trim(*d)) == "none";
  }
};

// Finds the line by counting the newlines before the node's offset in the source text. The count
// costs a pass over the text, which is fine because it is made only for an error message. Without
// a usable offset the line stays 1.
std::string Describe(const pugi::xml_node& n, std::string_view text) {
  const std::ptrdiff_t offset = n.offset_debug();
  std::size_t line = 1;
  if (offset > 0)
    line += static_cast<std::size_t>(std::count(text.begin(), text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size())), '\n'));
  std::string d = "line " + std::to_string(line) + ": <" + std::string(LocalName(n.name()));
  if (auto id = n.attribute("id")) d += " id=\"" + std::string(id.value()) + "\"";
  return d + ">";
}

// --- transforms -----------------------------------------------------------------------------------

std::optional<Affine> ParseTransform(std::string_view s) {
  Affine total;
  std::size_t pos = 0;
  auto blankOrComma = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; };
  while (true) {
    while (pos < s.size() && blankOrComma(s[pos])) ++pos;
    if (pos >= s.size()) break;
    // Both brackets are sought from the same position, so a closing one that comes before the
    // opening one is an error.
    const std::size_t open = s.find('(', pos), close = s.find(')', pos);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::string name = Trim(s.substr(pos, open - pos));
    const auto args = ParseSvgNumberList(s.substr(open + 1, close - open - 1));
    if (!args) return std::nullopt;
    const auto& a = *args;
    // The angle is worked out before the name and argument count are checked, hence the guard for
    // an empty list.
    const double rad = a.empty() ? 0 : a[0] * std::numbers::pi / 180;
    Affine m;
    // The argument count is part of each test, so "rotate(1 2)" fails just like an unknown name,
    // and one bad entry fails the whole attribute.
    if (name == "matrix" && a.size() == 6) {
      m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate" && (a.size() == 1 || a.size() == 2)) {
      m = Affine::Translation(a[0], a.size() == 2 ? a[1] : 0);
    } else if (name == "scale" && (a.size() == 1 || a.size() == 2)) {
      // A single scale factor applies to both axes, whereas a single translate argument above
      // leaves y at 0.
      m = Affine::Scale(a[0], a.size() == 2 ? a[1] : a[0]);
    } else if (name == "rotate" && (a.size() == 1 || a.size() == 3)) {
      const double cs = std::cos(rad), sn = std::sin(rad);
      m = {cs, sn, -sn, cs, 0, 0};
      // Moves the pivot to the origin, turns, and moves it back. With rotate(90 10 0) the point
      // (10, 0) goes to (0, 0), stays there under the turn and returns to (10, 0).
      if (a.size() == 3) m = Then(Then(Affine::Translation(-a[1], -a[2]), m), Affine::Translation(a[1], a[2]));
    } else if (name == "skewX" && a.size() == 1) {
      m = {1, 0, std::tan(rad), 1, 0, 0};
    } else if (name == "skewY" && a.size() == 1) {
      m = {1, std::tan(rad), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    // Then(a, b) applies a first. For "translate(10 0) scale(2)" an x of 5 is scaled to 10 and
    // then moved to 20.
    total = Then(m, total);  // the rightmost transform applies first
    pos = close + 1;
  }
  return total;
}

// --- basic shapes as point lists ------------------------------------------------------------------

constexpr double kKappa = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): handles of a quarter ellipse

// An ellipse as four smooth points, clockwise on screen from its rightmost point.
SvgSubpath EllipsePath(double cx, double cy, double rx, double ry) {
  // The handles run along the tangents. With a radius of 100 each is about 55.2 long, which brings
  // the cubic very close to a true quarter ellipse.
  const double kx = rx * kKappa, ky = ry * kKappa;
  SvgSubpath sp;
  sp.closed = true;
  sp.points = {
      {{cx + rx, cy}, {cx + rx, cy - ky}, {cx + rx, cy + ky}, kSmoothPoint, 0},
      {{cx, cy + ry}, {cx + kx, cy + ry}, {cx - kx, cy + ry}, kSmoothPoint, 0},
      {{cx - rx, cy}, {cx - rx, cy + ky}, {cx - rx, cy - ky}, kSmoothPoint, 0},
      {{cx, cy - ry}, {cx - kx, cy - ry}, {cx + kx, cy - ry}, kSmoothPoint, 0},
  };
  return sp;
}

// Without radii this gives four corners, otherwise eight points, two per rounded corner. The
// caller must keep the radii within half the sides, or neighbouring points would cross over.
SvgSubpath RectPath(double x, double y, double w, double h, double rx, double ry) {
  SvgSubpath sp;
  sp.closed = true;
  if (rx <= 0 || ry <= 0) {
    sp.points = {CornerPoint(x, y), CornerPoint(x + w, y), CornerPoint(x + w, y + h), CornerPoint(x, y + h)};
    return sp;
  }
  const double kx = rx * kKappa, ky = ry * kKappa, r = x + w, b = y + h;
  // The arguments are the anchor, the incoming handle and the outgoing handle. Each point bends on
  // one side only: the handle towards the straight side lies on the anchor, the other reaches into
  // the rounded corner.
  auto pt = [](double ax, double ay, double lx, double ly, double qx, double qy) {
    return PathPointData{{ax, ay}, {lx, ly}, {qx, qy}, kCornerPoint, 0};
  };
  sp.points = {
      pt(x + rx, y, x + rx - kx, y, x + rx, y),  pt(r - rx, y, r - rx, y, r - rx + kx, y),
      pt(r, y + ry, r, y + ry - ky, r, y + ry),  pt(r, b - ry, r, b - ry, r, b - ry + ky),
      pt(r - rx, b, r - rx + kx, b, r - rx, b),  pt(x + rx, b, x + rx, b, x + rx - kx, b),
      pt(x, b - ry, x, b - ry + ky, x, b - ry),  pt(x, y + ry, x, y + ry, x, y + ry - ky),
  };
  return sp;
}

// --- the reader -----------------------------------------------------------------------------------

struct LayerSpec {
  std::string name;
  bool visible = true;
  std::vector<PageItemRef> items;
};

// Serves one read. It keeps a view of the text and a reference to the document, so both must
// outlive it.
class Reader {
 public:
  Reader(std::string_view text, Document& doc) : text_(text), doc_(doc) {}

  std::string Run() {
    // The nodes stored in servers_ are handles into this tree, so they are valid only until Run
    // returns.
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) return XmlError(parsed);
    const pugi::xml_node root = xml.document_element();
    if (LocalName(root.name()) != "svg") return "not an SVG file";
    sheet_.Read(xml);
    IndexPaintServers(xml);
    Viewport(root);
    if (!error_.empty()) return error_;

    Style style;
    Declarations decl;
    From(decl, root);
    Apply(decl, style);
    const Affine rootMap = RootTransform(root);
    if (!error_.empty()) return error_;
    for (const pugi::xml_node& child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      const pugi::xml_attribute layer = child.attribute("data-hs-layer");
      // The layer mark counts only on a group directly below the root; deeper down such a group is
      // read as an ordinary one.
      if (layer && LocalName(child.name()) == "g") {
        Declarations d;
        From(d, child);
        // A hidden layer keeps its contents and is only marked invisible, while Element drops a
        // hidden element altogether.
        layers_.push_back({layer.value(), !d.Hidden(), {}});
        Style inner = style;
        Apply(d, inner);
        const Affine m = ElementTransform(child, rootMap);
        // The callee fills layers_.back().items through a reference, so nothing below this call
        // may add to layers_, or the vector could move under it.
        Children(child, inner, m, layers_.back().items, 1);
      } else {
        // An element outside any layer group joins the layer before it. Only when there is none
        // yet does a layer open under the name of the document's first one.
        if (layers_.empty()) layers_.push_back({doc_.Layers().front()->name, true, {}});
        Element(child, style, rootMap, layers_.back().items, 1);
      }
      if (!error_.empty()) return error_;
    }
    // The flag is tested after the walk but before Commit, so a style sheet over its budget leaves
    // the document as it was.
    if (sheetTooBig_) return "the style sheet takes too long to apply";
    Commit();
    return {};
  }

 private:
  // Where the XML stops being readable, as a line of the file.
  std::string XmlError(const pugi::xml_parse_result& parsed) const {
    // The offset is held between 0 and the text length, so the newline count cannot run past the
    // buffer.
    const std::size_t end = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)), text_.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + end, '\n'));
    std::string why = parsed.description();
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return "not readable XML at line " + std::to_string(line) + " (" + why + ")";
  }

  // Const methods such as GradientColour call this, which is why the sheet and the flag are
  // mutable: applying the sheet takes it by non-const reference.
  void From(Declarations& d, const pugi::xml_node& n) const {
    if (!d.From(n, sheet_)) sheetTooBig_ = true;
  }

  // --- page and units ---

  // A root size in millimetres; `explicitUnit` tells whether the file named a unit.
  static std::optional<double> SizeMM(const pugi::xml_attribute& a, bool& explicitUnit) {
    // Nothing means the size counts as not given, which also covers percentages, font-relative
    // units and values that are not positive. Viewport then fills it in.
    if (!a) return std::nullopt;
    std::string unit;
    const auto v = NumberWithUnit(a.value(), unit);
    if (!v || !(*v > 0) || unit == "%") return std::nullopt;
    if (unit.empty()) return *v;  // our convention: a bare number is millimetres
    const auto px = PxPerUnit(unit);
    if (!px || unit == "em" || unit == "ex") return std::nullopt;
    // Set by either dimension and never cleared here, so one unit on width or height is enough.
    // "96px" comes out as 25.4 mm.
    explicitUnit = true;
    return *v * *px / kPxPerMM;
  }

  void Viewport(const pugi::xml_node& root) {
    bool explicitUnit = false;
    auto w = SizeMM(root.attribute("width"), explicitUnit);
    auto h = SizeMM(root.attribute("height"), explicitUnit);
    std::optional<std::vector<double>> vb;
    // A viewBox that is malformed, or has a width or height that is not positive, is treated as
    // absent and raises no error.
    if (auto a = root.attribute("viewBox")) {
      vb = ParseSvgNumberList(a.value());
      if (vb && (vb->size() != 4 || !((*vb)[2] > 0) || !((*vb)[3] > 0))) vb.reset();
    }
    // sx and sy are millimetres per user unit, tx and ty the millimetres that centre the drawing,
    // vx and vy the viewBox origin.
    double sx = 1, sy = 1, tx = 0, ty = 0, vx = 0, vy = 0;
    if (vb) {
      vx = (*vb)[0];
      vy = (*vb)[1];
      const double vw = (*vb)[2], vh = (*vb)[3];
      // With no size at all the viewBox numbers count as millimetres. With one size the other
      // follows from the proportions: a width of 100 mm and a viewBox of 200 by 100 give a height
      // of 50 mm.
      if (!w && !h) {
        w = vw;
        h = vh;
      } else if (!w) {
        w = *h * vw / vh;
      } else if (!h) {
        h = *w * vh / vw;
      }
      sx = *w / vw;
      sy = *h / vh;
      const std::string aspect = Trim(root.attribute("preserveAspectRatio").value());
      if (aspect.rfind("none", 0) != 0) {  // the default: uniform, centred
        // Taking the smaller scale makes the whole viewBox fit. A viewBox of 200 by 100 on a page
        // of 100 by 100 mm has scales 0.5 and 1, so 0.5 is used and ty becomes 25.
        const double s = std::min(sx, sy);
        tx = (*w - vw * s) / 2;
        ty = (*h - vh * s) / 2;
        sx = sy = s;
      }
    } else {
      if (!w || !h) {
        const double defaultW = 612 * kMMPerPoint, defaultH = 792 * kMMPerPoint;  // the host's new page
        if (!w) w = defaultW;
        if (!h) h = defaultH;
      }
      // A size without any unit leaves the scale at 1, so coordinates are then millimetres like
      // the size itself.
      if (explicitUnit) sx = sy = 1 / kPxPerMM;  // coordinates are CSS pixels
    }
    // The comparisons are written as negated "less than" tests so that a NaN fails them too.
    if (!(*w < kCanvasLimit * kMMPerPoint && *h < kCanvasLimit * kMMPerPoint) || !std::isfinite(sx * sy) || !(sx > 0) || !(sy > 0)) {
      error_ = "the page size is out of range";
      return;
    }
    // The height also enters the map below, because SVG counts y downward from the top and the
    // host upward from the bottom.
    pageW_ = *w / kMMPerPoint;
    pageH_ = *h / kMMPerPoint;
    // user (x, y) -> millimetres from the viewport's top-left -> points, y upward
    toHost_ = {sx / kMMPerPoint, 0, 0, -sy / kMMPerPoint, (tx - vx * sx) / kMMPerPoint, (*h - ty + vy * sy) / kMMPerPoint};
    // The viewport in user units, which percentages refer to. Without a viewBox a width of 25.4 mm
    // with explicit units is 96 user units.
    viewW_ = vb ? (*vb)[2] : *w / sx;
    viewH_ = vb ? (*vb)[3] : *h / sy;
  }

  Affine RootTransform(const pugi::xml_node& root) { return ElementTransform(root, toHost_); }

  // The element's own transform followed by its parent's map.
  Affine ElementTransform(const pugi::xml_node& n, const Affine& parent) {
    const pugi::xml_attribute a = n.attribute("transform");
    // After a bad transform the parent's map is returned merely to have a value; the recorded
    // error stops the walk.
    if (!a) return parent;
    const auto t = ParseTransform(a.value());
    if (!t) {
      Fail(n, "bad transform");
      return parent;
    }
    return Then(*t, parent);
  }

  // --- paint servers ---

  // Gradients paint as their first stop; a gradient may take its stops from the one it links to.
  void IndexPaintServers(pugi::xml_document& xml) {
    // The walk covers the whole tree, so a gradient may be defined after its use. emplace keeps
    // the first of several gradients that share an id.
    struct Walker : pugi::xml_tree_walker {
      std::unordered_map<std::string, pugi::xml_node>* servers;
      bool for_each(pugi::xml_node& n) override {
        const std::string_view name = LocalName(n.name());
        if ((name == "linearGradient" || name == "radialGradient") && n.attribute("id"))
          servers->emplace(n.attribute("id").value(), n);
        return true;
      }
    } walker;
    walker.servers = &servers_;
    xml.traverse(walker);
  }

  std::optional<ColorValue> GradientColour(std::string id) const {
    // One pass per gradient: the first stop found decides, and only a gradient without stops
    // passes on to the one it links to.
    for (int hop = 0; hop < 8; ++hop) {  // links form no long chains; a loop ends here
      auto it = servers_.find(id);
      if (it == servers_.end()) return std::nullopt;
      for (const pugi::xml_node& stop : it->second.children()) {
        if (LocalName(stop.name()) != "stop") continue;
        Declarations d;
        From(d, stop);
        const std::string* colour = d.Get("stop-color");
        // A stop without a colour is black. An unreadable one gives nothing, and the search does
        // not move on to the next stop.
        return ParseColour(!colour || colour->empty() ? "black" : *colour);
      }
      std::string_view link;  // href under whatever prefix the file bound the XLink namespace to
      for (const pugi::xml_attribute& a : it->second.attributes())
        if (LocalName(a.name()) == "href") link = a.value();
      if (link.empty() || link[0] != '#') return std::nullopt;
      id = std::string(link.substr(1));
    }
    return std::nullopt;
  }

  // The two empty answers differ: a Paint of kind None is an explicit "none", while nullopt means
  // unreadable and leaves the inherited paint in place.
  std::optional<Paint> ParsePaint(std::string_view text) const {
    const std::string s = Trim(text);
    const std::string lower = plat::ToLowerAscii(s);
    if (lower == "none" || lower == "transparent") return Paint{};
    if (lower == "currentcolor") return Paint{Paint::CurrentColour, {}};
    if (lower.rfind("url(", 0) == 0) {
      const std::size_t close = s.find(')');
      if (close == std::string::npos) return std::nullopt;
      // The reference is cut from the original text, not the lower-cased one, because ids are
      // case-sensitive.
      std::string ref = Trim(std::string_view(s).substr(4, close - 4));
      if (ref.size() > 1 && (ref.front() == '"' || ref.front() == '\'')) ref = ref.substr(1, ref.size() - 2);
      if (!ref.empty() && ref[0] == '#') ref.erase(0, 1);
      // The order is the gradient's colour, then the fallback written after the bracket, then
      // grey. A missing or unusable fallback therefore still paints something.
      if (auto c = GradientColour(ref)) return Paint{Paint::Colour, *c};
      const std::string fallback = plat::ToLowerAscii(Trim(std::string_view(s).substr(close + 1)));
      if (fallback == "none") return Paint{};
      if (auto c = ParseColour(fallback)) return Paint{Paint::Colour, *c};
      return Paint{Paint::Colour, kUnknownPaint};
    }
    if (auto c = ParseColour(s)) return Paint{Paint::Colour, *c};
    return std::nullopt;
  }

  // Values that cannot be read are left out, as a style sheet leaves out a bad declaration.
  void Apply(const Declarations& d, Style& style) const {
    if (auto* v = d.Get("color"))
      if (auto c = ParseColour(*v)) style.colour = *c;
    if (auto* v = d.Get("fill"))
      if (auto p = ParsePaint(*v)) style.fill = *p;
    if (auto* v = d.Get("stroke"))
      if (auto p = ParsePaint(*v)) style.stroke = *p;
    // A percentage refers to the viewport diagonal divided by the square root of 2. For a view of
    // 300 by 400 that is about 353.6, so 10% gives 35.4. A negative width is ignored.
    if (auto* v = d.Get("stroke-width"))
      if (auto w = Length(*v, std::hypot(viewW_, viewH_) / std::sqrt(2.0)); w && *w >= 0) style.strokeWidth = *w;
    if (auto* v = d.Get("fill-rule")) {
      const std::string r = plat::ToLowerAscii(Trim(*v));
      if (r == "evenodd") style.evenodd = true;
      if (r == "nonzero") style.evenodd = false;
    }
  }

  // --- elements ---

  void Children(const pugi::xml_node& parent, const Style& style, const Affine& m, std::vector<PageItemRef>& out, int depth) {
    // Checking after each child lets an error deep in the tree unwind through all the levels
    // without reading further elements.
    for (const pugi::xml_node& child : parent.children()) {
      if (child.type() == pugi::node_element) Element(child, style, m, out, depth);
      if (!error_.empty()) return;
    }
  }

  void Element(const pugi::xml_node& n, const Style& parentStyle, const Affine& parentMap, std::vector<PageItemRef>& out, int depth) {
    if (depth > kMaxDepth) return Fail(n, "groups nested too deep");
    const std::string_view name = LocalName(n.name());
    static const std::string_view kDrawn[] = {"g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    // An element not in the list is skipped with everything inside it, so shapes within defs are
    // not drawn, while the gradients there are still found through the index.
    if (std::find(std::begin(kDrawn), std::end(kDrawn), name) == std::end(kDrawn)) return;
    Declarations d;
    From(d, n);
    // This comes before the transform and geometry are read, so errors inside a hidden element are
    // not reported.
    if (d.Hidden()) return;
    Style style = parentStyle;
    Apply(d, style);
    const Affine m = ElementTransform(n, parentMap);
    if (!error_.empty()) return;

    if (name == "g") {
      // The children have already taken over the group's style and transform, so the group item
      // holds only its name, clipping flag and members.
      auto group = std::make_shared<GroupItem>(doc_.GetHost());
      group->name = ItemName(n);
      group->clipping = std::string_view(n.attribute("data-hs-clip").value()) == "1";
      std::vector<PageItemRef> members;
      Children(n, style, m, members, depth + 1);
      for (const auto& item : members) group->Add(item);
      out.push_back(group);
      return;
    }
    std::optional<std::vector<SvgSubpath>> subpaths = Geometry(n, name);
    // No geometry without an error is a normal outcome, for instance a rectangle of zero width,
    // and simply produces no item.
    if (!error_.empty() || !subpaths || subpaths->empty()) return;
    // From here on the points are in host coordinates. The limit test is a negated "within range"
    // so that NaN is refused as well.
    for (SvgSubpath& sp : *subpaths)
      for (PathPointData& p : sp.points) {
        p.anchor = m(p.anchor);
        p.left = m(p.left);
        p.right = m(p.right);
        for (const Pt& q : {p.anchor, p.left, p.right})
          if (!(std::abs(q.x) <= kCanvasLimit && std::abs(q.y) <= kCanvasLimit)) return Fail(n, "coordinates beyond the canvas");
      }
    if (auto other = OtherKind(n, *subpaths)) return out.push_back(other);
    out.push_back(MakeItem(n, std::move(*subpaths), HostStyle(style, m), style.evenodd));
  }

  // A missing attribute gives the fallback; an unreadable one gives nothing and records an error.
  // Callers must test every result before using it.
  std::optional<double> Attr(const pugi::xml_node& n, const char* name, double percentBase, double fallback = 0) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const auto v = Length(a.value(), percentBase);
    if (!v) Fail(n, std::string("bad ") + name);
    return v;
  }

  std::optional<std::vector<SvgSubpath>> Geometry(const pugi::xml_node& n, std::string_view name) {
    // The percentage base for lengths that belong to neither axis, such as a circle's radius.
    const double diag = std::hypot(viewW_, viewH_) / std::sqrt(2.0);
    if (name == "path") {
      std::string error;
      auto subpaths = ParseSvgPathData(n.attribute("d").value(), error);
      if (!subpaths) Fail(n, error);
      return subpaths;
    }
    if (name == "rect") {
      const auto x = Attr(n, "x", viewW_), y = Attr(n, "y", viewH_), w = Attr(n, "width", viewW_), h = Attr(n, "height", viewH_);
      const bool hasRx = n.attribute("rx"), hasRy = n.attribute("ry");
      auto rx = Attr(n, "rx", viewW_), ry = Attr(n, "ry", viewH_);
      if (!x || !y || !w || !h || !rx || !ry || !(*w > 0) || !(*h > 0)) return std::nullopt;
      // A radius given for one axis serves both before each is limited. A rectangle of 10 by 4
      // with only rx="5" gets radii of 5 and 2. The sizes are known to be positive here, which
      // std::clamp needs for its bounds to be in order.
      if (hasRx && !hasRy) ry = rx;
      if (hasRy && !hasRx) rx = ry;
      return std::vector<SvgSubpath>{
          RectPath(*x, *y, *w, *h, std::clamp(*rx, 0.0, *w / 2), std::clamp(*ry, 0.0, *h / 2))};
    }
    if (name == "circle" || name == "ellipse") {
      const auto cx = Attr(n, "cx", viewW_), cy = Attr(n, "cy", viewH_);
      std::optional<double> rx, ry;
      if (name == "circle") {
        rx = ry = Attr(n, "r", diag);
      } else {
        rx = Attr(n, "rx", viewW_);
        ry = Attr(n, "ry", viewH_);
      }
      if (!cx || !cy || !rx || !ry || !(*rx > 0) || !(*ry > 0)) return std::nullopt;
      return std::vector<SvgSubpath>{EllipsePath(*cx, *cy, *rx, *ry)};
    }
    if (name == "line") {
      const auto x1 = Attr(n, "x1", viewW_), y1 = Attr(n, "y1", viewH_), x2 = Attr(n, "x2", viewW_), y2 = Attr(n, "y2", viewH_);
      if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
      return std::vector<SvgSubpath>{{{CornerPoint(*x1, *y1), CornerPoint(*x2, *y2)}, false}};
    }
    // polyline, polygon
    const auto numbers = ParseSvgNumberList(n.attribute("points").value());
    if (!numbers) {
      Fail(n, "bad points");
      return std::nullopt;
    }
    SvgSubpath sp;
    sp.closed = name == "polygon";
    // A last number without a partner is dropped: "0,0 10,0 5" gives two points.
    for (std::size_t i = 0; i + 1 < numbers->size(); i += 2) sp.points.push_back(CornerPoint((*numbers)[i], (*numbers)[i + 1]));
    if (sp.points.empty()) return std::nullopt;
    return std::vector<SvgSubpath>{std::move(sp)};
  }

  static double Determinant(const Affine& m) { return m.a * m.d - m.b * m.c; }

  static ColorValue Resolve(const Paint& p, const Style& s) { return p.kind == Paint::CurrentColour ? s.colour : p.colour; }

  static ItemStyle HostStyle(const Style& s, const Affine& m) {
    ItemStyle out;
    out.filled = s.fill.kind != Paint::None;
    if (out.filled) out.fill = Resolve(s.fill, s);
    // The root of the area scale is the geometric mean of the axis scales: under scale(2, 8) a
    // width of 1 becomes 4. The absolute value is needed because turning the y axis over makes the
    // determinant negative.
    out.strokeWidth = s.strokeWidth * std::sqrt(std::abs(Determinant(m)));
    if (!std::isfinite(out.strokeWidth) || out.strokeWidth > kCanvasLimit) out.strokeWidth = 1;
    // The test uses the scaled width, so a stroke of width 0 counts as no stroke.
    out.stroked = s.stroke.kind != Paint::None && out.strokeWidth > 0;
    if (out.stroked) out.stroke = Resolve(s.stroke, s);
    return out;
  }

  static std::string ItemName(const pugi::xml_node& n) {
    if (auto a = n.attribute("data-hs-name")) return a.value();
    return n.attribute("id").value();
  }

  // An item of another kind that we wrote: its frame is the four points of its path.
  PageItemRef OtherKind(const pugi::xml_node& n, const std::vector<SvgSubpath>& subpaths) const {
    // Whatever does not fit, from the point count to the kind number, returns null, and Element
    // then builds an ordinary path from the same points.
    const pugi::xml_attribute kindAttr = n.attribute("data-hs-kind");
    if (!kindAttr || subpaths.size() != 1 || subpaths[0].points.size() != 4) return nullptr;
    const auto kind = plat::ParseInt32(kindAttr.value());
    // Paths, groups and compound paths have item classes of their own and must not come in as
    // OtherItem.
    if (!kind || *kind < 0 || *kind > 100 || *kind == kPathItem || *kind == kGroupItem || *kind == kCompoundPathItem)
      return nullptr;
    // The empty rectangle is only a start value; the loop sets all four corners from the mapped
    // anchors, which also keeps a rotated or skewed frame.
    auto item = std::make_shared<OtherItem>(doc_.GetHost(), *kind, Rect{});
    for (int k = 0; k < 4; ++k) item->corners[k] = subpaths[0].points[static_cast<std::size_t>(k)].anchor;
    item->name = ItemName(n);
    item->file = n.attribute("data-hs-file").value();
    return item;
  }

  PageItemRef MakeItem(const pugi::xml_node& n, std::vector<SvgSubpath> subpaths, const ItemStyle& style, bool evenodd) const {
    const bool clip = std::string_view(n.attribute("data-hs-clip").value()) == "1";
    // Moves the points out of the subpath, so it may be called once for each.
    auto path = [&](SvgSubpath& sp) {
      auto p = std::make_shared<PathItem>(doc_.GetHost());
      p->points = std::move(sp.points);
      p->closed = sp.closed;
      p->evenodd = evenodd;
      p->style = style;
      p->clipping = clip;
      return p;
    };
    // The mark keeps a compound path with a single subpath from turning into a plain path. Element
    // guarantees at least one subpath, so taking the first below is valid.
    const bool compound = subpaths.size() > 1 || std::string_view(n.attribute("data-hs-compound").value()) == "1";
    if (!compound) {
      auto p = path(subpaths[0]);
      p->name = ItemName(n);
      return p;
    }
    auto c = std::make_shared<CompoundPathItem>(doc_.GetHost());
    c->name = ItemName(n);
    c->style = style;
    c->clipping = clip;
    for (SvgSubpath& sp : subpaths) c->Add(path(sp));
    return c;
  }

  // Keeps the first message, so errors that follow from it cannot hide the cause.
  void Fail(const pugi::xml_node& n, const std::string& text) {
    if (error_.empty()) error_ = Describe(n, text_) + ": " + text;
  }

  // Everything read goes into the document at once, so a failed read leaves it untouched.
  void Commit() {
    // The rectangle runs from 0 to the page width and, with y upward, from the page height at the
    // top to 0 at the bottom. It replaces whatever page areas there were.
    doc_.pageAreas.assign(1, Rect{0, pageH_, pageW_, 0});
    doc_.activePageArea = 0;
    doc_.viewCentre = {pageW_ / 2, pageH_ / 2};
    for (std::size_t i = 0; i < layers_.size(); ++i) {
      // The first layer read takes over the document's front layer if that is empty, so a new
      // document gets no spare blank layer. The others are added.
      std::shared_ptr<Layer> layer = i == 0 && doc_.Layers().front()->Items().empty() ? doc_.Layers().front()
                                                                                       : doc_.AddLayer(layers_[i].name);
      layer->name = layers_[i].name;
      layer->visible = layers_[i].visible;
      for (const auto& item : layers_[i].items) layer->Add(item);
    }
  }

  std::string_view text_;
  Document& doc_;
  std::unordered_map<std::string, pugi::xml_node> servers_;
  mutable SvgStyleSheet sheet_;
  mutable bool sheetTooBig_ = false;
  std::vector<LayerSpec> layers_;
  Affine toHost_;
  double pageW_ = 612, pageH_ = 792, viewW_ = 1, viewH_ = 1;
  std::string error_;
};

}  // namespace

// An empty string means success; otherwise it is the message to show and the document is
// unchanged.
std::string ReadSvg(std::string_view text, Document& doc) { return Reader(text, doc).Run(); }

// A quick test on the first character after an optional UTF-8 byte order mark and blanks. Other
// XML or HTML passes too; the root element check in Run decides.
bool LooksLikeSvg(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<';
}

}  // namespace hostsim
