/*
 * Paints small pixmaps with QPainter, one picture per call, and keeps nothing between calls. The
 * four public functions work alike: they take a transparent square from Blank, turn on
 * antialiasing, switch on Index and return the result, so an index above the known ones gives a
 * picture without a motif rather than an error. Stone and Star are the shared building blocks.
 * Coordinates are pixels of the square with y growing downwards, so a new motif must be laid out
 * for the size its function passes to Blank.
 */
#include "GM2MainPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kStoneColours[] = {QColor(60, 110, 220), QColor(220, 60, 80), QColor(240, 190, 40),
                                QColor(70, 170, 90), QColor(160, 80, 200)};

QPixmap Blank(int size) {
  QPixmap pm(size, size);
  // A new QPixmap has undefined content, so without this fill stray pixels could show around the
  // motif.
  pm.fill(Qt::transparent);
  return pm;
}

// Leaves its gradient brush and darkened pen set on the painter. Whatever is drawn after a stone
// must set both again or it takes the stone's look.
void Stone(QPainter& p, QPointF c, double r, const QColor& colour) {
  // The highlight lies a third of the radius up and left of the centre. For r = 3 the gradient
  // starts 1 pixel up and left and reaches the full colour 3.6 pixels from there; the rest of the
  // disc keeps that colour.
  QRadialGradient shine(c - QPointF(r / 3, r / 3), r * 1.2);
  shine.setColorAt(0, Qt::white);
  shine.setColorAt(1, colour);
  p.setBrush(shine);
  p.setPen(QPen(colour.darker(160), 1));
  p.drawEllipse(c, r, r);
}

QPainterPath Star(QPointF c, double outer, double inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, the first at -90 degrees, which is the top because y grows
    // downwards. Even corners lie on the outer radius, odd ones on the inner.
    const double a = -kPi / 2 + i * kPi / 5;
    const double r = i % 2 ? inner : outer;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) path.moveTo(q);
    else path.lineTo(q);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

QPixmap ToolPicture(int Index) {
  QPixmap pm = Blank(32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (Index) {
    case kPictureCatalog:
      p.setPen(QPen(QColor(90, 60, 30), 1));
      p.setBrush(QColor(200, 160, 110));
      p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) Stone(p, QPointF(9 + i * 7, 12 + j * 8), 3, kStoneColours[(i + j) % 5]);
      break;
    case kPictureStencil:
      p.setPen(QPen(QColor(40, 40, 40), 1.5));
      p.setBrush(QColor(250, 250, 250));
      p.drawRect(QRectF(4, 4, 24, 24));
      p.setBrush(Qt::NoBrush);
      // The remainder picks the column and the quotient the row: the centres are (10, 10), (22,
      // 10), (10, 22) and (22, 22).
      for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10 + (i % 2) * 12, 10 + (i / 2) * 12), 3.5, 3.5);
      break;
    case kPictureTools:
      p.setPen(QPen(QColor(70, 70, 80), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 24), QPointF(22, 10));
      p.setPen(QPen(QColor(70, 70, 80), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(23, 9), 5, 5);
      Stone(p, QPointF(9, 9), 4, kStoneColours[1]);
      break;
    case kPictureStatistics:
      p.setPen(QPen(Qt::black, 1));
      for (int i = 0; i < 4; ++i) {
        // Bars 6, 11, 16 and 21 pixels high. Subtracting the height from 28 gives them a common
        // base line.
        const double h = 6 + i * 5;
        p.setBrush(kStoneColours[i]);
        p.drawRect(QRectF(4 + i * 6.5, 28 - h, 5, h));
      }
      break;
    case kPictureAbout:
      p.setPen(QPen(QColor(20, 60, 150), 2));
      p.setBrush(QColor(220, 232, 255));
      p.drawEllipse(QPointF(16, 16), 12, 12);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(20, 60, 150));
      p.drawEllipse(QPointF(16, 10), 2, 2);
      p.drawRect(QRectF(14.5, 14, 3, 10));
      break;
    case kPictureExpand:
    case kPictureCollapse: {
      p.setPen(QPen(QColor(50, 50, 60), 1));
      p.setBrush(QColor(235, 235, 240));
      p.drawRect(QRectF(5, 4, 22, 24));
      p.setBrush(QColor(40, 120, 60));
      const bool down = Index == kPictureExpand;
      // The base of the triangle lies at y0 and its tip at y1, so expanding points down (11 to 21)
      // and collapsing points up.
      const double y0 = down ? 11 : 21, y1 = down ? 21 : 11;
      p.drawPolygon(QPolygonF({QPointF(10, y0), QPointF(22, y0), QPointF(16, y1)}));
      break;
    }
    default:
      break;
  }
  return pm;
}

QPixmap PagePicture(int Index) {
  QPixmap pm = Blank(24);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (Index) {
    case 0: {  // along a curve
      QPainterPath curve(QPointF(2, 20));
      curve.cubicTo(QPointF(8, 0), QPointF(16, 24), QPointF(22, 4));
      p.setPen(QPen(QColor(120, 120, 120), 1));
      p.drawPath(curve);
      // On a single curve the percentage is the Bezier parameter, not a share of the length, so
      // the spacing is only roughly even. The third stone, at 0.5, lands on (12, 12).
      for (int i = 0; i <= 4; ++i) Stone(p, curve.pointAtPercent(i / 4.0), 2.5, kStoneColours[0]);
      break;
    }
    case 1:  // fills
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 10, 10);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Stone(p, QPointF(6 + i * 6, 6 + j * 6), 2.2, kStoneColours[2]);
      break;
    case 2:  // pictures
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(170, 210, 250));
      p.drawRect(QRectF(2, 4, 20, 16));
      p.setBrush(QColor(70, 150, 70));
      p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(10, 10), QPointF(16, 19)}));
      Stone(p, QPointF(17, 9), 3, kStoneColours[2]);
      break;
    case 3:  // editing
      Stone(p, QPointF(8, 15), 5, kStoneColours[3]);
      p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 12), QPointF(21, 3));
      break;
    case 4:  // search
      Stone(p, QPointF(9, 9), 4, kStoneColours[4]);
      p.setPen(QPen(QColor(50, 50, 50), 2));
      // The stone left its gradient as the brush; without this the ring of radius 7 would be
      // filled and hide the stone of radius 4.
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(9, 9), 7, 7);
      p.drawLine(QPointF(14, 14), QPointF(22, 22));
      break;
    default:
      break;
  }
  return pm;
}

QPixmap FillPicture(int Index) {
  QPixmap pm = Blank(24);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = kStoneColours[Index % 5];
  switch (Index) {
    case 0:
    case 1:
      // The two grids differ only in the odd rows, which index 1 moves right by 2.7, about half
      // the step of 5.5: their first stone is at x = 6.2 instead of 3.5.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          Stone(p, QPointF(3.5 + i * 5.5 + (Index == 1 && j % 2 ? 2.7 : 0), 3.5 + j * 5.5), 2.2, c);
      break;
    case 2:
      for (int ring = 0; ring < 3; ++ring) {
        // The rings have radii 9.5, 6 and 2.5 with 12, 8 and 4 stones; fewer stones on the smaller
        // rings keep them from crowding.
        const double r = 9.5 - ring * 3.5;
        const int n = 12 - ring * 4;
        for (int i = 0; i < n; ++i)
          Stone(p, QPointF(12 + r * std::cos(2 * kPi * i / n), 12 + r * std::sin(2 * kPi * i / n)), 1.6, c);
      }
      break;
    case 3:
    case 4:
      // Index 3 keeps the row level at y = 12, index 4 alternates between 10 and 14.
      for (int i = 0; i < 5; ++i) Stone(p, QPointF(3 + i * 4.5, 12 + (Index == 4 ? (i % 2) * 4 - 2 : 0)), 2, c);
      break;
    case 5:
      p.setPen(QPen(c.darker(150), 1));
      p.setBrush(c);
      p.drawPath(Star(QPointF(12, 12.5), 10, 5));
      break;
    case 6: {
      // Fixed spots, so the picture comes out the same at each call.
      const QPointF spots[] = {{4, 5}, {15, 3}, {20, 10}, {9, 11}, {4, 18}, {14, 18}, {20, 20}, {11, 5}};
      for (const QPointF& s : spots) Stone(p, s, 2, c);
      break;
    }
    default:
      break;
  }
  return pm;
}

QPixmap ShapeMethodPicture(int Index) {
  QPixmap pm = Blank(64);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 2, 60, 60));
  const QColor c = kStoneColours[(Index + 1) % 5];
  switch (Index) {
    case 0:  // circles
      for (int ring = 1; ring <= 3; ++ring)
        for (int i = 0; i < ring * 6; ++i) {
          // Both the radius and the number of stones grow with the ring, so neighbours stay about
          // 9.4 pixels apart along the arc on all three rings.
          const double a = 2 * kPi * i / (ring * 6);
          Stone(p, QPointF(32 + ring * 9 * std::cos(a), 32 + ring * 9 * std::sin(a)), 2.5, c);
        }
      break;
    case 1:  // spiral
      for (int i = 0; i < 30; ++i) {
        const double a = i * 0.45;
        // The last stone, i = 29, has radius 29.1 around the centre at 32, which with its own 2.3
        // just stays inside the 64 pixels.
        const double r = 3 + i * 0.9;
        Stone(p, QPointF(32 + r * std::cos(a), 32 + r * std::sin(a)), 2.3, c);
      }
      break;
    case 2:  // from a start point
      // Column i holds i + 1 stones centred on y = 32. Dividing by 2.0 keeps the half step: column
      // 1 gets 27.5 and 36.5.
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j <= i; ++j) Stone(p, QPointF(10 + i * 10, 32 + (j - i / 2.0) * 9), 2.5, c);
      break;
    case 3: {  // master shape: contours of a star
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.drawPath(Star(QPointF(32, 33), 27, 13));
      p.setPen(QPen(c.darker(140), 1));
      p.drawPath(Star(QPointF(32, 33), 19, 9));
      p.drawPath(Star(QPointF(32, 33), 11, 5));
      const QPainterPath outer = Star(QPointF(32, 33), 27, 13);
      // Stops at 0.95 because the star is closed and 1.0 would put a second stone on the first.
      // Its ten edges are equally long, so the stones fall on corners and edge middles in turn.
      for (int i = 0; i < 20; ++i) Stone(p, outer.pointAtPercent(i / 20.0), 2.2, c);
      break;
    }
    default:
      break;
  }
  return pm;
}
