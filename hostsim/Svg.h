#pragma once
// SVG documents of the simulated host, so that real artwork can be opened and results looked at.
//
// Units: the file's user unit is a millimetre unless the root's size and viewBox say otherwise
// (width="50mm" viewBox="0 0 100 100" makes it half a millimetre; a size in px, pt, in, cm or mm
// without a viewBox makes the coordinates CSS pixels, as in any viewer). The viewport becomes the page
// area with its top-left corner at (0, page height) in points, y upward.
//
// Reading: path (every command, arcs as cubic segments), rect (also rounded), circle, ellipse, line,
// polyline and polygon; g as a group; a path of several subpaths as a compound path; transforms on
// every element; fill, stroke, stroke-width and fill-rule from attributes or style, inherited down the
// groups (a gradient paints as its first stop colour); `id` as the item's name. Elements that are not
// drawn (defs, text, images, display="none") add nothing.
//
// Writing: every page item of every layer, each layer a top-level group. Names that are no valid,
// unique XML id (many stones share one name) go into data-hs-name instead of id; the other data-hs-*
// attributes keep what SVG has no word for (layers, item kinds other than paths, clipping, a compound
// path of one member), so a written file reads back into the same items.

#include <string>
#include <string_view>

namespace hostsim {

class Document;

// Reads an SVG file into the document: its items go onto the document's layers and the page area and
// view centre become the file's. Returns an error text, empty on success; on failure the document is
// left as it was. Bad input never crashes and never makes more than a bounded amount of work per byte.
std::string ReadSvg(std::string_view text, Document& doc);

std::string WriteSvg(const Document& doc);

// Writes the document as SVG through a temporary file (a failed save leaves the old file) and makes
// the path its file name. Throws plat::AutomationError on failure.
void SaveSvg(Document& doc, const std::string& path);

// True when the bytes start like an XML document (after an optional byte-order mark and blanks).
bool LooksLikeSvg(std::string_view bytes);

}  // namespace hostsim
