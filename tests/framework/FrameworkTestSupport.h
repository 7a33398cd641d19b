#pragma once
// Helpers of the framework tests.

#include <QString>
#include <QWidget>

#include <string>

#include "TestSupport.h"

namespace framework_test {

// Saves a grab of the window to $MIVO_GRAB_DIR/<name>.png when that variable is set, for looking at.
void SaveGrab(QWidget& window, const std::string& name);

// An install root with the message tables at their English defaults.
class TablesTest : public testing_support::InstallRootTest {
 protected:
  void SetUp() override;
};

}  // namespace framework_test
