#pragma once
// The module's one catalogue, alive from the library's start-up to its clean-up.

#include <memory>

#include "GM2LibClass.h"

extern std::unique_ptr<TGlimraLib> StonesLib;

// Start-up: creates StonesLib, loads and sorts it, and copies Stones.cat to Stones.bak when there is
// no backup yet (so the backup keeps the oldest stone file). Called once by the module's start-up.
void InitStonesLib();
// The catalogue was created and its built-in part read from the resource library: the main window
// can work with it. False before the start-up, after a start-up that failed, or when the library is
// missing, damaged or refused.
bool StonesLibReady();
// Clean-up: releases StonesLib.
void ReleaseStonesLib();
