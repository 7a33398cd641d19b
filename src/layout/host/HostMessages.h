#pragma once
// The messages the collector shows, in one place.
//
// ShowSelectObjects shows the "Select objects!" text of the message tables in the module's message
// box; ShowPlainMessage uses the platform's plain message box. Tests install a sink that sees each
// message instead of a dialog.

#include <functional>
#include <string>

enum class TMessageBox { Module, Plain };

// "Select objects!"
void ShowSelectObjects();
void ShowPlainMessage(const std::string& Text);

using TMessageSink = std::function<void(TMessageBox Box, const std::string& Text)>;
// Replaces the dialogs (an empty sink restores them); returns the previous sink.
TMessageSink SetMessageSink(TMessageSink Sink);
