// The module library's entry: its one export and the start-up and clean-up of its units.
//
// The start-up runs when the library is loaded, from the one static object below; the build links
// this file after every layer, so all the module's globals exist by then. The host creates its
// QApplication before it loads the library (the catalogue's start-up may show a message box); a host
// that loads it earlier gets the start-up at its first call of the export instead. The object is the
// last one constructed, so its clean-up runs first, before any global is destroyed, whether the
// library is unloaded or the process ends with it loaded.

#include <QApplication>

#include <cstdint>

#include "GM2ModuleEntry.h"

namespace {

bool started = false;

void StartOnce() {
  if (started || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  started = true;
  GlimraStartup();
}

struct ModuleLifetime {
  ModuleLifetime() {
    try {
      StartOnce();
    } catch (...) {
    }
  }
  ~ModuleLifetime() {
    if (!started) return;
    started = false;
    try {
      GlimraCleanup();
    } catch (...) {
    }
  }
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime lifetime;

}  // namespace

extern "C" __attribute__((visibility("default"))) void Mivo_Glimra(int32_t Command, int32_t Param) {
  try {
    StartOnce();
  } catch (...) {
    return;
  }
  if (started) GlimraCommand(Command, Param);
}
