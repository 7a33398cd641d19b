/*
 * Keeps one automation object for the host application between calls and gives each caller a fresh
 * status record. ConnectToHost checks in stages, application, active document, then selection, and
 * returns at the first stage that fails, so the later fields keep their zeros.
 */
#include "IllustratorTLB.h"

#include <algorithm>
#include <limits>

#include "Activation.h"

using namespace plat::literals;

plat::Variant HostApp;
bool HostConnected = false;

void ConnectToHost(THostState& State) {
  State = THostState{};
  try {
    if (!HostConnected) {
      HostApp = plat::Variant(plat::CreateObject(plat::kClassApplication, plat::kInterfaceApplication));
      // Set only after HostApp has been assigned, so a creation that throws is tried again on the
      // next call.
      HostConnected = true;
    }
    State.Connected = 1;
  } catch (...) {
    State.Connected = 0;
  }
  if (State.Connected != 1) return;

  try {
    State.HasDocument = HostApp.Get("aiAD"_id).IsEmpty() ? 0 : 1;
  } catch (...) {
    State.HasDocument = 0;
  }
  if (State.HasDocument != 1) return;

  try {
    const plat::Variant selection = HostApp.Get("aiAD"_id).Get("sele"_id);
    if (!selection.IsEmpty()) {
      // A selection larger than the 16-bit field reports the largest count rather than wrapping to 0.
      const std::size_t n = selection.ToArray().size();
      State.SelectionCount = static_cast<uint16_t>(std::min<std::size_t>(n, std::numeric_limits<uint16_t>::max()));
    }
  } catch (...) {
    State.SelectionCount = 0;
  }
  State.HasSelection = State.SelectionCount > 0 ? 1 : 0;
}

void InitHostConnection() { HostConnected = false; }

void DoneHostConnection() {
  HostApp = plat::Variant();
  HostConnected = false;
}
