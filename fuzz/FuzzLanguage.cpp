// The language files on arbitrary bytes, read from memory: the message tables keep their shape, and
// the translation of the main window (every kind of control it has) with captions and hints from
// them must not crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DesignedControls.h"
#include "FuzzMainWindow.h"
#include "IniFile.h"
#include "TranslateForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGM2MainFm& form = FuzzMainWindow();
  // The same bytes serve as the language file and as the hint file.
  plat::IniFile texts(plat::IniFile::InMemory{}, std::string(reinterpret_cast<const char*>(data), size));
  LoadMessageTables(texts);
  if (ProgressCaptions.size() != static_cast<size_t>(ProgressCaptionRows)) std::abort();
  if (ProgressCaptions[GlimraCaptionsRow].empty()) std::abort();
  const std::string section = "TGM2MainFm";
  for (QObject* c : OwnedComponents(&form)) TranslateCaptions(c, texts, section);
  for (QObject* c : OwnedComponents(&form)) TranslateHints(c, texts, section);
  return 0;
}
