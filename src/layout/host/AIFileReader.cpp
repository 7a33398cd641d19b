/*
 * Turns the PostScript text of a saved drawing into entries of CollectedShapes. ReadAIBytes cuts
 * the bytes into lines for ParseAILine, which passes over header, prolog and setup and takes the
 * rest token by token from the end. An operator thus comes up before its operands, and its handler
 * pulls them through TokenizeAILine into the shared AIOperands. Path operators gather control
 * points in AIPoints until an ending operator makes EndAIPath copy them into a new or the current
 * shape. The state is global, so ResetAIReader must run before the first line.
 */
#include "AIFileReader.h"

#include <QMessageBox>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Activation.h"
#include "CollectorForm.h"
#include "FileUtil.h"
#include "IllustratorTLB.h"
#include "MivoForm.h"
#include "Paths.h"
#include "TextUtil.h"

using namespace plat::literals;
using plat::Variant;

bool AIHeaderSeen = false, AIInSetup = false, AIInProlog = false, AILayerVisible = true, AIPathOpen = false,
     AICompoundOpen = false, AIGroupOpen = false, AIFirstInContainer = false;
// Above 0, a further "u" or "*u" starts no new shape, so nested paths join the shape of the
// outermost group.
int32_t AIGroupDepth = 0;
// Operands of the operator being handled, in file order. They hold just after a successful Numbers
// call; the next call overwrites them.
std::vector<double> AIOperands;
std::vector<TPoint> AIPoints;
int32_t AIPointCount = 0;

namespace {

constexpr std::size_t kInitialPoints = 32768;
constexpr int32_t kCompatibility = 8;
// ReadAIBytes scales its progress by this, so reading runs from 0 to 70.
constexpr int32_t kProgressSpan = 70;

// Shapes that existed before this file was read are never appended to.
int32_t AIShapesBefore = 0;
// The open path has a coordinate the fixed point cannot hold: clamping it would invent a node at the
// edge of the range (214,748 mm), so the path is dropped instead.
bool AIPathOutOfRange = false;

void PlainMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
  ShowModal(box);
}

// The platform's decimal conversion: optional sign, digits with an optional point, optional exponent.
bool ParseDecimal(const std::string& s, double& value) {
  // The syntax is checked by hand because from_chars also takes "inf" and "nan", which are words
  // here. "5.", ".5" and "-1e3" pass; ".", "1e" and "+-5" do not.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mantissa = i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == exponent) return false;
  }
  if (i != s.size()) return false;
  // from_chars refuses a leading plus, so it is stepped over; a minus stays. s[0] exists here,
  // since a digit was found.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  (void)mantissa;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  // A value too large for a double comes back as an error, so its token counts as no number.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// A length in points of the file, as a fixed-point coordinate.
int32_t PointsToFixed(double v) {
  // 72 points are 25.4 mm, so an operand of 72 becomes 254000.
  const double scaled = v * 10000 * 25.4 / 72;
  const double fixed = std::trunc(scaled);
  // Negated so that NaN marks the path too. The mark holds until the next path starts, so one bad
  // coordinate drops the whole path, wherever it stands.
  if (!(fixed >= std::numeric_limits<int32_t>::min() && fixed <= std::numeric_limits<int32_t>::max()))
    AIPathOutOfRange = true;
  return TruncToFixed(scaled);
}

// Appends an entry after AIPointCount, growing the buffer instead of running off its end.
void AddAIPoint(int32_t x, int32_t y) {
  // Counting first leaves index 0 unused and makes AIPoints[AIPointCount] the last point. With
  // 32768 entries, point 32768 is the first to double the buffer; kInitialPoints covers an empty
  // buffer, where doubling gives 0.
  ++AIPointCount;
  if (static_cast<std::size_t>(AIPointCount) >= AIPoints.size())
    AIPoints.resize(std::max<std::size_t>(AIPoints.size() * 2, kInitialPoints));
  AIPoints[static_cast<std::size_t>(AIPointCount)] = TPoint{x, y, false, 0};
}

void AddAIPointFromOperands(std::size_t i) { AddAIPoint(PointsToFixed(AIOperands[i]), PointsToFixed(AIOperands[i + 1])); }

void BufferToSubpath(TOneShapeData& shape) {
  if (AIPointCount < 1) return;
  TSbpData sbp;
  // The buffer holds one point for the move and three for each segment, with anchors at 1, 4, 7
  // and so on. A move and two lines give 7 points and (7 - 1) / 3 + 1 = 3 nodes.
  sbp.BezierCount = (AIPointCount - 1) / 3 + 1;
  const TPoint& first = AIPoints[1];
  const TPoint& last = AIPoints[static_cast<std::size_t>(AIPointCount)];
  // Compared in fixed point, so ends that truncate to the same values close the path. The end node
  // stays in the list: a triangle drawn back to its start has 4 nodes.
  sbp.Closed = last.X == first.X && last.Y == first.Y;
  sbp.Bezier.resize(static_cast<std::size_t>(sbp.BezierCount));
  auto at = [](std::size_t i) { return AIPoints[i]; };
  for (int32_t j = 0; j < sbp.BezierCount; ++j) {
    const std::size_t a = static_cast<std::size_t>(3 * j + 1);
    const TPoint anchor = at(a);
    // The first node has no incoming handle and the last no outgoing one, so the anchor stands in.
    // Reading a - 1 or a + 1 there would take the unused entry 0 or a point left by a longer
    // earlier path.
    const TPoint left = j == 0 ? anchor : at(a - 1);
    const TPoint right = j == sbp.BezierCount - 1 ? anchor : at(a + 1);
    TBezierNodeData& n = sbp.Bezier[static_cast<std::size_t>(j)];
    n.x = anchor.X / 10000.0;
    n.y = anchor.Y / 10000.0;
    n.plx = left.X / 10000.0;
    n.ply = left.Y / 10000.0;
    n.prx = right.X / 10000.0;
    n.pry = right.Y / 10000.0;
  }
  shape.Sbp.push_back(std::move(sbp));
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
}

void EndAIPath() {
  // A path that is not collected leaves its container waiting for the path that makes its shape, so
  // a later path never lands in another object's shape.
  if (!(AILayerVisible && AIPointCount >= 2) || AIPathOutOfRange) return;
  // Joins the last shape if the open container has already made one. With 5 shapes before the run
  // and still 5 now, the count test forces a new shape.
  const bool append = (AIGroupOpen || AICompoundOpen) && !AIFirstInContainer && CollectedShapes.count > AIShapesBefore;
  AIFirstInContainer = false;
  if (!append) {
    CollectedShapes.Shape.emplace_back();
    CollectedShapes.count = static_cast<int32_t>(CollectedShapes.Shape.size());
  }
  BufferToSubpath(CollectedShapes.Shape.back());
}

// --- handlers -------------------------------------------------------------------------------------

struct TokenLine {
  std::string& line;
  bool& done;
  // False means a token was missing or not a number. Tokens taken up to then are gone from the
  // line, and AIOperands may be partly overwritten.
  bool Numbers(int32_t n) {
    std::string unused;
    return TokenizeAILine(line, unused, n, done);
  }
  bool Take(std::string& token) {
    TokenizeAILine(line, token, 0, done);
    return !done;
  }
  // Skips a name "(...)" or an array "[...]" written before the operands already taken.
  void Skip(char open, char close) {
    // The name arrives from its end: "(Red 2)" gives "2)", then "(Red", which stops the loop. A
    // first token without the closing mark is used up all the same.
    std::string t;
    if (!Take(t) || t.empty() || t.back() != close) return;
    while (t.front() != open)
      if (!Take(t) || t.empty()) return;
  }
};

void HandleAILayer(const std::string& t, TokenLine& rest) {
  if (t != "Lb") return;
  // A line with fewer than 10 numbers leaves the visibility as it was.
  if (rest.Numbers(10)) AILayerVisible = AIOperands[0] == 1;
}

// Stores no paint, but must use up the operands: the main loop passes over loose numbers, yet
// would take each word of a colour name for an operator, so a lone "m" or "u" in a name could
// start a path or a group.
void HandleAIPaintOperator(const std::string& t, TokenLine& rest) {
  if (AIPathOpen) return;
  if (t == "D" || t == "g" || t == "G" || t == "w" || t == "@w") {
    rest.Numbers(1);
  } else if (t == "k" || t == "K" || t == "cmyk") {
    rest.Numbers(4);
  } else if (t == "Xa" || t == "XA") {
    rest.Numbers(3);
  } else if (t == "x" || t == "X") {  // c m y k (name) tint
    if (!rest.Numbers(1)) return;
    rest.Skip('(', ')');
    rest.Numbers(4);
  } else if (t == "Xx" || t == "XX") {  // components (name) tint type; type 0: CMYK, else RGB
    if (!rest.Numbers(2)) return;
    // Kept now, because the next Numbers call overwrites AIOperands.
    const bool cmyk = AIOperands[1] == 0;
    rest.Skip('(', ')');
    rest.Numbers(cmyk ? 4 : 3);
  } else if (t == "p" || t == "P") {  // (name) nine numbers [matrix]
    // The matrix is written last, so it is the first to go.
    rest.Skip('[', ']');
    if (!rest.Numbers(9)) return;
    rest.Skip('(', ')');
  } else if (t == "Bg") {  // flag (name) ten numbers
    if (!rest.Numbers(10)) return;
    rest.Skip('(', ')');
    rest.Numbers(1);
  }
}

bool IsOneOf(const std::string& t, std::initializer_list<const char*> set) {
  return std::any_of(set.begin(), set.end(), [&](const char* s) { return t == s; });
}

// The order matters: container marks, then the open path, then a new one. An "m" met while a path
// is open is no drawing operator, so it first ends that path and then starts the next.
void HandleAIPathOperator(const std::string& t, TokenLine& rest) {
  try {
    if (t == "*u") {
      AICompoundOpen = true;
      // At depth 0 the next collected path makes a new shape. Inside a group the mark stays as it
      // is, so a compound path there joins the group's shape.
      if (AIGroupDepth == 0) AIFirstInContainer = true;
    } else if (t == "*U") {
      AICompoundOpen = false;
    } else if (t == "u") {
      AIGroupOpen = true;
      if (AIGroupDepth == 0) AIFirstInContainer = true;
      ++AIGroupDepth;
    } else if (t == "U") {
      // A stray "U" does not take the depth below 0, where no group could ever close again.
      if (AIGroupDepth > 0) --AIGroupDepth;
      if (AIGroupDepth == 0) AIGroupOpen = false;
    }

    if (AIPathOpen) {
      auto endPath = [] {
        AIPathOpen = false;
        EndAIPath();
      };
      if (IsOneOf(t, {"l", "L", "ln"})) {
        // Bad operands end the path, which keeps the segments read so far.
        if (!rest.Numbers(2)) return endPath();
        // A copy, because AddAIPoint may move the buffer. A line is stored as a curve with its
        // handles on its ends: from (0, 0) to (9, 3) it adds (0, 0), (9, 3), (9, 3).
        const TPoint p = AIPoints[static_cast<std::size_t>(AIPointCount)];
        AddAIPoint(p.X, p.Y);
        AddAIPointFromOperands(0);
        AddAIPointFromOperands(0);
      } else if (IsOneOf(t, {"c", "C", "cv"})) {
        if (!rest.Numbers(6)) return endPath();
        AddAIPointFromOperands(0);
        AddAIPointFromOperands(2);
        AddAIPointFromOperands(4);
      } else if (IsOneOf(t, {"v", "V"})) {
        // "v" gives no first handle, so the current anchor is repeated; "y" below gives no second
        // one, so its end point is repeated.
        if (!rest.Numbers(4)) return endPath();
        const TPoint p = AIPoints[static_cast<std::size_t>(AIPointCount)];
        AddAIPoint(p.X, p.Y);
        AddAIPointFromOperands(0);
        AddAIPointFromOperands(2);
      } else if (IsOneOf(t, {"y", "Y"})) {
        if (!rest.Numbers(4)) return endPath();
        AddAIPointFromOperands(0);
        AddAIPointFromOperands(2);
        AddAIPointFromOperands(2);
      } else if (IsOneOf(t, {"*", "&", "@", "clp"})) {
        AIPathOpen = false;  // dropped
      } else if (t != "@c") {
        endPath();  // the painting operators and anything else end the path
      }
    }
  } catch (const std::exception&) {
  }

  if (!AIPathOpen && (t == "m" || t == "mo")) {
    // Operands that are not numbers start no path (there would be no point to start it at).
    if (!rest.Numbers(2)) return;
    AIPathOpen = true;
    AIPointCount = 0;
    AIPathOutOfRange = false;
    AddAIPointFromOperands(0);
  }
}

}  // namespace

// Applied twice, the reversal cancels: within the reversed line "12,5" stands as "5.21", and
// taking the token turns it back into "12.5".
std::string ParseAINumber(std::string_view Text) {
  std::string s(Text.rbegin(), Text.rend());
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// For "10 20 m" the reversed line is "m 02 01 ". A call with N = 0 gives "m"; one with N = 2 then
// puts 20 into AIOperands[1] and 10 into AIOperands[0].
bool TokenizeAILine(std::string& Line, std::string& Token, int32_t N, bool& Done) {
  auto take = [&](std::string& token) {
    const std::size_t p = Line.find(' ');
    // Of two blanks in a row the second is left in front, which ends the whole line, not just one
    // token.
    if (p == std::string::npos || p == 0) {  // no blank, or a blank first
      Done = true;
      token.clear();
      // The single blank keeps later calls on this line at Done as well.
      Line.assign(1, ' ');
      return false;
    }
    token = ParseAINumber(std::string_view(Line).substr(0, p));
    Line.erase(0, p + 1);
    return true;
  };
  double value = 0;
  // A word gives false here too; Done tells it from the end of the line.
  if (N <= 0) return take(Token) && ParseDecimal(Token, value);
  if (AIOperands.size() < static_cast<std::size_t>(N)) AIOperands.resize(static_cast<std::size_t>(N));
  for (int32_t k = 1; k <= N; ++k) {
    if (!take(Token) || !ParseDecimal(Token, value)) return false;
    AIOperands[static_cast<std::size_t>(N - k)] = value;
  }
  return true;
}

void ParseAILine(const std::string& Line) {
  if (Line.empty()) return;
  // The matching line is itself used up, and lines before it are dropped.
  if (!AIHeaderSeen) {
    static constexpr unsigned char kBinaryHeader[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    const bool binary = Line.size() >= 4 && std::equal(kBinaryHeader, kBinaryHeader + 4, Line.begin(),
                                                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
    if (binary || (Line.size() >= 12 && Line.compare(0, 11, "%!PS-Adobe-") == 0)) AIHeaderSeen = true;
    return;
  }
  if (Line[0] == '%') {
    if (Line == "%%BeginSetup") AIInSetup = true;
    else if (Line == "%%EndSetup") AIInSetup = false;
    else if (Line == "%%BeginProlog") AIInProlog = true;
    else if (Line == "%%EndProlog") AIInProlog = false;
    // "%AI5_ArtSize" and every other comment set nothing.
    return;
  }
  if (AIInSetup || AIInProlog) return;

  // The added blank ends the last token, since a token counts only with a blank after it.
  std::string rest = plat::TrimBlanks(ParseAINumber(Line)) + " ";
  bool done = false;
  TokenLine tokens{rest, done};
  std::string token;
  while (!done) {
    const bool number = TokenizeAILine(rest, token, 0, done);
    // Numbers no operator claimed are passed over. The handlers share rest and done with this
    // loop, so it stops once one of them runs out of line.
    if (done || number) continue;
    HandleAILayer(token, tokens);
    HandleAIPaintOperator(token, tokens);
    HandleAIPathOperator(token, tokens);
  }
}

void ResetAIReader() {
  AIHeaderSeen = AIInSetup = AIInProlog = false;
  AILayerVisible = true;
  AIPathOpen = AICompoundOpen = AIGroupOpen = AIFirstInContainer = false;
  AIGroupDepth = 0;
  AIOperands.assign(10, 0.0);
  AIPoints.assign(kInitialPoints, TPoint{});
  AIPointCount = 0;
  AIPathOutOfRange = false;
  // Taken from the count at this moment, so no shapes may be removed from CollectedShapes until
  // reading ends.
  AIShapesBefore = CollectedShapes.count;
}

void ReleaseAIReader() {
  AIPoints = {};
  AIPointCount = 0;
}

void ReadAIBytes(std::string_view Bytes) {
  ResetAIReader();
  std::string line;
  const std::size_t size = Bytes.size();
  std::size_t counted = 0;
  for (char c : Bytes) {
    ++counted;
    // Without the cast, bytes from 128 up would be negative where char is signed and would break
    // the line. A carriage return plus line feed gives one extra empty line, which ParseAILine
    // ignores.
    if (static_cast<unsigned char>(c) > 31) {
      line += c;
      continue;
    }
    ParseAILine(line);
    // size cannot be 0 inside the loop. Halfway through the bytes this gives 35.
    CollectorStepProgress(static_cast<int32_t>(static_cast<uint64_t>(counted) * kProgressSpan / size));
    line.clear();
  }
  // Text after the last line break is not parsed.
  CollectorStepProgress(0);
  ReleaseAIReader();
}

void ReadAIFile(const std::string& FileName) {
  if (!plat::FileExists(FileName)) {
    PlainMessage("Ошибка открытия файла");
    return;
  }
  std::string bytes;
  if (!plat::ReadWholeFile(plat::MapPath(FileName), bytes)) throw std::runtime_error("cannot read " + FileName);
  ReadAIBytes(bytes);
}

void CollectViaTempAI() {
  // CollectorStart also empties CollectedShapes, so the file's shapes start at index 0.
  if (!CollectorStart()) return;
  const Variant doc = HostApp.Get("aiAD"_id);
  doc.Invoke("copy"_id);
  const Variant copy = HostApp.Get("docu"_id).Invoke("docu"_id, 1, 100, 100, 1, 1, 1, 1);
  copy.Invoke("past"_id);
  const Variant options(plat::CreateObject(plat::kClassSaveOptions));
  options.Put("pICp"_id, kCompatibility);
  // The host gets the native path: it does not know the module's path mapping.
  copy.Invoke("SVAS"_id, plat::MapPath(TempAIPath), options);
  copy.Invoke("clos"_id, 2);
  ReadAIFile(TempAIPath);
}
