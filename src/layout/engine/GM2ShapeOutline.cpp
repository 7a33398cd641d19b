/*
 * Writes the outline of a user series as integers, reads it back and turns it into host path
 * points. A series name is checked before it becomes a path; the look-up then goes through two
 * caches, one kept per file and checked against the file's time and size, and one per batch that
 * skips even that check. Both caches and the batch depth are plain shared state without a lock, so
 * the calls belong on one thread.
 */
#include "GM2ShapeOutline.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include "ByteOrder.h"
#include "FileUtil.h"
#include "Paths.h"

namespace {

constexpr double kFileUnitsPerUnit = 1000.0;
constexpr std::size_t kIntBytes = 4;
// Any stone outline has far fewer points; a damaged count must not decide an allocation.
constexpr int32_t kMaxOutlinePoints = 1 << 20;

constexpr std::array<std::string_view, 4> kReservedNames = {"CON", "PRN", "AUX", "NUL"};

// For "com1.shp" the stem is "com1", raised to "COM1" and refused; "COM0" and "COM10" pass,
// because just four characters ending in 1 to 9 match.
bool IsReservedDeviceName(std::string_view name) {
  // The device names are reserved with any extension, and without regard to case.
  const std::string_view stem = name.substr(0, name.find('.'));
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string s;
  for (char c : stem) s.push_back(upper(c));
  // "CON " is CON to the file systems that drop trailing blanks.
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (std::find(kReservedNames.begin(), kReservedNames.end(), s) != kReservedNames.end()) return true;
  return s.size() == 4 && (s.starts_with("COM") || s.starts_with("LPT")) && s[3] >= '1' && s[3] <= '9';
}

}  // namespace

bool IsSafeFileNameComponent(std::string_view Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  for (char c : Name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    if (std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) return false;
  }
  // This looks at the end of the whole name, whereas the blank trimming in IsReservedDeviceName
  // also covers blanks before a dot, as in "CON .x".
  if (Name.back() == '.' || Name.back() == ' ') return false;
  return !IsReservedDeviceName(Name);
}

std::optional<std::string> UserShapeFilePath(std::string_view SeriesName) {
  if (!IsSafeFileNameComponent(SeriesName)) return std::nullopt;
  return std::string(UserShapeFolder) + "\\" + std::string(SeriesName) + UserShapeExtension;
}

std::string ShapeOutlineBytes(const TSbpData& Sbp, const TBoundRect& Box) {
  std::string out;
  plat::AppendInt32LE(out, 1);
  // The stored count may disagree with the vector, so it is held between 0 and the vector's size
  // before it is written or used as a loop limit.
  const int32_t n = std::clamp<int32_t>(Sbp.BezierORDEREDCount, 0, static_cast<int32_t>(Sbp.BezierORDERED.size()));
  plat::AppendInt32LE(out, n);
  // The origin moves to the centre of the box. With Left = 2 and Right = 12, halfW is 5, and a
  // point at x = 12 becomes (10 - 5) * 1000 = 5000.
  const double halfW = (Box.Right - Box.Left) / 2.0, halfH = (Box.Top - Box.Bottom) / 2.0;
  for (int32_t i = 0; i < n; ++i) {
    const TBezierNodeData& p = Sbp.BezierORDERED[static_cast<std::size_t>(i)];
    plat::AppendInt32LE(out, TruncToFixed(((p.x - Box.Left) - halfW) * kFileUnitsPerUnit));
    plat::AppendInt32LE(out, TruncToFixed(((p.y - Box.Bottom) - halfH) * kFileUnitsPerUnit));
  }
  return out;
}

std::optional<TShapeOutline> ReadShapeOutline(std::string_view Bytes) {
  if (Bytes.size() < 2 * kIntBytes) return std::nullopt;
  if (plat::ReadInt32LE(Bytes, 0) != 1) return std::nullopt;
  const int32_t n = plat::ReadInt32LE(Bytes, kIntBytes);
  // One segment needs 4 points and two need 7; 5 or 6 would leave a segment without its handles or
  // end anchor. Bounding n here also keeps the size computed next from overflowing.
  if (n < 4 || n > kMaxOutlinePoints || (n - 1) % 3 != 0) return std::nullopt;
  // For n = 4 the data must be exactly 8 + 4 * 8 = 40 bytes, so the reads in the loop stay inside
  // it.
  if (Bytes.size() != 2 * kIntBytes + static_cast<std::size_t>(n) * 2 * kIntBytes) return std::nullopt;
  TShapeOutline outline;
  outline.Points.reserve(static_cast<std::size_t>(n));
  for (std::size_t at = 2 * kIntBytes; at < Bytes.size(); at += 2 * kIntBytes)
    outline.Points.push_back({plat::ReadInt32LE(Bytes, at), plat::ReadInt32LE(Bytes, at + kIntBytes)});
  return outline;
}

namespace {

// What a file gave at a certain time and size. An empty outline is kept too, so a damaged file is
// not parsed again until it changes.
struct TKeptOutline {
  std::filesystem::file_time_type written;
  std::uintmax_t size = 0;
  std::optional<TShapeOutline> outline;
};

std::map<std::string, TKeptOutline>& KeptOutlines() {
  static std::map<std::string, TKeptOutline> kept;
  return kept;
}

// The outlines of the running batch by series name, and how many batches are open.
std::map<std::string, std::optional<TShapeOutline>, std::less<>>& BatchOutlines() {
  static std::map<std::string, std::optional<TShapeOutline>, std::less<>> batch;
  return batch;
}
int BatchDepth = 0;

std::optional<TShapeOutline> LookUpOutline(std::string_view SeriesName) {
  const std::optional<std::string> path = UserShapeFilePath(SeriesName);
  if (!path) return std::nullopt;
  const std::string native = plat::MapPath(*path);
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(native, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(native, ec);
  auto& kept = KeptOutlines();
  if (ec) {
    // A file that has gone must not leave its old outline behind for a later file with the same
    // time and size.
    kept.erase(native);
    return std::nullopt;
  }
  auto it = kept.find(native);
  if (it != kept.end() && it->second.written == written && it->second.size == size) return it->second.outline;
  std::string bytes;
  TKeptOutline entry{written, size, std::nullopt};
  if (plat::ReadWholeFile(native, bytes)) entry.outline = ReadShapeOutline(bytes);
  return kept.insert_or_assign(native, std::move(entry)).first->second.outline;
}

}  // namespace

TUserOutlineBatch::TUserOutlineBatch() { ++BatchDepth; }

TUserOutlineBatch::~TUserOutlineBatch() {
  // Batches may nest; the outlines stay until the outermost one ends.
  if (--BatchDepth == 0) BatchOutlines().clear();
}

std::optional<TShapeOutline> UserSeriesOutline(std::string_view SeriesName) {
  if (BatchDepth == 0) return LookUpOutline(SeriesName);
  auto& batch = BatchOutlines();
  auto it = batch.find(SeriesName);
  // Failed look-ups are stored as well, so a series without a file costs one file check per batch.
  if (it == batch.end()) it = batch.emplace(std::string(SeriesName), LookUpOutline(SeriesName)).first;
  return it->second;
}

void ForgetUserOutlines() {
  KeptOutlines().clear();
  BatchOutlines().clear();
}

std::vector<TOutlinePoint> OutlinePoints(const TShapeOutline& Outline, double X, double Y, double R) {
  const auto& p = Outline.Points;
  std::vector<TOutlinePoint> out;
  if (p.size() < 4) return out;
  // File units to millimetres: with R = 2.5 the factor is 5 / 10000 = 0.0005, which puts a
  // coordinate of 5000 at 2.5 from the centre.
  const double s = 2 * R / kOutlineSpan;
  auto at = [&](std::size_t i) { return std::array<double, 2>{X + p[i][0] * s, Y + p[i][1] * s}; };
  const std::size_t k = (p.size() - 1) / 3;  // segments
  // The collector repeats the first node of a closed path as the last one; the host closes it itself.
  const std::size_t anchors = p[3 * k] == p[0] ? k : k + 1;
  for (std::size_t j = 0; j < anchors; ++j) {
    const auto a = at(3 * j);
    // The first anchor of a closed outline takes its incoming handle from the last segment. With k
    // = 4 there are 13 points, the anchors are 0, 3, 6 and 9, and anchor 0 uses point 11. At the
    // ends of an open outline the missing handle falls on the anchor itself.
    const auto l = j > 0 ? at(3 * j - 1) : (anchors == k ? at(3 * k - 1) : a);
    const auto r = j < k ? at(3 * j + 1) : a;
    out.push_back({a[0], a[1], l[0], l[1], r[0], r[1]});
  }
  return out;
}
