// The language files on arbitrary bytes, read from memory: the message tables keep their shape, and
// the translation of the main window (every kind of control it has) with captions and hints from
// them must not crash.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DesignedControls.h"
#include "GM2MainForm.h"
#include "IniFile.h"
#include "TranslateForm.h"

namespace {

TGM2MainFm& Window() {
  static TGM2MainFm* window = [] {
    char templ[] = "/tmp/fuzz-language-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    setenv("MIVO_ROOT", templ, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_language";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return new TGM2MainFm;
  }();
  return *window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGM2MainFm& form = Window();
  const plat::IniFile lang(plat::IniFile::InMemory{}, std::string(reinterpret_cast<const char*>(data), size));
  LoadMessageTables(lang);
  if (ProgressCaptions.size() != static_cast<size_t>(ProgressCaptionRows)) std::abort();
  if (ProgressCaptions[GlimraCaptionsRow].empty()) std::abort();

  // The same bytes serve as the language file and as the hint file.
  plat::IniFile texts(plat::IniFile::InMemory{}, std::string(reinterpret_cast<const char*>(data), size));
  const std::string section = "TGM2MainFm";
  for (QObject* c : OwnedComponents(&form)) TranslateCaptions(c, texts, section);
  for (QObject* c : OwnedComponents(&form)) TranslateHints(c, texts, section);
  return 0;
}
