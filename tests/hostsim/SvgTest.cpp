// SVG reading and writing of the simulated host's documents.
#include <gtest/gtest.h>

#include <cmath>

#include "Application.h"
#include "Paths.h"
#include "Svg.h"
#include "SvgPathData.h"
#include "TestSupport.h"

using namespace hostsim;

namespace {

// The host measures in points while the expected values in these tests are written in millimetres,
// so lengths read from items are multiplied by this before they are compared.
constexpr double kMM = kMMPerPoint;
constexpr double kTol = 1e-9;  // millimetres

// A viewBox of 100 units on a 100 mm page makes one SVG unit one millimetre. SVG counts y downward
// and the host upward, so a y in the file becomes 100 - y in the expected boxes. The raw strings
// use a tilde as delimiter because attribute values such as url(#g) put a parenthesis right before
// a quote, which would end a plain raw string.
const char* const kRoot = R"~(width="100mm" height="100mm" viewBox="0 0 100 100")~";

std::string Svg(const std::string& body, const std::string& root = kRoot) {
  return R"~(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" )~" + root + ">" + body + "</svg>";
}

// Uses no install root, since these tests work on text in memory; the one that needs files makes
// its own. Tests with a table put a new document into doc for each case.
class SvgTest : public ::testing::Test {
 protected:
  std::shared_ptr<Application> app = Application::Create();
  std::shared_ptr<Document> doc = app->AddDocument();

  // The items of the first layer after reading the body; fails the test on a read error.
  const std::vector<PageItemRef>& Read(const std::string& body, const std::string& root = kRoot) {
    // A read error is reported without stopping the test, and the items are returned all the same.
    // The list belongs to the document that doc points to at this moment, so after replacing doc a
    // test must read again and take the new list.
    const std::string error = ReadSvg(Svg(body, root), *doc);
    EXPECT_EQ(error, "");
    return doc->Layers().front()->Items();
  }
};

// Bounds in millimetres, y upward.
struct BoxMM {
  // The order is the host's own, and with y upward top is the larger value. A rect at y = 20 with
  // height 40 on the 100 mm page has top 80 and bottom 40.
  double left, top, right, bottom;
};

void ExpectBox(const PageItem& item, BoxMM want, double tol = kTol) {
  const Rect r = item.Bounds();
  EXPECT_NEAR(r.left * kMM, want.left, tol);
  EXPECT_NEAR(r.top * kMM, want.top, tol);
  EXPECT_NEAR(r.right * kMM, want.right, tol);
  EXPECT_NEAR(r.bottom * kMM, want.bottom, tol);
}

const PathItem& AsPath(const PageItemRef& item) {
  auto* p = dynamic_cast<const PathItem*>(item.get());
  // Throwing ends the test with a readable failure. Returning a reference through a null pointer
  // would be undefined behaviour instead.
  if (!p) throw std::runtime_error("not a path: kind " + std::to_string(item->Kind()));
  return *p;
}

TEST_F(SvgTest, EachElementKindBecomesAPathInMillimetresWithYUp) {
  struct Case {
    const char* body;
    // Counts the anchors left after joining. An outline whose last point falls on its start has
    // one fewer than the file spells out.
    std::size_t points;
    bool closed;
    BoxMM box;
  };
  // Some boxes worked out: the H and V path visits (10,10), (30,10), (30,20), (20,20) and (20,25),
  // and its last line returns to the start, so five points remain. The first Q curve has its
  // control point at y = 100 but gets half as far, to 50. The C curve reaches three quarters of
  // 40, so its bottom is 70, and S mirrors it to 130. In the last path the numbers run together:
  // 1e1-1e0 is (10, -1) and .5.5 a step of (0.5, 0.5).
  const Case cases[] = {
      {R"~(<rect x="10" y="20" width="30" height="40"/>)~", 4, true, {10, 80, 40, 40}},
      {R"~(<rect x="10" y="20" width="30" height="40" rx="5"/>)~", 8, true, {10, 80, 40, 40}},
      {R"~(<rect x="10" y="20" width="30" height="40" ry="50"/>)~", 8, true, {10, 80, 40, 40}},  // radii clamp
      {R"~(<circle cx="50" cy="50" r="10"/>)~", 4, true, {40, 60, 60, 40}},
      {R"~(<ellipse cx="50" cy="30" rx="20" ry="5"/>)~", 4, true, {30, 75, 70, 65}},
      {R"~(<line x1="0" y1="0" x2="30" y2="40"/>)~", 2, false, {0, 100, 30, 60}},
      {R"~(<polyline points="0,0 10,10 20,0"/>)~", 3, false, {0, 100, 20, 90}},
      {R"~(<polygon points="0 0 10 10 20-5"/>)~", 3, true, {0, 105, 20, 90}},
      {R"~(<path d="M10 10 H 30 V 20 h-10 v5 L10 10z"/>)~", 5, true, {10, 90, 30, 75}},
      {R"~(<path d="m10 10 20 0 0 10"/>)~", 3, false, {10, 90, 30, 80}},  // pairs after m are lines
      {R"~(<path d="M0 0 Q 50 100 100 0"/>)~", 2, false, {0, 100, 100, 50}},
      {R"~(<path d="M0 0 C 0 40 100 40 100 0 S 200 -40 200 0"/>)~", 3, false, {0, 130, 200, 70}},
      {R"~(<path d="M0 0 Q 25 50 50 0 T 100 0"/>)~", 3, false, {0, 125, 100, 75}},
      {R"~(<path d="M10 50 A 20 20 0 0 1 50 50"/>)~", 3, false, {10, 70, 50, 50}},   // upper half circle
      {R"~(<path d="M10 50 a20 20 0 1 0 40 0"/>)~", 3, false, {10, 50, 50, 30}},     // the lower one
      {R"~(<path d="M10 50 A 1 1 0 0 1 50 50"/>)~", 3, false, {10, 70, 50, 50}},     // radii grow to reach
      {R"~(<path d="M0 0 A 0 10 0 0 1 50 0"/>)~", 2, false, {0, 100, 50, 100}},       // zero radius: a line
      {R"~(<path d="M0 0 A 10 10 0 1 1 0 0.0"/>)~", 1, false, {0, 100, 0, 100}},      // onto itself: nothing
      {R"~(<path d="M 10,10 L 20,10 20,20 10,10 Z"/>)~", 3, true, {10, 90, 20, 80}},  // return onto start joins
      {R"~(<path d="M1e1-1e0l.5.5"/>)~", 2, false, {10, 101, 10.5, 100.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new document for each body, so the one item expected below can come from this body alone.
    doc = app->AddDocument();
    const auto& items = Read(c.body);
    ASSERT_EQ(items.size(), 1u);
    const PathItem& p = AsPath(items[0]);
    EXPECT_EQ(p.points.size(), c.points);
    EXPECT_EQ(p.closed, c.closed);
    ExpectBox(p, c.box, 1e-6);
  }
}

TEST_F(SvgTest, ArcsAndCirclesLieOnTheirCircleAndSmoothPointsAreSmooth) {
  // Two arcs between (10, 50) and (50, 50) with radius 20 span a diameter each way, so together
  // they are the full circle about (30, 50). That centre is the same after the flip, since 100 -
  // 50 = 50.
  const auto& items = Read(R"~(<path d="M10 50 A 20 20 0 1 1 50 50 A 20 20 0 1 1 10 50 Z"/><circle cx="0" cy="0" r="5"/>)~");
  ASSERT_EQ(items.size(), 2u);
  const PathItem& arc = AsPath(items[0]);
  EXPECT_TRUE(arc.closed);
  // This includes the point where the two arcs meet and the one where the path closes. A join that
  // left two points or lost a handle there would show up as a corner.
  for (const auto& pt : arc.points) {
    EXPECT_NEAR(std::hypot(pt.anchor.x * kMM - 30, pt.anchor.y * kMM - 50), 20, 1e-9);
    EXPECT_EQ(pt.pointType, kSmoothPoint);
  }
  // Halfway along each cubic segment the curve stays within a hair of the circle.
  for (std::size_t i = 0; i < arc.points.size(); ++i) {
    const auto& a = arc.points[i];
    const auto& b = arc.points[(i + 1) % arc.points.size()];
    // The point of a cubic at its middle is (a + 3b + 3c + d) / 8, with the two handles as b and
    // c. The index wraps round because the path is closed and its last segment leads back to the
    // first point.
    const double mx = (a.anchor.x + 3 * a.right.x + 3 * b.left.x + b.anchor.x) / 8 * kMM;
    const double my = (a.anchor.y + 3 * a.right.y + 3 * b.left.y + b.anchor.y) / 8 * kMM;
    EXPECT_NEAR(std::hypot(mx - 30, my - 50), 20, 0.01);
  }
  EXPECT_NEAR(AsPath(items[1]).Length() * kMM, 2 * 3.14159265358979 * 5, 0.02);

  doc = app->AddDocument();
  // A rect without rounding is the counterpart: its four points must not be taken for smooth ones.
  const auto& corners = Read(R"~(<rect width="10" height="10"/>)~");
  for (const auto& pt : AsPath(corners.back()).points) EXPECT_EQ(pt.pointType, kCornerPoint);
}

TEST_F(SvgTest, SeveralSubpathsMakeACompoundPathAndGroupsStayGroups) {
  const auto& items = Read(R"~(
    <path id="ring" fill-rule="evenodd" fill="#102030" d="M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z"/>
    <g id="pair"><rect id="a" width="1" height="1"/><g><circle id="b" r="1"/></g></g>)~");
  ASSERT_EQ(items.size(), 2u);
  // One path element with two subpaths gives a single compound item that carries the id. The fill
  // and the fill rule are repeated on its members, which is what the loop checks.
  auto* ring = dynamic_cast<CompoundPathItem*>(items[0].get());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->name, "ring");
  ASSERT_EQ(ring->Items().size(), 2u);
  for (const auto& member : ring->Items()) {
    const PathItem& p = AsPath(member);
    EXPECT_TRUE(p.evenodd);
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(p.style.fill.c[0], 0x10);  // the collector reads the first member's colour
  }
  auto* pair = dynamic_cast<GroupItem*>(items[1].get());
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->name, "pair");
  ASSERT_EQ(pair->Items().size(), 2u);
  EXPECT_EQ(pair->Items()[0]->name, "a");
  // The inner g has neither an id nor more than one child, yet it must stay a group of its own and
  // not be merged into its parent.
  auto* inner = dynamic_cast<GroupItem*>(pair->Items()[1].get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Items()[0]->name, "b");
}

TEST_F(SvgTest, TransformsComposeDownTheGroups) {
  struct Case {
    const char* body;
    BoxMM box;
  };
  // In a list of transforms the rightmost acts first: with translate(10 20) scale(2) the 5 by 5
  // rect grows to 10 by 10 and is then moved, covering x 10 to 20 and y 20 to 30, which is top 80
  // and bottom 70. The quarter turn about (50, 50) takes x 50 to 70 and y 40 to 50 into x 50 to 60
  // and y 50 to 70. A skew of 45 degrees adds one coordinate to the other, so a side of 10 spreads
  // over 20.
  const Case cases[] = {
      {R"~(<g transform="translate(10 20) scale(2)"><rect width="5" height="5"/></g>)~", {10, 80, 20, 70}},
      {R"~(<g transform="translate(10,20)"><rect transform="scale(2,1)" width="5" height="5"/></g>)~", {10, 80, 20, 75}},
      {R"~(<rect transform="rotate(90 50 50)" x="50" y="40" width="20" height="10"/>)~", {50, 50, 60, 30}},
      {R"~(<rect transform="matrix(1 0 0 1 5 5)" width="5" height="5"/>)~", {5, 95, 10, 90}},
      {R"~(<rect transform="skewX(45)" width="10" height="10"/>)~", {0, 100, 20, 90}},
      {R"~(<rect transform="translate(10) skewY(45)" width="10" height="10"/>)~", {10, 100, 20, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    doc = app->AddDocument();
    const auto& items = Read(c.body);
    ASSERT_EQ(items.size(), 1u);
    // Works for groups as well as paths, since it needs nothing but the bounds of the item. The
    // first two bodies yield a group around the rect.
    ExpectBox(*items[0], c.box, 1e-9);
  }
  // The stroke width scales with the element's map.
  doc = app->AddDocument();
  // A width of 2 under a scale of 3 must come out as 6 mm. The scale sits on the group and the
  // width on the line, so the factor has to be handed down.
  const auto& scaled = Read(R"~(<g transform="scale(3)"><line x2="1" stroke="red" stroke-width="2"/></g>)~");
  auto* g = dynamic_cast<GroupItem*>(scaled[0].get());
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g->Items()[0]->style.strokeWidth * kMM, 6, 1e-9);
}

TEST_F(SvgTest, FillsAndStrokesFromAttributesStylesAndTheirGroups) {
  // Colours are 0 to 255 for each component. Where fill or stroke is off, the colour in the table
  // is not compared and may be left empty.
  struct Case {
    const char* body;
    bool filled;
    int fill[3];
    bool stroked;
    int stroke[3];
    double strokeMM;
  };
  // Later sources win: a presentation attribute loses to a style sheet rule and that to the style
  // attribute. Between rules an id beats a class, two classes beat one, and the later of two equal
  // rules counts. A width of 1mm is 96 / 25.4 units, and as a unit is a millimetre on this page
  // the stroke is about 3.78 mm wide. In the last case the rules to be skipped would all fill with
  // red and outrank the * rule, so an unfilled rect shows that none of them was applied.
  const Case cases[] = {
      {R"~(<rect width="1" height="1"/>)~", true, {0, 0, 0}, false, {0, 0, 0}, 0},  // SVG's defaults
      {R"~(<rect fill="#f80" stroke="#00ff7f" width="1" height="1"/>)~", true, {255, 136, 0}, true, {0, 255, 127}, 1},
      {R"~(<rect fill="rgb(10, 20, 30)" stroke="rgb(100%,0%,50%)" width="1" height="1"/>)~", true, {10, 20, 30}, true,
       {255, 0, 128}, 1},
      {R"~(<rect fill="red" style="fill: Blue ; stroke:navy;stroke-width:0.5" width="1" height="1"/>)~", true, {0, 0, 255},
       true, {0, 0, 128}, 0.5},
      {R"~(<rect fill="none" stroke="black" stroke-width="1mm" width="1" height="1"/>)~", false, {}, true, {0, 0, 0},
       96 / 25.4},
      {R"~(<g fill="lime" stroke="red" stroke-width="3"><g><rect width="1" height="1"/></g></g>)~", true, {0, 255, 0}, true,
       {255, 0, 0}, 3},
      {R"~(<g color="#123456"><rect fill="currentColor" width="1" height="1"/></g>)~", true, {0x12, 0x34, 0x56}, false, {}, 0},
      {R"~(<rect fill="nonsense" stroke="red" stroke-width="-2" width="1" height="1"/>)~", true, {0, 0, 0}, true,
       {255, 0, 0}, 1},  // bad values are left out
      {R"~(<defs><linearGradient id="base"><stop offset="0" stop-color="#336699"/></linearGradient>
          <linearGradient id="g" href="#base"/></defs><rect fill="url(#g)" width="1" height="1"/>)~",
       true, {0x33, 0x66, 0x99}, false, {}, 0},
      {R"~(<rect fill="url(#missing) #abcdef" width="1" height="1"/>)~", true, {0xab, 0xcd, 0xef}, false, {}, 0},
      {R"~(<defs><linearGradient id="b"><stop stop-color="#0a0b0c"/></linearGradient><radialGradient id="g"
          xmlns:ns1="http://www.w3.org/1999/xlink" ns1:href="#b"/></defs><rect fill="url(#g)" width="1" height="1"/>)~",
       true, {10, 11, 12}, false, {}, 0},
      // Style sheets: a gradient reached through a class, the cascade's order, what is left out.
      {R"~(<defs><style>.st0{fill:url(#g)}</style><radialGradient id="g"><stop class="s" offset="0"/></radialGradient>
          <style><![CDATA[ .s { stop-color: #808080 } ]]></style></defs><rect class="st0" width="1" height="1"/>)~",
       true, {128, 128, 128}, false, {}, 0},
      {R"~(<style>rect{fill:#010203} .a{fill:#040506} #r{fill:#070809} .a{stroke:red}</style>
          <rect id="r" class="a" fill="lime" width="1" height="1"/>)~",
       true, {7, 8, 9}, true, {255, 0, 0}, 1},
      {R"~(<style>.a.b{fill:blue} .a{fill:red} .a{fill:lime}</style><rect class=" a  b" style="stroke:navy" width="1" height="1"/>)~",
       true, {0, 0, 255}, true, {0, 0, 128}, 1},
      {R"~(<style>.a{fill:red}</style><rect class="a" style="fill:#0a0b0c" width="1" height="1"/>)~", true, {10, 11, 12},
       false, {}, 0},
      {R"~(<style>/* .a{fill:red} */ @media print { .a{fill:red} } @import "x.css"; g .a, .a:hover, [x] .a {fill:red}
          svg|rect, .a, {stroke:#0000ff} *{fill:none}</style><rect class="a" width="1" height="1"/>)~",
       false, {}, true, {0, 0, 255}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    doc = app->AddDocument();
    const auto& items = Read(c.body);
    // One item also where the body has defs or style elements in front: they are read for their
    // content but add nothing to the layer.
    ASSERT_EQ(items.size(), 1u);
    // A body that wraps its rect in g elements gives nested groups, so the loop goes down to the
    // innermost item. It takes the first member each time and therefore needs groups that are not
    // empty.
    const PageItem* item = items[0].get();
    while (auto* g = dynamic_cast<const GroupItem*>(item)) item = g->Items().front().get();
    const ItemStyle& s = item->style;
    EXPECT_EQ(s.filled, c.filled);
    if (c.filled) {
      // Names, hex values, percentages and the first stop of a gradient all have to end as plain
      // RGB. For instance, 50% is 127.5 and is rounded to 128.
      EXPECT_EQ(s.fill.kind, ColorKind::RGB);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(s.fill.c[k], c.fill[k]) << k;
    }
    EXPECT_EQ(s.stroked, c.stroked);
    if (c.stroked) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(s.stroke.c[k], c.stroke[k]) << k;
      EXPECT_NEAR(s.strokeWidth * kMM, c.strokeMM, 1e-9);
    }
  }
}

TEST_F(SvgTest, TheRootSizeAndViewBoxSetTheUnitAndThePage) {
  struct Case {
    const char* root;
    double pageW, pageH;  // mm
    // Shows scale and offset at once: its left and top edges give the place of the SVG origin, and
    // its sides the size of one unit across and down.
    BoxMM unitSquare;     // <rect width="1" height="1"/> in mm
  };
  // The size of an SVG pixel in millimetres. It is the unit when the root gives its size in px or
  // pt without a viewBox. Plain numbers, or a viewBox alone, are read as millimetres instead.
  const double px = 25.4 / 96;
  // With the viewBox starting at (10, 10) and 100 units over 50.8 mm, a unit is 0.508 mm, so the
  // origin lies 5.08 mm left of the page and as far above its top: 25.4 + 5.08 = 30.48. A square
  // viewBox on a 100 by 50 page is scaled by the smaller factor, 0.5, and centred, which leaves 25
  // mm at the left. A missing height follows from the proportions of the viewBox, and sizes in
  // percent fall back to the viewBox itself.
  const Case cases[] = {
      {R"~(viewBox="0 0 100 50")~", 100, 50, {0, 50, 1, 49}},
      {R"~(width="100" height="50")~", 100, 50, {0, 50, 1, 49}},
      {R"~(width="100mm" height="50mm" viewBox="0 0 200 100")~", 100, 50, {0, 50, 0.5, 49.5}},
      {R"~(width="2in" height="1in" viewBox="10 10 100 50")~", 50.8, 25.4, {-5.08, 30.48, -4.572, 29.972}},
      {R"~(width="96px" height="192px")~", 25.4, 50.8, {0, 50.8, px, 50.8 - px}},
      {R"~(width="72pt" height="72pt")~", 25.4, 25.4, {0, 25.4, px, 25.4 - px}},
      {R"~(width="100mm" height="50mm" viewBox="0 0 100 100")~", 100, 50, {25, 50, 25.5, 49.5}},  // meet, centred
      {R"~(width="100mm" height="50mm" viewBox="0 0 100 100" preserveAspectRatio="none")~", 100, 50, {0, 50, 1, 49.5}},
      {R"~(width="100mm" viewBox="0 0 200 100")~", 100, 50, {0, 50, 0.5, 49.5}},
      {R"~(width="50%" height="50%" viewBox="0 0 30 40")~", 30, 40, {0, 40, 1, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    doc = app->AddDocument();
    const auto& items = Read(R"~(<rect width="1" height="1"/>)~", c.root);
    ASSERT_EQ(items.size(), 1u);
    ExpectBox(*items[0], c.unitSquare, 1e-9);
    ASSERT_EQ(doc->pageAreas.size(), 1u);
    const Rect& page = doc->pageAreas[0];
    // Whatever the viewBox starts at, the page has its bottom left corner at the host's origin. An
    // offset of the viewBox moves the items and not the page.
    EXPECT_NEAR(page.left, 0, kTol);
    EXPECT_NEAR(page.bottom, 0, kTol);
    EXPECT_NEAR(page.Width() * kMM, c.pageW, 1e-9);
    EXPECT_NEAR(page.Height() * kMM, c.pageH, 1e-9);
    // The view has to follow the new page size; the document had another page before it was read.
    EXPECT_NEAR(doc->viewCentre.x, page.Width() / 2, kTol);
  }
}

TEST_F(SvgTest, ElementsThatAreNotDrawnAddNothing) {
  // None of these is an error: Read expects an empty message, so they are passed over. The last
  // rect is drawn because its prefix is bound to the SVG namespace, which shows that elements are
  // recognised by namespace and not by the way the tag is spelled.
  const auto& items = Read(R"~(
    <defs><rect width="5" height="5"/></defs><text>hi</text><image href="x.png"/>
    <rect display="none" width="5" height="5"/><g style="display:none"><rect width="5" height="5"/></g>
    <rect width="0" height="5"/><circle r="0"/><path d=""/><polygon points=""/>
    <svg:rect xmlns:svg="http://www.w3.org/2000/svg" width="5" height="5"/>)~");
  ASSERT_EQ(items.size(), 1u);  // only the prefixed rect
  EXPECT_EQ(items[0]->Kind(), kPathItem);
}

TEST_F(SvgTest, BadFilesGiveAnErrorAndLeaveTheDocumentAlone) {
  // The text is well-formed XML and its content is harmless, so the depth of 300 groups is the one
  // thing that can be refused.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<g>";
  deep += "<rect width=\"1\" height=\"1\"/>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  // 3000 rules against 1000 elements are three million tests. The reader is expected to give up
  // with an error instead of working through them.
  std::string slow = "<style>";  // every element tests every rule
  for (int i = 0; i < 3000; ++i) slow += ".a{fill:red}";
  slow += "</style>";
  for (int i = 0; i < 1000; ++i) slow += "<rect class=\"a\" width=\"1\" height=\"1\"/>";
  struct Case {
    // Held as a string because most texts are put together at run time; a pointer into a temporary
    // would dangle.
    std::string text;
    const char* error;  // a part of the message
  };
  // The cases go from broken XML through a wrong root to single bad values. Two kinds of large
  // number are kept apart: 1e400 does not fit a double and is a bad width, while 1e9 or a product
  // of two values of 1e300 can be read but lands outside the canvas.
  const Case cases[] = {
      {"not xml at all <", "not readable XML at line 1"},
      {"<svg>\n<path d=\"M0 0\"\n</svg>", "not readable XML at line 3"},
      {"<html><body/></html>", "not an SVG file"},
      {Svg("<rect width=\"1\" height=\"1\"/>\n<path id=\"p\" d=\"M 0 0 L 1\"/>"), "line 2: <path id=\"p\">: bad line"},
      {Svg("<path d=\"L 1 1\"/>"), "must start with a move"},
      {Svg("<path d=\"M 0 0 X 1 1\"/>"), "unknown command"},
      {Svg("<path d=\"M 0 0 A 1 1 0 2 0 5 5\"/>"), "bad arc"},
      {Svg("<rect transform=\"spin(3)\" width=\"1\" height=\"1\"/>"), "bad transform"},
      {Svg("<rect width=\"1\" height=\"zz\"/>"), "bad height"},
      {Svg("<polygon points=\"1 2 x\"/>"), "bad points"},
      {Svg("<rect x=\"1e9\" width=\"1\" height=\"1\"/>"), "beyond the canvas"},
      {Svg("<rect transform=\"scale(1e300)\" width=\"1e300\" height=\"1\"/>"), "beyond the canvas"},
      {Svg("<rect width=\"1e400\" height=\"1\"/>"), "bad width"},
      {Svg("", R"~(width="1e9mm" height="10mm")~"), "page size"},
      {Svg(deep), "nested too deep"},
      {Svg(slow), "style sheet takes too long"},
  };
  // Gives the document something to lose. A reader that cleared the layer, or added items before
  // it met the error, would change the count of one.
  auto rect = doc->CurrentLayer()->AddPath({CornerPoint(0, 0), CornerPoint(1, 1)}, false);
  // Taken by value, because the page in the document could be replaced by a failed read and must
  // be compared with what it was.
  const Rect page = doc->pageAreas[0];
  for (const Case& c : cases) {
    // Shortened because the generated texts with their deep nesting and long style sheet would
    // swamp the output.
    SCOPED_TRACE(c.text.substr(0, 120));
    const std::string error = ReadSvg(c.text, *doc);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The same document serves all the cases, so whatever one of them leaves behind would also
    // fail those after it.
    EXPECT_EQ(doc->Layers().size(), 1u);
    EXPECT_EQ(doc->Layers()[0]->Items().size(), 1u);
    EXPECT_EQ(doc->pageAreas[0].top, page.top);
  }
}

// A document with every kind of item the host has, as the module and a person leave it.
void FillDocument(Application& app, Document& d) {
  auto layer = d.CurrentLayer();
  // The stones and the star are made through the automation interface, the other items directly as
  // C++ objects, so the writer meets both origins.
  const Variant paths = Variant(std::static_pointer_cast<Object>(layer)).Get("PathItems");
  const Variant stone = paths.Invoke("Ellipse", 400.0, 100.0, 8.5, 8.5, false, true);
  stone.Put("Name", "GM-012C03");
  auto s = std::dynamic_pointer_cast<PathItem>(stone.ToObject());
  s->style.fill = ColorValue::RGB(200, 30, 40);
  s->style.strokeWidth = 1;
  // The clone keeps the name and is on no layer until it is added. Two items of one name matter
  // because an id may occur once in an XML file; the writer has to carry the second name in
  // another attribute.
  auto twin = std::static_pointer_cast<PathItem>(s->Clone());
  twin->Transform(Affine::Translation(10, 0));
  layer->Add(twin);  // a second stone of the same name
  auto star = std::dynamic_pointer_cast<PathItem>(paths.Invoke("Star", 200.0, 300.0, 5.0, 3.5, 5, false).ToObject());
  star->name = "GM-000A01";
  // Written to the file as RGB, so this colour does not come back in its own kind. The comparison
  // of items leaves colours out for that reason, and they are checked separately.
  star->style.fill = ColorValue::CMYK(0, 50, 100, 0);
  // Covers the forms a point can take: a corner with a handle on its outgoing side, a smooth point
  // with handles on both, and a corner with one on its incoming side.
  auto curve = layer->AddPath({{{10, 10}, {10, 10}, {40, 60}, kCornerPoint, 0},
                               {{100, 20}, {70, 0}, {130, 40}, kSmoothPoint, 0},
                               {{150, 150}, {150, 120}, {150, 150}, kCornerPoint, 0}},
                              false);
  // A blank is not allowed in an XML id, yet the name has to be the same after reading.
  curve->name = "open curve";
  curve->style.filled = false;
  curve->style.strokeWidth = 2.5;
  auto compound = layer->AddCompoundPath();
  compound->name = "ring";
  // Two squares about (300, 300) with sides of 100 and 60. The smaller is a hole by the even-odd
  // rule, not by its direction, as both run the same way round.
  for (double r : {50.0, 30.0}) {
    auto p = std::make_shared<PathItem>(app.GetHost());
    p->points = {CornerPoint(300 - r, 300 - r), CornerPoint(300 + r, 300 - r), CornerPoint(300 + r, 300 + r),
                 CornerPoint(300 - r, 300 + r)};
    p->closed = true;
    p->evenodd = true;
    p->style.fill = ColorValue::Gray(25);
    compound->Add(p);
  }
  // A compound path with one member has a single subpath, which on its own would be read as a
  // plain path. The comparison of kinds demands that it return as a compound path.
  auto single = layer->AddCompoundPath();
  auto only = std::make_shared<PathItem>(app.GetHost());
  only->points = {CornerPoint(5, 5), CornerPoint(6, 5), CornerPoint(6, 6)};
  only->closed = true;
  single->Add(only);
  auto group = layer->AddGroup();
  group->name = "Group 1";
  // Both the group and its member are marked as clipping, and the flag has to survive on each of
  // them.
  group->clipping = true;
  auto inGroup = std::make_shared<PathItem>(app.GetHost());
  inGroup->points = {CornerPoint(400, 400), CornerPoint(420, 440)};
  inGroup->clipping = true;
  group->Add(inGroup);
  // The rectangle is left, top, right, bottom. The file is given by name alone and need not exist,
  // as what is compared is the name and the place of the picture.
  auto picture = layer->AddOther(kRasterItem, Rect{20, 700, 120, 600});
  picture->name = "photo";
  picture->file = "c:\\Mivo\\temp\\temp.bmp";
  // The name holds characters that must be escaped in an XML attribute; written as they are, they
  // would break the file.
  auto top = d.AddLayer("Stones & <more>");
  // Hidden, but not left out: the layer and its path have to be in the file along with the state
  // of being hidden.
  top->visible = false;
  top->AddPath({CornerPoint(1, 2), CornerPoint(3, 4)}, false)->style.stroke = ColorValue::RGB(1, 2, 3);
}

// Compares what all items have, then what the actual type of the first item adds, and calls itself
// for the members of containers. A fatal check leaves just the current level, so the siblings of a
// differing item are still compared.
void ExpectSameItem(const PageItem& a, const PageItem& b) {
  EXPECT_EQ(a.Kind(), b.Kind());
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.clipping, b.clipping);
  if (auto* pa = dynamic_cast<const PathItem*>(&a)) {
    auto* pb = dynamic_cast<const PathItem*>(&b);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pa->closed, pb->closed);
    EXPECT_EQ(pa->evenodd, pb->evenodd);
    EXPECT_EQ(pa->style.filled, pb->style.filled);
    EXPECT_EQ(pa->style.stroked, pb->style.stroked);
    // The values have passed through decimal text, so they are compared within a small margin, in
    // points, and not exactly.
    EXPECT_NEAR(pa->style.strokeWidth, pb->style.strokeWidth, 1e-5);
    ASSERT_EQ(pa->points.size(), pb->points.size());
    for (std::size_t i = 0; i < pa->points.size(); ++i) {
      const auto &p = pa->points[i], &q = pb->points[i];
      for (auto [u, v] : {std::pair{p.anchor, q.anchor}, {p.left, q.left}, {p.right, q.right}}) {
        EXPECT_NEAR(u.x, v.x, 1e-5) << i;
        EXPECT_NEAR(u.y, v.y, 1e-5) << i;
      }
      EXPECT_EQ(p.pointType, q.pointType) << i;
    }
  }
  // Covers groups and compound paths alike. The sizes must agree before the loop, since it indexes
  // both lists with the length of the first.
  if (auto* ca = dynamic_cast<const ContainerItem*>(&a)) {
    auto* cb = dynamic_cast<const ContainerItem*>(&b);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(ca->Items().size(), cb->Items().size());
    for (std::size_t i = 0; i < ca->Items().size(); ++i) ExpectSameItem(*ca->Items()[i], *cb->Items()[i]);
  }
  if (auto* oa = dynamic_cast<const OtherItem*>(&a)) {
    auto* ob = dynamic_cast<const OtherItem*>(&b);
    ASSERT_NE(ob, nullptr);
    EXPECT_EQ(oa->file, ob->file);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(oa->corners[k].x, ob->corners[k].x, 1e-5);
  }
}

TEST_F(SvgTest, WrittenDocumentsReadBackIntoTheSameItems) {
  FillDocument(*app, *doc);
  const std::string text = WriteSvg(*doc);
  // Many stones share one name: only the first may be an id.
  EXPECT_NE(text.find(R"~(id="GM-012C03")~"), std::string::npos);
  // The twin of the first stone: it keeps its name in this attribute because the id is already
  // taken.
  EXPECT_NE(text.find(R"~(data-hs-name="GM-012C03")~"), std::string::npos);
  EXPECT_NE(text.find(R"~(fill="#c81e28")~"), std::string::npos);
  // The default page is 8.5 inches wide, and 8.5 * 25.4 = 215.9.
  EXPECT_NE(text.find(R"~(width="215.9mm")~"), std::string::npos);

  auto again = app->AddDocument();
  ASSERT_EQ(ReadSvg(text, *again), "");
  // The new document starts with a layer of its own, so a count of two means that the layers of
  // the file took its place instead of being added to it.
  ASSERT_EQ(again->Layers().size(), 2u);
  for (std::size_t l = 0; l < 2; ++l) {
    const auto& la = doc->Layers()[l];
    const auto& lb = again->Layers()[l];
    EXPECT_EQ(la->name, lb->name);
    EXPECT_EQ(la->visible, lb->visible);
    ASSERT_EQ(la->Items().size(), lb->Items().size());
    for (std::size_t i = 0; i < la->Items().size(); ++i) {
      SCOPED_TRACE("layer " + std::to_string(l) + " item " + std::to_string(i));
      ExpectSameItem(*la->Items()[i], *lb->Items()[i]);
    }
  }
  // Colours come back as the RGB they were written as.
  const auto& items = again->Layers()[0]->Items();
  EXPECT_EQ(items[0]->style.fill.kind, ColorKind::RGB);
  EXPECT_EQ(items[0]->style.fill.c[0], 200);
  // The third item is the star. Half of yellow's partner magenta leaves 255 * 0.5 = 127.5 for
  // green, rounded to 128, and full yellow leaves nothing for blue.
  EXPECT_EQ(items[2]->style.fill.c[1], 128);  // CMYK 0 50 100 0
  EXPECT_EQ(items[2]->style.fill.c[2], 0);
  // The second text must equal the first to the letter. The rounding of numbers and the change of
  // CMYK to RGB therefore happen once and do not add up over repeated saving.
  EXPECT_EQ(WriteSvg(*again), text);
}

TEST_F(SvgTest, TheApplicationOpensAndSavesSvgFiles) {
  // Has to exist before the first path is mapped: while it lives, paths under c:\Mivo lead into
  // its temporary folder. That is why the file saved under such a path is opened below through
  // root.
  testing_support::TempInstallRoot root;
  // Saving does not create folders, as the last check of this test shows, so the target folder is
  // made first.
  ASSERT_TRUE(plat::CreateFolderChain(plat::MapPath("c:\\Mivo\\temp")));
  FillDocument(*app, *doc);
  SaveSvg(*doc, "c:\\Mivo\\temp\\out.svg");
  // The document remembers the path as it was given, not the place it was mapped to.
  EXPECT_EQ(doc->fullName, "c:\\Mivo\\temp\\out.svg");
  const auto opened = app->OpenDocument(root.Path("temp/out.svg"));
  EXPECT_EQ(app->ActiveDocument(), opened);
  EXPECT_EQ(opened->AllItems().size(), doc->AllItems().size());

  root.WriteFile("bad.svg", Svg("<path d=\"M 0\"/>"));
  const std::size_t before = app->Documents().size();
  EXPECT_THROW(app->OpenDocument(root.Path("bad.svg")), plat::AutomationError);
  // A file that cannot be read must not leave an empty or half-filled document in the list.
  EXPECT_EQ(app->Documents().size(), before);
  EXPECT_THROW(SaveSvg(*doc, root.Path("no/such/folder/x.svg")), plat::AutomationError);
}

TEST(SvgPathDataTest, WritesStraightAndCurvedSegmentsAndReadsThemBack) {
  const std::vector<PathPointData> pts = {CornerPoint(0, 0),
                                          {{10, 0}, {10, 0}, {15, 5}, kCornerPoint, 0},
                                          {{20, 10}, {20, 5}, {20, 15}, kSmoothPoint, 0}};
  const std::string closed = SvgPathData(pts, true, Affine{});
  // The first segment has no handles away from its anchors and becomes L; the second has, and
  // becomes C. The way back to the start is curved as well, so it is written out before Z, which
  // alone would draw a straight line.
  EXPECT_EQ(closed, "M 0 0 L 10 0 C 15 5 20 5 20 10 C 20 15 0 0 0 0 Z");
  // An open path ends at its last point, without a segment back. The map applies to the handles
  // too: (15, 5) becomes (30, -5).
  EXPECT_EQ(SvgPathData(pts, false, Affine::Scale(2, -1)), "M 0 0 L 20 0 C 30 -5 40 -5 40 -10");
  std::string error;
  const auto back = ParseSvgPathData(closed, error);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].points.size(), 3u);  // the closing curve ends on the start and joins it
  EXPECT_TRUE((*back)[0].closed);
  // The incoming handle of the first point comes from the closing curve, whose end was merged into
  // that point.
  EXPECT_EQ((*back)[0].points[0].left, (Pt{0, 0}));
  // Path data holds no point types, so this one is worked out from the handles: (20, 5), (20, 10)
  // and (20, 15) lie on one line.
  EXPECT_EQ((*back)[0].points[2].pointType, kSmoothPoint);

  // After a close the next command starts from the closed subpath's start.
  const auto two = ParseSvgPathData("M 5 5 h 1 v 1 z l 2 0", error);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  // The z goes back to (5, 5), so the line that follows opens a second subpath there without a
  // move of its own and ends at (7, 5).
  EXPECT_EQ((*two)[1].points[0].anchor, (Pt{5, 5}));
  EXPECT_EQ((*two)[1].points[1].anchor, (Pt{7, 5}));
}

}  // namespace
