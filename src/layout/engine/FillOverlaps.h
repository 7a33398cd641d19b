#pragma once
// Removal of overlapping stones, the last pass of the shape and random fills.

#include <vector>

#include "GM2Vars.h"

// Walks Order from first to last; each stone that is still enabled disables every other enabled
// stone of Order whose centre is closer to it than the sum of both radii. Stones that exactly touch
// both stay, and the stone that comes first in Order wins. Stones disabled beforehand take no part.
//
// The spatial hash of NeighbourGrid, reaching the largest sum of radii, finds the neighbours, so the
// pass costs about the stone count times the stones in reach; the result is that of comparing every
// pair in this order.
void RemoveOverlappingStones(const std::vector<TOneStoneToDraw*>& Order);
