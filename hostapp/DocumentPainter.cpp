/*
 * Turns document items into Qt painter paths and paints them in two passes. PaintDocument goes
 * through the visible layers from first to last, so later items cover earlier ones, and PaintItem
 * descends into groups. PaintSelection is a separate pass to be run afterwards, or the artwork
 * would cover its marks. AreaOf supplies the shape for painting and can serve hit tests as well,
 * since it works in page points and needs no painter.
 */
#include "DocumentPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace hostapp {

using namespace hostsim;

namespace {

const QColor kSelection(0, 120, 255);
const QColor kFrame(128, 128, 128);
// Side of an anchor square in widget pixels, the same at every zoom.
constexpr double kAnchorPixels = 5;

QPointF Q(Pt p) { return {p.x, p.y}; }

void AddSubpath(QPainterPath& out, const PathItem& path) {
  const auto& pts = path.points;
  if (pts.empty()) return;
  out.moveTo(Q(pts[0].anchor));
  auto segment = [&](const PathPointData& a, const PathPointData& b) {
    // Straight only if both handles facing the segment sit exactly on their anchors; otherwise
    // those two handles are the Bezier control points.
    if (a.right == a.anchor && b.left == b.anchor)
      out.lineTo(Q(b.anchor));
    else
      out.cubicTo(Q(a.right), Q(b.left), Q(b.anchor));
  };
  for (std::size_t i = 1; i < pts.size(); ++i) segment(pts[i - 1], pts[i]);
  if (path.closed && pts.size() > 1) {
    // The closing segment may be curved, so it is added explicitly; closeSubpath alone would join
    // the ends with a straight line.
    segment(pts.back(), pts.front());
    out.closeSubpath();
  }
}

QPainterPath FramePath(const OtherItem& o) {
  QPainterPath p;
  p.moveTo(Q(o.corners[0]));
  for (int k = 1; k < 4; ++k) p.lineTo(Q(o.corners[k]));
  p.closeSubpath();
  return p;
}

// A placed picture, decoded once for as long as the item keeps its bytes.
QImage PictureOf(const OtherItem& o) {
  struct Decoded {
    std::weak_ptr<const std::string> bytes;
    QImage image;
  };
  // Shared by all calls for the whole run and not locked, so pictures have to be painted from one
  // thread.
  static std::vector<Decoded> decoded;
  // The weak pointers do not keep the bytes alive; entries whose item has let go of them are
  // dropped here.
  std::erase_if(decoded, [](const Decoded& d) { return d.bytes.expired(); });
  // Matches by pointer, not by content. A failed decode is kept too, as a null image, so a broken
  // picture is not decoded again on each repaint.
  for (const Decoded& d : decoded)
    if (d.bytes.lock() == o.picture) return d.image;
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(o.picture->data()),
                                        static_cast<int>(std::min<std::size_t>(o.picture->size(), INT_MAX)));
  decoded.push_back({o.picture, image});
  return image;
}

// The picture fills the item's frame: its top-left pixel at the frame's top-left corner, so it turns
// and moves with the item.
bool PaintPicture(QPainter& painter, const OtherItem& o) {
  if (!o.picture) return false;
  const QImage image = PictureOf(o);
  if (image.isNull()) return false;
  // Corners run round the frame from the bottom left: 0 bottom left, 2 top right, 3 top left.
  const Pt topLeft = o.corners[3], topRight = o.corners[2], bottomLeft = o.corners[0];
  const double w = image.width(), h = image.height();
  // One pixel step right is the top edge divided by the width, one step down the left edge divided
  // by the height. A 200 by 100 picture with corners (10,60), (110,60) and (10,10) gets scales 0.5
  // and -0.5, so pixel position (200,100) lands on (110,10). The minus sign turns the rows, which
  // run down, into y upward.
  const QTransform toFrame((topRight.x - topLeft.x) / w, (topRight.y - topLeft.y) / w, (bottomLeft.x - topLeft.x) / h,
                           (bottomLeft.y - topLeft.y) / h, topLeft.x, topLeft.y);
  painter.save();
  // Combined with the painter's transform rather than replacing it, so the points-to-pixels
  // mapping still applies.
  painter.setTransform(toFrame, true);
  painter.drawImage(QPointF(0, 0), image);
  painter.restore();
  return true;
}

// The look of an item that paints: a compound path paints with its first member's look.
const PathItem* LookOf(const PageItem& item) {
  if (auto* p = dynamic_cast<const PathItem*>(&item)) return p;
  if (auto* c = dynamic_cast<const CompoundPathItem*>(&item))
    for (const auto& m : c->Items())
      if (auto* p = dynamic_cast<const PathItem*>(m.get())) return p;
  return nullptr;
}

void PaintItem(QPainter& painter, const PageItem& item) {
  if (auto* g = dynamic_cast<const GroupItem*>(&item)) {
    for (const auto& m : g->Items()) PaintItem(painter, *m);
    return;
  }
  if (auto* o = dynamic_cast<const OtherItem*>(&item)) {
    // Without a picture, or with one that cannot be decoded, the item shows as a dashed frame with
    // both diagonals.
    if (PaintPicture(painter, *o)) return;
    // Width 0 is a cosmetic pen: one pixel wide at any zoom.
    QPen pen(kFrame, 0, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath frame = FramePath(*o);
    painter.drawPath(frame);
    painter.drawLine(Q(o->corners[0]), Q(o->corners[2]));
    painter.drawLine(Q(o->corners[1]), Q(o->corners[3]));
    return;
  }
  const PathItem* look = LookOf(item);
  if (!look) return;
  const QPainterPath area = AreaOf(item);
  if (item.clipping || look->clipping) {  // a clipping path paints nothing; show where it is
    painter.setPen(QPen(kFrame, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(area);
    return;
  }
  const ItemStyle& s = look->style;
  painter.setBrush(s.filled && s.fill.kind != ColorKind::None ? QBrush(ToQColor(s.fill)) : QBrush(Qt::NoBrush));
  if (s.stroked && s.stroke.kind != ColorKind::None && s.strokeWidth > 0) {
    // This width is in points, so the stroke scales with the zoom.
    QPen pen(ToQColor(s.stroke), s.strokeWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
  } else {
    // Pen and brush carry over from item to item, so the absence of a stroke has to be set too.
    painter.setPen(Qt::NoPen);
  }
  painter.drawPath(area);
}

void PaintPathSelection(QPainter& painter, const PathItem& path, const QTransform& toPixels) {
  painter.setTransform(toPixels);
  painter.setPen(QPen(kSelection, 0));
  painter.setBrush(Qt::NoBrush);
  QPainterPath curve;
  AddSubpath(curve, path);
  painter.drawPath(curve);
  // The curve is drawn through the transform, but the squares are placed in pixels so that they do
  // not scale. An anchor mapped to (100,40) gets a box from (97.5,37.5) to (102.5,42.5).
  painter.resetTransform();
  for (const PathPointData& p : path.points) {
    const QPointF c = toPixels.map(Q(p.anchor));
    const QRectF box(c.x() - kAnchorPixels / 2, c.y() - kAnchorPixels / 2, kAnchorPixels, kAnchorPixels);
    painter.fillRect(box, p.selected == 2 ? kSelection : QColor(Qt::white));
    painter.setPen(QPen(kSelection, 1));
    painter.drawRect(box);
  }
}

void PaintItemSelection(QPainter& painter, const PageItem& item, const QTransform& toPixels, bool whole) {
  // Selection is handed down: inside a selected group every path is marked, even if its own flag
  // is off.
  whole = whole || item.selected;
  if (auto* p = dynamic_cast<const PathItem*>(&item)) {
    if (whole) PaintPathSelection(painter, *p, toPixels);
    return;
  }
  if (auto* c = dynamic_cast<const ContainerItem*>(&item)) {
    for (const auto& m : c->Items()) PaintItemSelection(painter, *m, toPixels, whole);
    return;
  }
  if (auto* o = dynamic_cast<const OtherItem*>(&item); o && whole) {
    painter.setTransform(toPixels);
    painter.setPen(QPen(kSelection, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(FramePath(*o));
    painter.resetTransform();
  }
}

}  // namespace

QPainterPath PathOf(const PathItem& path) {
  QPainterPath out;
  AddSubpath(out, path);
  out.setFillRule(path.evenodd ? Qt::OddEvenFill : Qt::WindingFill);
  return out;
}

QPainterPath AreaOf(const PageItem& item) {
  QPainterPath out;
  if (auto* p = dynamic_cast<const PathItem*>(&item)) return PathOf(*p);
  if (auto* o = dynamic_cast<const OtherItem*>(&item)) return FramePath(*o);
  if (auto* c = dynamic_cast<const ContainerItem*>(&item)) {
    const bool compound = item.Kind() == kCompoundPathItem;
    for (const auto& m : c->Items()) {
      // Members of a compound path become subpaths of one path, so that the fill rule can cut
      // holes; its first path decides the rule.
      if (compound) {
        if (auto* p = dynamic_cast<const PathItem*>(m.get())) AddSubpath(out, *p);
      } else {
        out.addPath(AreaOf(*m));
      }
    }
    const PathItem* look = compound ? LookOf(item) : nullptr;
    out.setFillRule(look && look->evenodd ? Qt::OddEvenFill : Qt::WindingFill);
  }
  return out;
}

QColor ToQColor(const ColorValue& c) {
  // Out-of-range components are clamped to 0 to 1 because Qt's colour functions expect that range.
  auto unit = [](double v, double full) { return std::clamp(v / full, 0.0, 1.0); };
  switch (c.kind) {
    case ColorKind::RGB: return QColor::fromRgbF(unit(c.c[0], 255), unit(c.c[1], 255), unit(c.c[2], 255));
    case ColorKind::CMYK:
      return QColor::fromCmykF(unit(c.c[0], 100), unit(c.c[1], 100), unit(c.c[2], 100), unit(c.c[3], 100)).toRgb();
    case ColorKind::Gray:
    case ColorKind::Spot: {  // percent of ink
      // More ink is darker: 25 percent gives 0.75 in each channel.
      const double v = 1 - unit(c.c[0], 100);
      return QColor::fromRgbF(v, v, v);
    }
    case ColorKind::Pattern: return kFrame;
    case ColorKind::None: break;
  }
  return Qt::transparent;
}

void PaintDocument(QPainter& painter, const Document& doc, const QTransform& toPixels) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(toPixels);
  for (const auto& layer : doc.Layers()) {
    if (!layer->visible) continue;
    for (const auto& item : layer->Items()) PaintItem(painter, *item);
  }
  painter.restore();
}

Rect PageRect(const Document& doc) {
  const auto& areas = doc.pageAreas;
  if (areas.empty()) return Rect{0, 792, 612, 0};
  // An index out of range picks the nearest area: with three areas, 7 gives the last. The empty
  // check must come first, as the upper bound would otherwise be -1.
  const auto i = static_cast<std::size_t>(std::clamp<int32_t>(doc.activePageArea, 0, static_cast<int32_t>(areas.size()) - 1));
  return areas[i];
}

void PaintSelection(QPainter& painter, const Document& doc, const QTransform& toPixels) {
  painter.save();
  for (const auto& layer : doc.Layers()) {
    if (!layer->visible) continue;
    for (const auto& item : layer->Items()) PaintItemSelection(painter, *item, toPixels, false);
  }
  painter.restore();
}

}  // namespace hostapp
