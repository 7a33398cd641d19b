/*
 * Feeds Illustrator file text to the reader and checks the shapes it leaves in CollectedShapes.
 * ParseAINumber reverses a line, and TokenizeAILine then takes the operator first and its operands
 * after it into AIOperands. CollectedShapes is shared state, so the tests clear it before they
 * read text or a file directly. The later tests go through the host: the collector's mode 2, which
 * reads the selection back from a temporary file, has to give the same shapes as mode 1.
 */
#include <cmath>

#include "AIFileReader.h"
#include "CollectorForm.h"
#include "HostFixture.h"
#include "Paths.h"
#include "TextUtil.h"

using namespace host_test;
using namespace hostsim;
using namespace plat::literals;

namespace {

// A point of the file as the reader stores it, back in millimetres.
double Fixed(double points) { return std::trunc(points * 10000 * 25.4 / 72) / 10000; }

// This one line is enough for the reader to accept the paths after it; no setup or prolog section
// is needed.
const char* const kHeader = "%!PS-Adobe-3.0\n";
// Four nodes, because the last L repeats the first point and still counts as a node of its own.
// That is the 4 in the expected results below.
const char* const kSquare = "0 0 m\n100 0 L\n100 100 L\n0 0 L\nf\n";

struct Shape {
  std::vector<int> nodesPerSubpath;
};

// The outer list has one entry per collected shape and the inner one the node count of each
// subpath, so {{4, 4}, {4}} is a shape of two subpaths followed by a shape of one. Clearing first
// keeps the shapes of an earlier call out of the result.
std::vector<std::vector<int>> ReadShapes(const std::string& text) {
  ClearCollectedShapes();
  ReadAIBytes(text);
  std::vector<std::vector<int>> out;
  for (const auto& shape : CollectedShapes.Shape) {
    out.emplace_back();
    for (const auto& s : shape.Sbp) out.back().push_back(s.BezierCount);
  }
  return out;
}

using V = std::vector<std::vector<int>>;

// A path needs two nodes and something that ends it: a paint operator, another operator, a new
// moveto or an unreadable line. `clp` or the end of the text drops it. Paths inside a container
// become subpaths of one shape, and the outermost container decides. The range cases follow from
// steps of 1/10000 mm: 608000 points make 2,144,888,888 steps, below 2^31 = 2,147,483,648, while
// 609000 points make 2,148,416,666, above it.
TEST(AIFileReader, TableOfSmallFiles) {
  struct Case {
    const char* what;
    std::string text;
    V want;
  } cases[] = {
      {"no header", kSquare, {}},
      {"square closed by its repeated first point", std::string(kHeader) + kSquare, {{4}}},
      {"binary header", "\xC5\xD0\xD3\xC6 bin\n" + std::string(kSquare), {{4}}},
      {"header line too short", "%!PS-Adobe-\n" + std::string(kSquare), {}},
      {"open path", std::string(kHeader) + "0 0 m\n100 0 L\n100 100 L\nS\n", {{3}}},
      {"inside the setup", std::string(kHeader) + "%%BeginSetup\n" + kSquare + "%%EndSetup\n", {}},
      {"inside the prolog", std::string(kHeader) + "%%BeginProlog\n" + kSquare + "%%EndProlog\n" + kSquare, {{4}}},
      {"invisible layer", std::string(kHeader) + "0 1 1 1 0 0 1 79 128 255 Lb\n" + kSquare, {}},
      {"visible again", std::string(kHeader) + "0 1 1 1 0 0 1 79 128 255 Lb\n" + kSquare + "1 1 1 1 0 0 1 79 128 255 Lb\n" + kSquare, {{4}}},
      {"only a moveto", std::string(kHeader) + "5 5 m\nf\n", {}},
      {"open at the end of the file", std::string(kHeader) + "0 0 m\n100 0 L\n", {}},
      {"last line without a line break", std::string(kHeader) + "0 0 m\n100 0 L\nS", {}},
      {"dropped by clp", std::string(kHeader) + "0 0 m\n100 0 L\nclp\n", {}},
      {"ended by another operator", std::string(kHeader) + "0 0 m\n100 0 L\n0 0 0 1 k\n" + kSquare, {{2}, {4}}},
      {"moveto inside a path starts the next", std::string(kHeader) + "0 0 m\n100 0 L\n5 5 m\n6 6 L\nS\n", {{2}, {2}}},
      {"group of two paths and a top-level path", std::string(kHeader) + "u\n" + kSquare + kSquare + "U\n" + kSquare, {{4, 4}, {4}}},
      {"compound inside a group joins the group", std::string(kHeader) + "u\n" + kSquare + "*u\n" + kSquare + kSquare + "*U\nU\n", {{4, 4, 4}}},
      {"compound path", std::string(kHeader) + "*u\n" + kSquare + kSquare + "*U\n" + kSquare, {{4, 4}, {4}}},
      // The first path of the group is dropped: the group's shape starts with its second path and no
      // path lands in the shape before it.
      {"first path of a group dropped", std::string(kHeader) + kSquare + "u\n5 5 m\nf\n" + kSquare + kSquare + "U\n", {{4}, {4, 4}}},
      {"a container before any shape", std::string(kHeader) + "u\n5 5 m\nf\n" + kSquare + "U\n", {{4}}},
      {"a stray U", std::string(kHeader) + "U\nu\n" + kSquare + kSquare + "U\n" + kSquare, {{4, 4}, {4}}},
      {"curves and their short forms", std::string(kHeader) + "0 0 m\n1 1 2 2 3 0 C\n4 4 6 0 v\n7 7 9 0 y\n9 9 L\nS\n", {{5}}},
      {"operands that are not numbers end the path", std::string(kHeader) + "0 0 m\n10 0 L\nx 5 L\n", {{2}}},
      {"custom colour name with an operator in it", std::string(kHeader) + "0 0 0 1 (a u b) 1 x\n" + kSquare, {{4}}},
      {"paint operators with names and arrays", std::string(kHeader) + "0 (g u) 1 2 3 4 5 6 7 8 9 10 Bg\n(p u) 1 2 3 4 5 6 7 8 9 [1 0 0 1 0 0] p\n1 0 0 (r u) 1 1 Xx\n" + kSquare, {{4}}},
      {"a moveto without numbers", std::string(kHeader) + "a b m\n100 0 L\nS\n", {}},
      // 608,000 points is 214,500 mm: inside the fixed point; 609,000 points is not, and the path
      // that has it is dropped rather than given a node at the edge of the range.
      {"a coordinate at the edge of the range", std::string(kHeader) + "0 0 m\n608000 0 L\nS\n", {{2}}},
      {"a coordinate beyond the range", std::string(kHeader) + "0 0 m\n0 -609000 L\n5 5 L\nS\n" + kSquare, {{4}}},
      {"a curve handle beyond the range", std::string(kHeader) + "0 0 m\n1e300 1 2 2 3 0 C\nS\n", {}},
      {"an out-of-range group member", std::string(kHeader) + "u\n" + kSquare + "0 0 m\n1e9 0 L\nS\n" + kSquare + "U\n", {{4, 4}}},
  };
  // EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(ReadShapes(c.text), c.want) << c.what;
}

TEST(AIFileReader, CoordinatesHandlesAndDecimalCommas) {
  ClearCollectedShapes();
  ReadAIBytes(std::string(kHeader) + "10,5 20,25 m\n1 2 3 4 5 6 C\n-7,5 8 l\nS\n");
  ASSERT_EQ(CollectedShapes.count, 1);
  const TSbpData& s = CollectedShapes.Shape[0].Sbp.at(0);
  ASSERT_EQ(s.BezierCount, 3);
  // The last point (-7.5, 8) differs from the first (10.5, 20.25), so nothing closes the path.
  EXPECT_FALSE(s.Closed);
  EXPECT_FALSE(s.IsCurve);
  EXPECT_DOUBLE_EQ(s.Bezier[0].x, Fixed(10.5));
  EXPECT_DOUBLE_EQ(s.Bezier[0].y, Fixed(20.25));
  EXPECT_DOUBLE_EQ(s.Bezier[0].plx, Fixed(10.5));  // the first node's incoming handle is its anchor
  // The six operands of C are shared by two nodes: 1 2 is the outgoing handle of the node before,
  // 3 4 the incoming handle of the new node and 5 6 its anchor.
  EXPECT_DOUBLE_EQ(s.Bezier[0].prx, Fixed(1));
  EXPECT_DOUBLE_EQ(s.Bezier[1].plx, Fixed(3));
  EXPECT_DOUBLE_EQ(s.Bezier[1].ply, Fixed(4));
  EXPECT_DOUBLE_EQ(s.Bezier[1].x, Fixed(5));
  EXPECT_DOUBLE_EQ(s.Bezier[1].prx, Fixed(5));  // a line repeats the point before it
  EXPECT_DOUBLE_EQ(s.Bezier[2].x, Fixed(-7.5));
  EXPECT_DOUBLE_EQ(s.Bezier[2].prx, Fixed(-7.5));
  EXPECT_EQ(CollectedShapes.Shape[0].Color, 0);
}

TEST(AIFileReader, TokensBeforeADoubleBlankAreNotRead) {
  // "10  20 L" reversed yields "L" and "20"; the double blank then ends the line, so the lineto lacks
  // its x and ends the path, which has only its moveto and is not collected.
  EXPECT_EQ(ReadShapes(std::string(kHeader) + "0 0 m\n10  20 L\n30 30 L\nS\n"), V({}));
  // The same broken line, but two nodes came before it, so the path it ends is kept.
  EXPECT_EQ(ReadShapes(std::string(kHeader) + "0 0 m\n1 1 L\n10  20 L\nS\n"), V({{2}}));
  // The reversal goes character by character and commas become points, so 1,5 turns into 5.1. The
  // digits are put back in order when the token is read as a number.
  std::string line = ParseAINumber("1,5 2  x");
  EXPECT_EQ(line, "x  2 5.1");
  // Blanks at the end of a file line stand first after the reversal, where they would end the line
  // before its operator was read; hence the trim.
  line = plat::TrimBlanks(line) + " ";
  std::string token;
  bool done = false;
  EXPECT_FALSE(TokenizeAILine(line, token, 0, done));
  EXPECT_EQ(token, "x");
  // The first call took x and the blank after it. This one starts on the second blank, finds no
  // token there and sets done, so 2 and 5.1 are not reached.
  EXPECT_FALSE(TokenizeAILine(line, token, 0, done));
  EXPECT_TRUE(done);
}

TEST(AIFileReader, OperandsArriveInFileOrder) {
  // Covers a decimal comma, a sign and an exponent, which must all survive the reversal: -3e1 is
  // 1e3- while the line is being read.
  std::string line = plat::TrimBlanks(ParseAINumber("1 2,5 -3e1 4 Lb")) + " ";
  std::string token;
  bool done = false;
  TokenizeAILine(line, token, 0, done);
  ASSERT_EQ(token, "Lb");
  // The operands come up last to first, 4 before -30. The count of 4 tells where the last one
  // belongs, so that index 0 ends up with the first operand of the file line.
  ASSERT_TRUE(TokenizeAILine(line, token, 4, done));
  EXPECT_EQ(AIOperands[0], 1);
  EXPECT_EQ(AIOperands[1], 2.5);
  EXPECT_EQ(AIOperands[2], -30);
  EXPECT_EQ(AIOperands[3], 4);
  // A lenient parser such as strtod would take inf, nan and 0x10 whole, and 1e or 1.2.3 in part.
  // An operand has to be a complete decimal number.
  const char* notNumbers[] = {"1,2,3", "e5", "inf", "nan", "0x10", "+", "1e", "--1"};
  for (const char* t : notNumbers) {
    std::string l = ParseAINumber(t) + " ";
    EXPECT_FALSE(TokenizeAILine(l, token, 0, done)) << t;
  }
}

TEST(AIFileReader, APathLongerThanTheInitialBufferGrowsIt) {
  std::string text = kHeader;
  text += "0 0 m\n";
  const int lines = 12000;  // 36,001 entries
  // Neighbouring points differ and the last one is (0, 120), so entries lost or overwritten while
  // the buffer grows would show in the node count or in the last y.
  for (int i = 1; i <= lines; ++i) text += std::to_string(i % 100) + " " + std::to_string(i / 100) + " L\n";
  text += "S\n";
  ClearCollectedShapes();
  ReadAIBytes(text);
  ASSERT_EQ(CollectedShapes.count, 1);
  const TSbpData& s = CollectedShapes.Shape[0].Sbp.at(0);
  // One node for each L and one for the moveto, 12,001 in all.
  ASSERT_EQ(s.BezierCount, lines + 1);
  EXPECT_DOUBLE_EQ(s.Bezier.back().y, Fixed(lines / 100));
}

// For the cases that need files, messages or a document with a selection; the tests above work on
// text alone.
class AIFileTest : public HostTest {};

TEST_F(AIFileTest, AMissingFileShowsThePlainMessage) {
  ClearCollectedShapes();
  // The call reports the failure itself rather than throwing, and the cleared list stays empty.
  ReadAIFile("C:\\Mivo\\temp\\none.ai");
  ASSERT_EQ(plainMessages.size(), 1u);
  EXPECT_EQ(plainMessages[0], "Ошибка открытия файла");
  EXPECT_EQ(CollectedShapes.count, 0);
}

// Mode 2 reads back, to the fixed-point step, the subpaths mode 1 reads from the same selection.
TEST_F(AIFileTest, ModeTwoReadsTheSameSubpathsAsModeOne) {
  // Four selected objects have to give four shapes: this rectangle, an open curve, a group and a
  // star. The curve is the one open path, and the check for three nodes in the snapshot relies on
  // that.
  Selected(layer()->AddPath(Rectangle(10, 10, 110, 60), true));
  Selected(layer()->AddPath({{{0, 0}, {0, 0}, {20, 30}, kSmoothPoint, 0},
                             {{100, 0}, {80, -30}, {120, 10}, kSmoothPoint, 0},
                             {{150, 50}, {150, 40}, {150, 50}, kCornerPoint, 0}},
                            false));
  auto g = layer()->AddGroup();
  g->selected = true;
  // Two nested closed paths, 200 to 300 and 210 to 290, in a compound inside the selected group.
  // They must come back as two subpaths of one shape, not as two shapes.
  auto c = std::make_shared<CompoundPathItem>(app->GetHost());
  g->Add(c);
  for (int i = 0; i < 2; ++i) {
    auto m = std::make_shared<PathItem>(app->GetHost());
    m->points = Rectangle(200 + 10 * i, 200 + 10 * i, 300 - 10 * i, 300 - 10 * i);
    m->closed = true;
    c->Add(m);
  }
  auto star = Variant(layer()).Get("caPA"_id).Invoke("scST"_id, 400.0, 400.0, 50.0, 35.0, 5, false);
  star.Put("Selected", true);
  Variant(g).Invoke("Duplicate");  // not selected: stays out
  layer()->AddPath(Rectangle(0, 0, 1, 1), true);

  auto snapshot = [] {
    // Flattening fills the Node lists that are compared further down, so it has to run before
    // CollectedShapes is copied.
    FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
    std::vector<std::vector<std::vector<std::pair<double, double>>>> out;
    for (const auto& shape : CollectedShapes.Shape) {
      out.emplace_back();
      for (const auto& s : shape.Sbp) {
        out.back().emplace_back();
        for (const auto& n : s.Bezier) out.back().back().push_back({n.x, n.y});
        EXPECT_TRUE(s.Closed || s.BezierCount == 3);
      }
    }
    return out;
  };
  ASSERT_TRUE(plat::CreateFolderChain("C:\\Mivo\\temp"));  // made by the module's start-up
  SetCollectorOptions(false, false, true, false, false);
  RunCollector(1);
  const auto one = snapshot();
  // The second run replaces the contents of CollectedShapes, so the polylines of the first are
  // kept here.
  const auto nodesOne = CollectedShapes;
  RunCollector(2);
  const auto two = snapshot();
  ASSERT_EQ(two.size(), one.size());
  // Without a fixed count, two empty results would pass as equal.
  ASSERT_EQ(two.size(), 4u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(two[i].size(), one[i].size()) << "shape " << i;
    for (std::size_t j = 0; j < one[i].size(); ++j) {
      ASSERT_EQ(two[i][j].size(), one[i][j].size()) << "shape " << i << " subpath " << j;
      for (std::size_t n = 0; n < one[i][j].size(); ++n) {
        // Two fixed-point steps of 0.0001 mm, to allow for coordinates that went through the text
        // of the file.
        EXPECT_NEAR(two[i][j][n].first, one[i][j][n].first, 0.0002);
        EXPECT_NEAR(two[i][j][n].second, one[i][j][n].second, 0.0002);
      }
      // The inner handles too: the flattened polylines agree node for node.
      const auto& a = nodesOne.Shape[i].Sbp[j].Node;
      const auto& b = CollectedShapes.Shape[i].Sbp[j].Node;
      ASSERT_EQ(a.size(), b.size());
      // Slightly wider than for the anchors, because a flattened node is computed from anchors and
      // handles that may each be off by a little.
      for (std::size_t n = 0; n < a.size(); ++n) EXPECT_NEAR(a[n].X, b[n].X, 0.0003);
    }
  }
  // The copy was made in a new document that is closed again; the file stays.
  EXPECT_EQ(app->Documents().size(), 1u);
  EXPECT_TRUE(plat::FileExists(TempAIPath));
  EXPECT_TRUE(dialogs.Dialogs().empty());
}

// With no selection the run must end with a single message and collect nothing.
TEST_F(AIFileTest, ModeTwoWithNothingSelected) {
  SetCollectorOptions(false, false, true, false, false);
  RunCollector(2);
  EXPECT_EQ(CollectedShapes.count, 0);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

}  // namespace
