#pragma once
// The pictures of the main window's image lists, drawn in code: the toolbar buttons, the tool pages'
// tabs and the fill methods.

#include <QPixmap>

// ImageList of the toolbar (32 x 32). The toggle button shows kPictureExpand while the window is
// collapsed and the next picture, kPictureCollapse, while it is expanded.
enum TToolPicture {
  kPictureCatalog = 0,
  kPictureStencil,
  kPictureTools,
  kPictureStatistics,
  kPictureAbout,
  kPictureExpand,
  kPictureCollapse,
  kToolPictureCount
};
QPixmap ToolPicture(int Index);

// The tabs of the tool pages (along curve, fills, images, editing, search), 24 x 24.
QPixmap PagePicture(int Index);

// The fill methods (grid, shifted grid, island, centre line, blend, shape, random), 24 x 24; and the
// larger pictures of the fill-with-shape page (circle, spiral, star, master shape), 64 x 64.
QPixmap FillPicture(int Index);
QPixmap ShapeMethodPicture(int Index);
