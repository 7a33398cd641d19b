#include "HostMessages.h"

#include <QMessageBox>
#include <QString>

namespace {

TMessageSink& Sink() {
  static TMessageSink sink;
  return sink;
}

// The module's message box and message tables come from the framework; until it is linked here the
// English default of Errors item 1 stands in.
const char* const kSelectObjects = "Select objects!";

void Show(TMessageBox box, const std::string& text) {
  if (Sink()) return Sink()(box, text);
  QMessageBox::information(nullptr, box == TMessageBox::Module ? "Mivo" : "", QString::fromStdString(text));
}

}  // namespace

void ShowSelectObjects() { Show(TMessageBox::Module, kSelectObjects); }

void ShowPlainMessage(const std::string& Text) { Show(TMessageBox::Plain, Text); }

TMessageSink SetMessageSink(TMessageSink NewSink) {
  TMessageSink old = std::move(Sink());
  Sink() = std::move(NewSink);
  return old;
}
