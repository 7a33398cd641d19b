// The module library's entry: its one export and the start-up and clean-up of its units.
//
// The host creates its QApplication before it loads the library, so the start-up normally runs at
// load time; the catalogue's start-up may show a message box and needs it. A host that loads the
// library before it has a QApplication gets the start-up on its first call of the export instead.
// The clean-up runs at unload, when the start-up ran.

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

__attribute__((constructor)) void LibraryLoaded() {
  try {
    StartOnce();
  } catch (...) {
  }
}

__attribute__((destructor)) void LibraryUnloaded() {
  if (!started) return;
  started = false;
  try {
    GlimraCleanup();
  } catch (...) {
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void Mivo_Glimra(int32_t Command, int32_t Param) {
  try {
    StartOnce();
  } catch (...) {
    return;
  }
  if (started) GlimraCommand(Command, Param);
}
