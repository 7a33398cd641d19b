#pragma once
// Benchmarks that need the catalogue run on the sample resource library, installed into a temporary
// install root for the life of the process.

#include <cstdint>

// Points MIVO_ROOT at a temporary folder holding the sample GM.dll and loads StonesLib from it.
void LoadSampleCatalogue();
// The first catalogue stone whose diameter is d millimetres (to the hundredth), or 0.
int32_t SampleStoneOfDiameter(double d);
// Fills FilterStones with the one stone of diameter d.
void ChooseSampleStone(double d);
