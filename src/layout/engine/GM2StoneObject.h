#pragma once
// Stone objects in the host document: plain path objects (circle, square or five-pointed star) whose
// name says which catalogue stone they stand for.
//
// The name is nine characters: "GM-", the stone ID as four upper-case hexadecimal digits and the
// flag field as two (bit 1: the colour is the catalogue colour, bit 0: the size is the catalogue
// size). StoneObjectName writes it and ReadStoneName reads it; every tool that recognises stones in
// the document goes through these two. An ID above 0xFFFF is written with more digits, which makes
// the name longer than nine characters, so the readers that demand nine do not recognise it.
//
// Positions and radii are millimetres here and points in the host (MMPerPoint).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Automation.h"
#include "GM2ShapeOutline.h"
#include "GM2Vars.h"

inline constexpr const char* kStoneNamePrefix = "GM-";
inline constexpr std::size_t kStoneNameLength = 9;
inline constexpr int32_t kStoneFlagUseSize = 1;   // bit 0
inline constexpr int32_t kStoneFlagUseColor = 2;  // bit 1
// The flags of a stone whose colour and size are both the catalogue's.
inline constexpr int32_t kCatalogStoneFlags = kStoneFlagUseColor | kStoneFlagUseSize;

int32_t StoneFlags(bool UseColor, bool UseSize);
// "GM-" + ID in at least four hex digits + flags in at least two.
std::string StoneObjectName(int32_t StoneID, int32_t Flags);

// The two fields of a name: the ID from characters 4 to 7 and the flags from 8 and 9, as hexadecimal
// of either case. A field that is missing or not hexadecimal reads as -1. The prefix and the length
// are not tested here; each reader tests what it demands.
struct TStoneName {
  int32_t ID = -1;
  int32_t Flags = -1;
};
TStoneName ReadStoneName(const std::string& Name);

bool HasStonePrefix(const std::string& Name);
// Nine characters, the prefix, and both fields readable: a stone object whatever its ID.
bool IsStoneObjectName(const std::string& Name, TStoneName& Fields);
// What the tools that take the diameter from the catalogue accept (connect, align): nine characters,
// the prefix, an ID the catalogue has, and bit 0 of the flags set (an unreadable field, -1, has it).
bool IsSizedCatalogStone(const std::string& Name, int32_t& StoneID);

// The series type that decides a stone's outline; a stone the catalogue does not know is a circle.
int32_t StoneSeriesType(int32_t StoneID);

// The outline a user series' stones take (its .shp file); nothing for other stones and for a user
// series without a readable file, whose stones are circles.
std::optional<TShapeOutline> StoneUserOutline(int32_t StoneID);

// A new path object on the current layer of the active document, centred at (X, Y) with radius R
// (millimetres): a five-pointed star (inner radius 0.7 R) for the star type, an axis-parallel square
// of side 2R for the rectangle type, the user outline when one is given (its box centred on (X, Y),
// its longer side 2R), else a circle of diameter 2R. Throws when the host creates nothing.
plat::Variant CreateStoneOutline(int32_t SeriesType, double X, double Y, double R,
                                 const TShapeOutline* UserOutline = nullptr);
// Where a stone object sits and how it is turned, read back from the host. For a path the centre is
// the mean of its anchors, which is the centre of every built-in outline CreateStoneOutline makes (the
// centre of the bounds is not, for a star), and the turn is the direction of its farthest anchor
// reduced by the outline's symmetry: star tips by 72 degrees, square corners by 90, a circle has none.
// A user outline is centred by its bounds and has no turn that can be read back. False when the item
// is no path with anchors; X, Y and Angle are then left alone.
struct TStonePlacement {
  double X = 0, Y = 0;  // millimetres
  double Angle = 0;     // degrees, counter-clockwise
};
bool ReadStonePlacement(const plat::Variant& Item, int32_t SeriesType, TStonePlacement& Placement);

// A new host RGB colour object, and setting it to a 0x00BBGGRR value (each component 0 to 255).
plat::Variant NewHostColor();
void SetHostColor(const plat::Variant& HostColor, int32_t Color);

// Creates one stone object: filled with Color, black stroke of width 1, named after StoneID and the
// two flags, rotated by Angle degrees about its centre unless Angle is 0. Returns the new page item,
// or the integer 0 when there is none. An object that cannot be named (or coloured before that) is
// deleted again and counts as not created, so the document never keeps a stone no tool recognises.
// A named object whose fill, stroke or turn could not be set stays; Finished, when given, then says
// false. Shows no message; only a failure to make the two host colours leaves as an exception.
plat::Variant CreateStoneObject(int32_t Color, int32_t StoneID, bool UseColor, double X, double Y, double R,
                                bool UseSize, double Angle, bool* Finished = nullptr);

// Places the catalogue stone at the centre of the document's view, with both flags set. Does nothing
// without a document or when anything fails.
void PlaceCatalogStone(int32_t StoneID);

// The document output of the stone lists: every stone with Enable set becomes one stone object, group
// after group in order, at the top level of the current layer; then the host redraws. A stone the host
// fails on is counted in DocumentStonesFailed and the next one is tried. Returns how many objects
// were created.
int32_t CreateStonesInDocument(const TListOfStonesToDraw& Stones);
// Asks the host to redraw its document; a failure is ignored.
void RedrawHost();
// Stone objects created by the registered output since the library was loaded.
extern int32_t DocumentStonesCreated;
// Stones the output could not create, or created without their colours or turn, since the last
// ReportStonesNotCreated: an incomplete layout is never reported as done.
extern int32_t DocumentStonesFailed;
// Tells the user once how many stones could not be created or finished, and starts the count again.
void ReportStonesNotCreated();

// The unit's start-up (registers CreateStonesInDocument as the output of AddPreview with preview
// off) and clean-up (removes it).
void InitStoneObjects();
void DoneStoneObjects();

// Outlines that are no stones (the holes of a stencil), drawn with CreateStoneOutline.

// The R to hand CreateStoneOutline for the outline of radius R grown outward by Distance, every edge
// moved out by Distance with sharp corners. Every edge of these outlines lies at the same distance
// from the centre, so the grown outline is the same outline scaled: R + Distance for a circle or a
// square, about R + 1.45 Distance for the star.
double GrownOutlineRadius(int32_t SeriesType, double R, double Distance);
// Turns an outline made by CreateStoneOutline at (X, Y) by Angle degrees about its centre, keeping
// that centre where it was (the host turns about the centre of the bounds, which for a star or a user
// outline is not the stone's own). Throws when the host fails.
void TurnStoneOutline(const plat::Variant& Item, int32_t SeriesType, double X, double Y, double Angle);
// The anchors of a path item in millimetres; none when the item is no path.
std::vector<std::array<double, 2>> ReadPathAnchors(const plat::Variant& Item);
// The look of a plain outline, not a stone: no fill, stroked with Black at width 1. Throws when the
// host fails.
void SetPlainOutlineStyle(const plat::Variant& Item, const plat::Variant& Black);
