#pragma once
// Drawing the simulated host's document: every page item of the visible layers with its fill and
// stroke, then the selection on top (outlines and anchors; a selected anchor is a filled square).
// Geometry is in points with y upward; `toPixels` maps a point onto the widget.

#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include "Document.h"

class QPainter;

namespace hostapp {

// One path's curve in points; closed paths are closed subpaths.
QPainterPath PathOf(const hostsim::PathItem& path);
// The filled area of an item: a compound path's members with its fill rule, a group's members.
QPainterPath AreaOf(const hostsim::PageItem& item);

QColor ToQColor(const hostsim::ColorValue& colour);

void PaintDocument(QPainter& painter, const hostsim::Document& doc, const QTransform& toPixels);

// The active page area (the host's artboard); a document without one has the default page.
hostsim::Rect PageRect(const hostsim::Document& doc);

void PaintSelection(QPainter& painter, const hostsim::Document& doc, const QTransform& toPixels);

}  // namespace hostapp
