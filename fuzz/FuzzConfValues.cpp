// Conf.ini on arbitrary bytes, read from memory into the controls of the main window's option
// panels, as the window restores them: nothing may crash, and what the controls then save reads back
// into the same controls unchanged.
#include <QFrame>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "FuzzMainWindow.h"
#include "IniFile.h"
#include "ParametersLoader.h"

namespace {

std::string SavePanels(TGM2MainFm& fm, const std::pair<QWidget*, const char*> (&panels)[7]) {
  plat::IniFile saved(plat::IniFile::InMemory{}, "");
  for (const auto& [panel, section] : panels) SaveLoadControls(panel, saved, section, false, true);
  return saved.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGM2MainFm& fm = FuzzMainWindow();
  const std::pair<QWidget*, const char*> panels[7] = {{fm.TabStones, "Filter"}, {fm.ACF_Tab, "Line"},
                                                      {fm.FLF_Tab, "Fill"},     {fm.BMF_Tab, "BMP"},
                                                      {fm.EDF_Tab, "Edit"},     {fm.SRF_Tab, "Edit"},
                                                      {fm.Panel3, "Filter"}};
  plat::IniFile conf(plat::IniFile::InMemory{}, std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& [panel, section] : panels) SaveLoadControls(panel, conf, section, true, true);
  const std::string first = SavePanels(fm, panels);
  plat::IniFile back(plat::IniFile::InMemory{}, first);
  for (const auto& [panel, section] : panels) SaveLoadControls(panel, back, section, true, true);
  if (SavePanels(fm, panels) != first) std::abort();
  return 0;
}
