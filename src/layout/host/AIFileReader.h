#pragma once
// The collector's second mode: the host saves the selection as a temporary AI file and the paths are
// read back from its PostScript text into CollectedShapes.
//
// The reader works line by line (any byte below 32 ends a line). It skips everything up to the header
// line and inside the prolog and setup sections, reverses each remaining line and takes its tokens
// from the end, so every operator finds its operands in the tokens that follow it; decimal commas
// read as points. Paths of invisible layers are dropped; each top-level path is a shape of its own,
// and all paths of a top-level group or compound path go into one shape. Coordinates are kept in
// fixed point (millimetres x 10000, truncated toward zero) while a path is read. Shapes read this way
// carry only their nodes and Closed: no colour, name, host object or flags.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ShapeGeometry.h"

// The temporary file of mode 2; it stays on disk after the run.
inline constexpr char TempAIPath[] = "C:\\Mivo\\temp\\temp.ai";

// Mode 2 of the collector: has the host copy the selection into a new document, save it as
// TempAIPath with compatibility 8, close it, and reads the file. Host failures propagate (the
// collector's form swallows them).
void CollectViaTempAI();

// Reads one AI file (a module path) into CollectedShapes, appending shapes. A missing file shows the
// platform's plain message box; a file that exists but cannot be read throws.
void ReadAIFile(const std::string& FileName);
// The same on bytes already in memory (the file's contents), without the message.
void ReadAIBytes(std::string_view Bytes);

// --- the reader's state and steps, for the tests ---------------------------------------------------

extern bool AIHeaderSeen, AIInSetup, AIInProlog, AILayerVisible, AIPathOpen, AICompoundOpen, AIGroupOpen,
    AIFirstInContainer;
extern int32_t AIGroupDepth;
extern std::vector<double> AIOperands;
// The current path's control points from index 1: anchor, outgoing handle, incoming handle, anchor, ...
extern std::vector<TPoint> AIPoints;
extern int32_t AIPointCount;

// Every "," becomes "." and the text is reversed.
std::string ParseAINumber(std::string_view Text);
// Takes one token (N = 0, result: it is a number) or N numeric operands into AIOperands in file
// order (result: all N were numbers) from the end of a reversed line.
bool TokenizeAILine(std::string& Line, std::string& Token, int32_t N, bool& Done);
void ParseAILine(const std::string& Line);
void ResetAIReader();
void ReleaseAIReader();
