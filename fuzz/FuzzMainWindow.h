#pragma once
// The main window for fuzz targets that feed texts into its controls: made once, on the offscreen
// platform, in an empty install root, and kept for the whole run.

#include <QApplication>

#include <cstdlib>
#include <string>

#include "GM2MainForm.h"

// The leaks of the system libraries Qt loads are not ours (as scripts/lsan.supp says for the tests).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\n";
}

inline TGM2MainFm& FuzzMainWindow() {
  static TGM2MainFm* window = [] {
    char templ[] = "/tmp/fuzz-window-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    setenv("MIVO_ROOT", templ, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return new TGM2MainFm;
  }();
  return *window;
}
