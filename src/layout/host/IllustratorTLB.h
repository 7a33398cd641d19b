#pragma once
// The module's one connection to the host application, and the status every tool asks for first.
//
// ConnectToHost creates the application object through the activation registry on the first call that
// can, keeps it in HostApp until the library is unloaded, and reports whether a document is open and
// how much of it is selected. It never shows a message and never throws: whatever fails reads as 0.

#include <cstdint>

#include "Automation.h"

// PageItemType of the host's compound paths, groups and paths.
inline constexpr int32_t kHostCompoundPath = 1;
inline constexpr int32_t kHostGroup = 3;
inline constexpr int32_t kHostPath = 5;

struct THostState {
  uint8_t Connected = 0;     // the application object is available
  uint8_t HasDocument = 0;   // the host has an active document
  uint8_t HasSelection = 0;  // SelectionCount > 0
  uint16_t SelectionCount = 0;  // saturates at 65535
};

// The host's application object; empty until the first successful connection.
extern plat::Variant HostApp;
// True once HostApp has been created.
extern bool HostConnected;

void ConnectToHost(THostState& State);

// The unit's start-up (clears HostConnected) and clean-up (releases HostApp).
void InitHostConnection();
void DoneHostConnection();
