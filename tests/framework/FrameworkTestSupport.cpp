/*
 * Saves window pictures when MIVO_GRAB_DIR is set and not empty, and reloads the message tables
 * before each TablesTest test.
 */
#include "FrameworkTestSupport.h"

#include <QPixmap>

#include <cstdlib>

#include "TranslateForm.h"

namespace framework_test {

void SaveGrab(QWidget& window, const std::string& name) {
  const char* dir = std::getenv("MIVO_GRAB_DIR");
  if (!dir || !*dir) return;
  window.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

void TablesTest::SetUp() { InitMessageTables(); }

}  // namespace framework_test
