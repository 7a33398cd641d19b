/*
 * Runs pending Qt events, or does nothing without an application object.
 */
#include "Events.h"

#include <QCoreApplication>

namespace plat {

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace plat
