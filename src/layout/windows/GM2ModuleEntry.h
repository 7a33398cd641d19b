#pragma once
// What the module's export does, and the start-up and clean-up of its units.
//
// The shared library's entry file only forwards to these, so tests run them without loading it.

#include <cstdint>
#include <functional>

class TGM2MainFm;

// Command 19 opens the main window (or moves the open one to the top-left corner); 50 to 54 show
// the about box; every other command does nothing. Param is not used. Nothing escapes from here:
// the host must never see an exception.
void GlimraCommand(int32_t Command, int32_t Param);

// Builds, restores and shows the main window; see GlimraCommand.
void ShowMainWindow();
// What ShowMainWindow does once the folders and the resource library are there: moves an open window
// to the top-left corner, or creates a new one, runs Build on it and shows it. A Build that fails
// frees the window, clears MainWindowOpen and shows the failure's text.
void OpenMainWindow(const std::function<void(TGM2MainFm&)>& Build);
// The building steps: translation, layout, filters, swatches, favourites, the saved values and the
// saved stone row.
void BuildMainWindow(TGM2MainFm& Form);

// The units' start-up, in link order: message tables, host connection, catalogue, shared stone
// data, the document output and the edit commands, preview and main window state, and the random generator's seed. It needs a QApplication:
// the catalogue reports a damaged file in a message box.
void GlimraStartup();
// The clean-up in the reverse order: windows, edit commands, document output, stone data,
// catalogue, collected shapes, the host reference, message tables.
void GlimraCleanup();
