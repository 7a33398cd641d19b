/*
 * Writes a document as SVG text in millimetres. WriteSvg picks the page, derives the transform
 * from it and makes a g element per layer; Writer then adds the items, calling itself for the
 * members of groups. What plain SVG attributes do not hold, such as clipping marks and unusable
 * names, goes into data-hs attributes. One Writer serves all layers, because it remembers the ids
 * already given out in the file.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "Document.h"
#include "FileUtil.h"
#include "Paths.h"
#include "Svg.h"
#include "SvgPathData.h"

namespace hostsim {

namespace {

const char* const kOtherStroke = "#808080";  // items that are not paths show as their frame

// Infinities and NaN become 0, since clamp would let a NaN through to lround. The result is within
// 0..255 and so fits two hex digits.
int Channel(double v) { return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 255.0))); }

// SVG knows RGB only: the other kinds are shown as the RGB they print as.
std::string ColourText(const ColorValue& c) {
  double r = 0, g = 0, b = 0;
  switch (c.kind) {
    case ColorKind::RGB: r = c.c[0], g = c.c[1], b = c.c[2]; break;
    case ColorKind::CMYK: {
      // The components are percentages, and black scales the other three: 0, 50, 100, 20 gives k =
      // 0.8 and 204, 102, 0, written as "#cc6600".
      const double k = 1 - c.c[3] / 100;
      r = 255 * (1 - c.c[0] / 100) * k, g = 255 * (1 - c.c[1] / 100) * k, b = 255 * (1 - c.c[2] / 100) * k;
      break;
    }
    case ColorKind::Gray:
    case ColorKind::Spot: r = g = b = 255 * (1 - c.c[0] / 100); break;  // percent of ink
    case ColorKind::Pattern: r = g = b = 128; break;
    case ColorKind::None: return "none";
  }
  // Exactly '#', six digits and the terminating null.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", Channel(r), Channel(g), Channel(b));
  return buf;
}

bool IdStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IdChar(unsigned char c) { return IdStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// An id has to begin with a letter, '_' or a non-ASCII byte and hold no blanks, so "2nd" and
// "Shape 1" both fail.
bool ValidId(const std::string& s) {
  if (s.empty() || !IdStart(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return IdChar(static_cast<unsigned char>(c)); });
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  // pugixml may deliver the output in several pieces, so each one is appended.
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

class Writer {
 public:
  explicit Writer(const Affine& toSvg) : toSvg_(toSvg) {}

  void Item(pugi::xml_node parent, const PageItem& item) {
    if (auto* p = dynamic_cast<const PathItem*>(&item)) {
      // This returns before Element is called, which would add an empty node and use up the item's
      // name as an id.
      if (p->points.empty()) return;
      auto e = Element(parent, "path", item);
      e.append_attribute("d") = SvgPathData(p->points, p->closed, toSvg_).c_str();
      Style(e, p->style, p->evenodd, p->clipping);
      return;
    }
    if (auto* c = dynamic_cast<const CompoundPathItem*>(&item)) {
      // The members' outlines are joined into one d attribute, so that the fill rule works across
      // all of them and inner outlines can cut holes. Members that are not paths or have no points
      // are skipped, and if none remain nothing is written.
      std::string d;
      const PathItem* first = nullptr;
      for (const auto& member : c->Items()) {
        auto* p = dynamic_cast<const PathItem*>(member.get());
        if (!p || p->points.empty()) continue;
        if (!first) first = p;
        d += (d.empty() ? "" : " ") + SvgPathData(p->points, p->closed, toSvg_);
      }
      if (!first) return;
      auto e = Element(parent, "path", item);
      e.append_attribute("d") = d.c_str();
      // The members share one look, that of the first.
      Style(e, first->style, first->evenodd, c->clipping);
      // With no 'M' after the first character the data looks like a single plain path, so the
      // attribute records that it was a compound.
      if (d.find('M', 1) == std::string::npos) e.append_attribute("data-hs-compound") = "1";
      return;
    }
    if (auto* g = dynamic_cast<const GroupItem*>(&item)) {
      auto e = Element(parent, "g", item);
      // The clipping state of the group is recorded as a mark; the members are written as ordinary
      // children.
      if (g->clipping) e.append_attribute("data-hs-clip") = "1";
      for (const auto& member : g->Items()) Item(e, *member);
      return;
    }
    if (auto* o = dynamic_cast<const OtherItem*>(&item)) {
      // The corners become a closed outline, drawn with a fixed stroke and no fill, and the kind
      // and file are kept as attributes.
      std::vector<PathPointData> frame;
      for (const Pt& p : o->corners) frame.push_back(CornerPoint(p.x, p.y));
      auto e = Element(parent, "path", item);
      e.append_attribute("d") = SvgPathData(frame, true, toSvg_).c_str();
      e.append_attribute("fill") = "none";
      e.append_attribute("stroke") = kOtherStroke;
      e.append_attribute("data-hs-kind") = o->Kind();
      if (!o->file.empty()) e.append_attribute("data-hs-file") = o->file.c_str();
    }
  }

 private:
  pugi::xml_node Element(pugi::xml_node parent, const char* tag, const PageItem& item) {
    pugi::xml_node e = parent.append_child(tag);
    if (!item.name.empty()) {
      // insert reports true only for a name not seen before. Of two items named "A", the first
      // gets the id and the second gets data-hs-name. Invalid names never reach the set.
      if (ValidId(item.name) && ids_.insert(item.name).second)
        e.append_attribute("id") = item.name.c_str();
      else
        e.append_attribute("data-hs-name") = item.name.c_str();
    }
    return e;
  }

  void Style(pugi::xml_node e, const ItemStyle& s, bool evenodd, bool clipping) {
    // The fill is written even when there is none, because SVG fills a shape black if the
    // attribute is missing. The temporary string lives until the end of the statement, so its
    // c_str must be used within it.
    e.append_attribute("fill") = s.filled ? ColourText(s.fill).c_str() : "none";
    if (evenodd) e.append_attribute("fill-rule") = "evenodd";
    // The width is formatted first, so the test below sees the value as it would be written, after
    // rounding.
    const std::string width = FormatNumber(s.strokeWidth * kMMPerPoint);
    if (s.stroked && width != "0") {  // a stroke too thin to write draws nothing
      e.append_attribute("stroke") = ColourText(s.stroke).c_str();
      e.append_attribute("stroke-width") = width.c_str();
    } else {
      e.append_attribute("stroke") = "none";
    }
    if (clipping) e.append_attribute("data-hs-clip") = "1";
  }

  Affine toSvg_;
  std::unordered_set<std::string> ids_;
};

}  // namespace

std::string WriteSvg(const Document& doc) {
  Rect page;
  // An active index that is negative or past the end falls back to the first page area.
  if (doc.activePageArea >= 0 && static_cast<std::size_t>(doc.activePageArea) < doc.pageAreas.size())
    page = doc.pageAreas[static_cast<std::size_t>(doc.activePageArea)];
  else if (!doc.pageAreas.empty())
    page = doc.pageAreas.front();
  // Written as a negation so that a NaN size also falls back to the default page of 612 by 792
  // points.
  if (!(page.Width() > 0 && page.Height() > 0)) page = Rect{0, 792, 612, 0};
  const double w = page.Width() * kMMPerPoint, h = page.Height() * kMMPerPoint;
  // Points, y upward, to millimetres from the page's top-left corner, y downward.
  const Affine toSvg{kMMPerPoint, 0, 0, -kMMPerPoint, -page.left * kMMPerPoint, page.top * kMMPerPoint};

  pugi::xml_document xml;
  auto decl = xml.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node svg = xml.append_child("svg");
  svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
  svg.append_attribute("width") = (FormatNumber(w) + "mm").c_str();
  svg.append_attribute("height") = (FormatNumber(h) + "mm").c_str();
  // The viewBox repeats the width and height numbers, which makes one user unit one millimetre,
  // the unit of the path data.
  svg.append_attribute("viewBox") = ("0 0 " + FormatNumber(w) + " " + FormatNumber(h)).c_str();

  Writer writer(toSvg);
  for (const auto& layer : doc.Layers()) {
    pugi::xml_node g = svg.append_child("g");
    // The layer name is kept out of id, so it cannot take one from an item. Hidden layers are
    // written in full and only switched off.
    g.append_attribute("data-hs-layer") = layer->name.c_str();
    if (!layer->visible) g.append_attribute("display") = "none";
    for (const auto& item : layer->Items()) writer.Item(g, *item);
  }
  StringWriter out;
  xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.out;
}

void SaveSvg(Document& doc, const std::string& path) {
  if (!plat::WriteFileAtomic(plat::MapPath(path), WriteSvg(doc)))
    throw plat::AutomationError("SaveAs", "cannot write " + path);
  // Reached only after a successful write, so a failed save leaves the document's name as it was.
  // The name kept is the path as given, not the mapped one.
  doc.fullName = path;
}

}  // namespace hostsim
