/*
 * Turns a document into AI text and builds a document from such text. Writer appends lines to one
 * string while it walks the layers and recurses through nested items. Reader goes line by line:
 * names, colours, width and fill rule collect in a pending state, point operators grow the current
 * path, and a painting operator finishes it and hands it to the innermost open container. The
 * first error ends the reading and becomes the result. Both sides must agree on operators, scales
 * and line order, so change them together.
 */
#include "AIText.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Document.h"
#include "TextUtil.h"

namespace hostsim {

// --- writing --------------------------------------------------------------------------------------

namespace {

std::string Num(double v) { return FormatNumber(v); }

// What a name keeps in the file: no control characters and nothing that would end or escape a
// PostScript string. The reader cleans what it reads the same way, so a file reads back as written.
std::string CleanName(const std::string& name) {
  std::string out;
  // Where char is signed, UTF-8 bytes above 127 are negative; the cast keeps them from being
  // dropped as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 32 && c != '(' && c != ')' && c != '\\') out += c;
  return out;
}

class Writer {
 public:
  std::string out;

  void Line(const std::string& s) { out += s + "\n"; }

  // Scales components to the 0 to 1 range of the file: RGB from 0..255, the others from
  // percentages. Gray is also inverted, since the document holds ink and the file holds lightness:
  // 25 is written as 0.75, and the reader gets (1 - 0.75) * 100 = 25 back.
  void Colour(const ColorValue& c, bool fill) {
    switch (c.kind) {
      case ColorKind::RGB:
        Line(Num(c.c[0] / 255) + " " + Num(c.c[1] / 255) + " " + Num(c.c[2] / 255) + (fill ? " Xa" : " XA"));
        break;
      case ColorKind::CMYK:
        Line(Num(c.c[0] / 100) + " " + Num(c.c[1] / 100) + " " + Num(c.c[2] / 100) + " " + Num(c.c[3] / 100) +
             (fill ? " k" : " K"));
        break;
      case ColorKind::Gray: Line(Num(1 - c.c[0] / 100) + (fill ? " g" : " G")); break;
      case ColorKind::Spot:
        // The four numbers before the name are fixed; Reader::Spot looks only at the name and the
        // tint after it.
        Line("0 0 0 1 (" + CleanName(c.name) + ") " + Num(c.c[0] / 100) + (fill ? " x" : " X"));
        break;
      case ColorKind::Pattern: Line(std::string(fill ? "%HS_FillPattern " : "%HS_StrokePattern ") + CleanName(c.name)); break;
      case ColorKind::None: break;
    }
  }

  // Must come before the item's own lines, because the reader gives a pending name to the next
  // item it adopts.
  void Common(const PageItem& item) {
    if (const std::string n = CleanName(item.name); !n.empty()) Line("%HS_Name " + n);
  }

  static std::string P(Pt p) { return Num(p.x) + " " + Num(p.y); }

  // The segment is a straight line only if both handles that shape it, a's right and b's left, lie
  // on their anchors. The letter's case tells the type of the end point b: lower case is smooth,
  // upper case a corner.
  void Segment(const PathPointData& a, const PathPointData& b) {
    const bool smooth = b.pointType == kSmoothPoint;
    if (a.right == a.anchor && b.left == b.anchor)
      Line(P(b.anchor) + (smooth ? " l" : " L"));
    else
      Line(P(a.right) + " " + P(b.left) + " " + P(b.anchor) + (smooth ? " c" : " C"));
  }

  void Path(const PathItem& path) {
    // A path without points leaves no trace in the file, not even its name.
    if (path.points.empty()) return;
    Common(path);
    if (path.clipping) Line("%HS_Clip");
    if (path.style.filled) Colour(path.style.fill, true);
    if (path.style.stroked) {
      Colour(path.style.stroke, false);
      Line(Num(path.style.strokeWidth) + " w");
    }
    Line(path.evenodd ? "1 XR" : "0 XR");
    const auto& pts = path.points;
    Line(P(pts[0].anchor) + (pts[0].pointType == kSmoothPoint ? " mo" : " m"));
    for (std::size_t i = 1; i < pts.size(); ++i) Segment(pts[i - 1], pts[i]);
    // Repeats the first point so that the handles of the closing segment get written: a closed
    // triangle gives one "m" and three segments. Reader::EndPath drops the repeated point again.
    if (path.closed) Segment(pts.back(), pts.front());
    const char* op = path.style.filled ? (path.style.stroked ? "b" : "f") : (path.style.stroked ? "s" : "n");
    // Open paths use the upper-case letter, so an open path with fill and stroke turns 'b' into
    // 'B'.
    Line(path.closed ? op : std::string(1, static_cast<char>(op[0] - 'a' + 'A')));
  }

  // Writes one item and, for containers, their contents between the opening and closing operators.
  // An item of none of the four types below writes nothing.
  void Item(const PageItem& item) {
    if (auto* p = dynamic_cast<const PathItem*>(&item)) return Path(*p);
    if (auto* c = dynamic_cast<const CompoundPathItem*>(&item)) {
      Common(item);
      Line("*u");
      for (const auto& i : c->Items()) Item(*i);
      Line("*U");
      return;
    }
    if (auto* g = dynamic_cast<const GroupItem*>(&item)) {
      Common(item);
      Line("u");
      for (const auto& i : g->Items()) Item(*i);
      Line("U");
      return;
    }
    if (auto* o = dynamic_cast<const OtherItem*>(&item)) {
      Common(item);
      std::string s = "%HS_Other " + std::to_string(o->Kind());
      for (const Pt& p : o->corners) s += " " + P(p);
      Line(s);
      // Follows the item line because the reader attaches the file to the item it adopted last.
      if (const std::string f = CleanName(o->file); !f.empty()) Line("%HS_File " + f);
    }
  }
};

}  // namespace

// The whole-number bounding box of the header; values no reader could use are clamped.
std::string BoxNumber(double v) {
  // Lies well inside the range of long long; converting a double outside that range is undefined
  // behaviour. A value of 1e20 comes out as 1000000000000000.
  constexpr double kLimit = 1e15;
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::clamp(v, -kLimit, kLimit)));
}

std::string WriteAIText(const Document& doc, int compatibility) {
  Writer w;
  BoxBuilder box;
  for (const auto& i : doc.AllItems()) box.Add(i->Bounds());
  const Rect b = box.has ? box.box : Rect{};
  w.Line("%!PS-Adobe-3.0");
  w.Line("%%Creator: Mivo host simulator");
  // Rounds outwards so that the whole-number box still encloses the artwork: edges at 10.4 and
  // 20.2 become 10 and 21.
  w.Line("%%BoundingBox: " + BoxNumber(std::floor(b.left)) + " " + BoxNumber(std::floor(b.bottom)) + " " +
         BoxNumber(std::ceil(b.right)) + " " + BoxNumber(std::ceil(b.top)));
  w.Line("%HS_Compatibility " + std::to_string(compatibility));
  // Only the first page area is saved.
  if (!doc.pageAreas.empty()) {
    const Rect& p = doc.pageAreas[0];
    w.Line("%HS_Page " + Num(p.left) + " " + Num(p.top) + " " + Num(p.right) + " " + Num(p.bottom));
  }
  w.Line("%%EndComments");
  w.Line("%%BeginProlog");
  w.Line("/hsdict 40 dict def hsdict begin");
  w.Line("/m {moveto} bind def /L {lineto} bind def /C {curveto} bind def");
  w.Line("end");
  w.Line("%%EndProlog");
  w.Line("%%BeginSetup");
  w.Line("hsdict begin");
  w.Line("%%EndSetup");
  for (const auto& layer : doc.Layers()) {
    // The name line goes first: it makes the reader start the layer to which the "Lb" line then
    // applies its visibility.
    w.Line("%HS_Layer " + CleanName(layer->name));
    // visible, preview, enabled, printing, dimmed, masks, colour index, red, green, blue
    w.Line(std::string(layer->visible ? "1" : "0") + " 1 1 1 0 0 1 79 128 255 Lb");
    for (const auto& item : layer->Items()) w.Item(*item);
    w.Line("LB");
  }
  w.Line("%%PageTrailer");
  w.Line("%%Trailer");
  w.Line("%%EOF");
  return w.out;
}

// --- reading --------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxDepth = 200;  // deeper nesting is not a file we wrote

// Accepts a token only if it is a number to its last character, so "12pt" gives nothing.
// from_chars takes no leading plus, hence the removal, but it does take "inf" and "nan", which the
// last test rejects.
std::optional<double> ParseNumber(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Splits at spaces only, and runs of spaces give no empty tokens. The results are views into the
// line, so they are valid only as long as the text itself.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Holds the state of one reading pass: which layer and containers are open, the path under
// construction and the graphics state for the next path. Use a new Reader for each text, since Run
// does not reset any of this.
class Reader {
 public:
  explicit Reader(Document& doc) : doc_(doc) {}

  std::string Run(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && error_.empty()) {
      std::size_t end = text.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) end = text.size();
      Line(text.substr(pos, end - pos));
      // Steps over one line-end character. A CR LF pair therefore yields an extra empty line,
      // which adds nothing to the document.
      pos = end + 1;
    }
    // These checks run only if no line has failed, so the first cause is the one reported.
    if (error_.empty() && !header_) error_ = "not an AI text file";
    if (error_.empty() && path_) error_ = "a path is not finished";
    if (error_.empty() && stack_.size() > 1) error_ = "a group or compound path is not closed";
    return error_;
  }

 private:
  // What has been read ahead of the item it belongs to. Colours, width and fill rule stay in force
  // for later paths until replaced; the name is used up by one item and the clip mark by one path.
  struct Pending {
    std::string name;
    bool clip = false;
    ColorValue fill = ColorValue::RGB(255, 255, 255), stroke = ColorValue::RGB(0, 0, 0);
    double width = 1;
    bool evenodd = false;
  };

  // Needs a non-empty stack, which Adopt ensures by opening a layer first.
  ItemContainer& Top() { return *stack_.back(); }

  void Comment(std::string_view line) {
    auto rest = [&](std::string_view key) -> std::optional<std::string_view> {
      if (line.substr(0, key.size()) != key) return std::nullopt;
      return line.substr(key.size());
    };
    // Comments are handled even while a section is skipped; otherwise its end line would never be
    // seen.
    if (line == "%%BeginProlog" || line == "%%BeginSetup") skipping_ = true;
    if (line == "%%EndProlog" || line == "%%EndSetup") skipping_ = false;
    if (auto r = rest("%HS_Name ")) pending_.name = CleanName(std::string(*r));
    if (line == "%HS_Clip") pending_.clip = true;
    if (auto r = rest("%HS_FillPattern ")) pending_.fill = ColorValue::Pattern(CleanName(std::string(*r)));
    if (auto r = rest("%HS_StrokePattern ")) pending_.stroke = ColorValue::Pattern(CleanName(std::string(*r)));
    if (auto r = rest("%HS_Layer ")) NewLayer(CleanName(std::string(*r)));
    if (auto r = rest("%HS_Page ")) {
      auto n = Numbers(Split(*r), 4);
      // Replaces the areas the document came with. A line without four numbers leaves them as they
      // were.
      if (n) doc_.pageAreas.assign(1, Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]});
    }
    if (auto r = rest("%HS_Other ")) Other(Split(*r));
    if (auto r = rest("%HS_File ")) {
      if (auto* o = dynamic_cast<OtherItem*>(lastItem_.get())) o->file = CleanName(std::string(*r));
    }
  }

  // Parses the last n tokens, so extra ones in front are ignored: with n = 2, "5 1 2" gives 1 and
  // 2. One bad number voids the whole result.
  static std::optional<std::vector<double>> Numbers(const std::vector<std::string_view>& t, std::size_t n) {
    if (t.size() < n) return std::nullopt;
    std::vector<double> out;
    for (std::size_t i = t.size() - n; i < t.size(); ++i) {
      auto v = ParseNumber(t[i]);
      if (!v) return std::nullopt;
      out.push_back(*v);
    }
    return out;
  }

  void NewLayer(std::string name) {
    // Starting a layer resets the stack, which would silently abandon an open group or path.
    if (stack_.size() > 1 || path_) return Fail("a layer starts inside an item");
    std::shared_ptr<Layer> layer;
    // The document already has a layer; the first one read takes it over instead of leaving it
    // empty in front of the others.
    if (!firstLayerUsed_) {
      layer = doc_.Layers().front();
      layer->name = std::move(name);
      firstLayerUsed_ = true;
    } else {
      layer = doc_.AddLayer(std::move(name));
    }
    layer_ = layer;
    stack_.assign(1, layer.get());
  }

  void Other(const std::vector<std::string_view>& t) {
    auto n = Numbers(t, 9);
    // Numbers alone would pass a longer line, so the count is checked too: one kind and four
    // corner pairs.
    if (!n || t.size() != 9) return Fail("bad item line");
    // The range is checked before the cast, as converting an out-of-range double to an integer is
    // undefined.
    if (!((*n)[0] >= 0 && (*n)[0] <= 100)) return Fail("bad item kind");
    const int32_t kind = static_cast<int32_t>((*n)[0]);
    // These kinds have operators of their own and would arrive here without their points or
    // children.
    if (kind == kPathItem || kind == kGroupItem || kind == kCompoundPathItem)
      return Fail("bad item kind");
    auto item = std::make_shared<OtherItem>(doc_.GetHost(), kind, Rect{});
    // Value 0 is the kind, so corner k starts at 1 + 2k; the last corner takes values 7 and 8.
    for (int k = 0; k < 4; ++k) item->corners[k] = {(*n)[1 + 2 * k], (*n)[2 + 2 * k]};
    Adopt(item);
  }

  // Puts a new item into the innermost open container. An item ahead of any layer line goes into
  // the document's first layer, which keeps its name. An exception from Add becomes the reading
  // error.
  void Adopt(const PageItemRef& item) {
    if (!layer_) NewLayer(doc_.Layers().front()->name);
    if (!error_.empty()) return;
    item->name = pending_.name;
    // Cleared so that a following item without a name line stays unnamed.
    pending_.name.clear();
    try {
      Top().Add(item);
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    lastItem_ = item;
  }

  void Fail(std::string text) {
    // Keeps the first error; later ones are often only its consequences.
    if (error_.empty()) error_ = "line " + std::to_string(lineNo_) + ": " + text;
  }

  void Line(std::string_view line) {
    ++lineNo_;
    // Lines ahead of the PostScript header are passed over; if none matches, Run reports that the
    // text is no AI text.
    if (!header_) {
      if (line.substr(0, 11) == "%!PS-Adobe-") header_ = true;
      return;
    }
    if (line.empty()) return;
    if (line[0] == '%') return Comment(line);
    if (skipping_) return;
    const auto t = Split(line);
    if (t.empty()) return;
    const std::string_view op = t.back();
    // Leaves out the operator itself, the last token.
    auto nums = [&](std::size_t n) { return Numbers({t.begin(), t.end() - 1}, n); };

    if (op == "Lb") {
      auto n = nums(10);
      if (!n) return Fail("bad layer line");
      // Only the first of the ten values is kept; the others just have to be numbers.
      if (layer_) layer_->visible = (*n)[0] == 1;
      return;
    }
    if (op == "u" || op == "*u") {
      if (path_) return Fail("a container inside a path");
      // The layer is also on the stack, so at most 199 containers can be open at once. This bounds
      // the recursion in Writer::Item as well.
      if (stack_.size() >= kMaxDepth) return Fail("nesting too deep");
      PageItemRef c = op == "u" ? PageItemRef(std::make_shared<GroupItem>(doc_.GetHost()))
                                : PageItemRef(std::make_shared<CompoundPathItem>(doc_.GetHost()));
      Adopt(c);
      // A container that Adopt could not place must not collect items.
      if (error_.empty()) stack_.push_back(dynamic_cast<ItemContainer*>(c.get()));
      return;
    }
    if (op == "U" || op == "*U") {
      // The bottom entry is the layer, which "U" cannot close. The operator must also fit the
      // container: "*U" on a group is an error.
      auto* top = stack_.size() > 1 ? dynamic_cast<PageItem*>(stack_.back()) : nullptr;
      if (!top || (op == "U") != (top->Kind() == kGroupItem)) return Fail("unbalanced " + std::string(op));
      stack_.pop_back();
      return;
    }
    if (op == "Xa" || op == "XA") {
      auto n = nums(3);
      if (!n) return Fail("bad colour");
      (op == "Xa" ? pending_.fill : pending_.stroke) = ColorValue::RGB((*n)[0] * 255, (*n)[1] * 255, (*n)[2] * 255);
      return;
    }
    if (op == "k" || op == "K") {
      auto n = nums(4);
      if (!n) return Fail("bad colour");
      (op == "k" ? pending_.fill : pending_.stroke) =
          ColorValue::CMYK((*n)[0] * 100, (*n)[1] * 100, (*n)[2] * 100, (*n)[3] * 100);
      return;
    }
    if (op == "g" || op == "G") {
      auto n = nums(1);
      if (!n) return Fail("bad colour");
      (op == "g" ? pending_.fill : pending_.stroke) = ColorValue::Gray((1 - (*n)[0]) * 100);
      return;
    }
    // Gets the whole line because a colour name may contain spaces, which Split would tear apart.
    if (op == "x" || op == "X") return Spot(line, op == "x");
    if (op == "w") {
      auto n = nums(1);
      if (!n) return Fail("bad width");
      pending_.width = (*n)[0];
      return;
    }
    if (op == "XR") {
      auto n = nums(1);
      if (!n) return Fail("bad fill rule");
      pending_.evenodd = (*n)[0] == 1;
      return;
    }
    if (op == "m" || op == "mo") {
      auto n = nums(2);
      // A path has a single starting point; a second moveto before the painting operator is an
      // error.
      if (!n || path_) return Fail("bad moveto");
      path_ = std::make_shared<PathItem>(doc_.GetHost());
      path_->points.push_back(CornerPoint((*n)[0], (*n)[1]));
      path_->points.back().pointType = op == "mo" ? kSmoothPoint : kCornerPoint;
      return;
    }
    if (op == "L" || op == "l") {
      auto n = nums(2);
      if (!n || !path_) return Fail("bad lineto");
      path_->points.push_back(CornerPoint((*n)[0], (*n)[1]));
      path_->points.back().pointType = op == "l" ? kSmoothPoint : kCornerPoint;
      return;
    }
    if (op == "C" || op == "c") {
      auto n = nums(6);
      if (!n || !path_) return Fail("bad curveto");
      const auto& v = *n;
      // The first pair is the outgoing handle of the point before; the new point gets the second
      // pair as its left handle and the third as its anchor. Its right handle rests on the anchor
      // until another curve follows.
      path_->points.back().right = {v[0], v[1]};
      path_->points.push_back({{v[4], v[5]}, {v[2], v[3]}, {v[4], v[5]}, op == "c" ? kSmoothPoint : kCornerPoint, 0});
      return;
    }
    if (op.size() == 1 && std::string_view("fFsSbBnN").find(op[0]) != std::string_view::npos) return EndPath(op[0]);
    // Other operators (the prolog's, LB, ...) carry nothing of the document.
  }

  // Takes the name between the first '(' and the last ')'. "0 0 0 1 (Deep Blue) 0.5 x" gives the
  // fill "Deep Blue" with a tint of 50.
  void Spot(std::string_view line, bool fill) {
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return Fail("bad spot colour");
    const auto tail = Split(line.substr(close + 1));  // tint and the operator
    const auto tint = tail.size() == 2 ? ParseNumber(tail[0]) : std::nullopt;
    if (!tint) return Fail("bad spot colour");
    (fill ? pending_.fill : pending_.stroke) =
        ColorValue::Spot(std::string(line.substr(open + 1, close - open - 1)), *tint * 100);
  }

  void EndPath(char op) {
    if (!path_) return Fail("painting without a path");
    const bool closed = op >= 'a' && op <= 'z';
    const char lower = static_cast<char>(closed ? op : op - 'A' + 'a');
    auto& pts = path_->points;
    // The last point repeats the first and carries the left handle of the closing segment, so that
    // handle moves to the first point before the repeat goes. A path of one point is left alone.
    if (closed && pts.size() > 1 && pts.back().anchor == pts.front().anchor) {
      pts.front().left = pts.back().left;
      pts.pop_back();
    }
    path_->closed = closed;
    path_->evenodd = pending_.evenodd;
    path_->clipping = pending_.clip;
    path_->style.filled = lower == 'f' || lower == 'b';
    path_->style.stroked = lower == 's' || lower == 'b';
    path_->style.fill = pending_.fill;
    path_->style.stroke = pending_.stroke;
    path_->style.strokeWidth = pending_.width;
    pending_.clip = false;
    auto path = std::move(path_);
    // No path may be open when Adopt runs: it may have to start a layer, and NewLayer refuses that
    // inside a path.
    path_.reset();
    Adopt(path);
  }

  Document& doc_;
  std::shared_ptr<Layer> layer_;
  // The layer at the bottom, the innermost open container last. The pointers do not own anything;
  // the document tree must keep the containers alive.
  std::vector<ItemContainer*> stack_;
  std::shared_ptr<PathItem> path_;
  PageItemRef lastItem_;
  Pending pending_;
  bool header_ = false, skipping_ = false, firstLayerUsed_ = false;
  std::size_t lineNo_ = 0;
  std::string error_;
};

}  // namespace

// Returns the first error, or an empty text on success. Items read before an error are already in
// the document, so drop it on failure, as Application::TryOpenDocument does.
std::string ReadAIText(std::string_view text, Document& doc) {
  Reader reader(doc);
  return reader.Run(text);
}

}  // namespace hostsim
