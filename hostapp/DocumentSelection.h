#pragma once
// Selecting in the simulated host's document the way a drawing program does: whole items with the
// selection tool (a click takes the topmost top-level item under the pointer, Shift adds or removes,
// a rubber band takes every item it touches) and single anchors with the direct-selection tool (the
// anchor gets Selected 2 and its path is selected with it). Hidden layers take no part.
//
// Points and tolerances are in points, y upward.

#include <optional>
#include <vector>

#include "Document.h"

namespace hostapp {

enum class SelectTool { Items, Anchors };

struct AnchorRef {
  std::shared_ptr<hostsim::PathItem> path;
  std::size_t index = 0;
};

// The topmost top-level item (a member of a layer) whose fill or outline lies under p.
hostsim::PageItemRef TopLevelItemAt(const hostsim::Document& doc, hostsim::Pt p, double tolerance);
// The topmost path (at any depth) under p.
std::shared_ptr<hostsim::PathItem> PathAt(const hostsim::Document& doc, hostsim::Pt p, double tolerance);
// The topmost anchor within `tolerance` of p.
std::optional<AnchorRef> AnchorAt(const hostsim::Document& doc, hostsim::Pt p, double tolerance);

// Clears every item's and every anchor's selection.
void ClearSelection(hostsim::Document& doc);
// Selects every top-level item of the visible layers (and nothing else).
void SelectAll(hostsim::Document& doc);
// Deletes the selected items (a selected group or compound path with everything in it); returns how
// many went.
std::size_t DeleteSelection(hostsim::Document& doc);

// A click at p with the tool; `add` is Shift.
void ClickSelect(hostsim::Document& doc, SelectTool tool, hostsim::Pt p, double tolerance, bool add);
// A rubber band from a to b: the items it touches, or the anchors inside it.
void BandSelect(hostsim::Document& doc, SelectTool tool, hostsim::Pt a, hostsim::Pt b, bool add);

// How many anchors have Selected 2.
std::size_t SelectedAnchorCount(const hostsim::Document& doc);

}  // namespace hostapp
