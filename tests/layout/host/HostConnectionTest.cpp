/*
 * Checks how ConnectToHost fills a THostState and how it creates and then keeps the application
 * object. Connect hands it a record with stale values and ExpectState compares the outcome. The
 * kept object survives from one call to the next, so the order of the calls within a test matters.
 */
#include "HostFixture.h"

#include "Activation.h"

using namespace host_test;
using namespace plat::literals;

namespace {

using HostConnectionTest = HostTest;

THostState Connect() {
  THostState s;
  s.SelectionCount = 77;  // written, not read
  s.HasDocument = 1;
  ConnectToHost(s);
  return s;
}

void ExpectState(const THostState& s, int connected, int hasDoc, int hasSel, int count) {
  EXPECT_EQ(s.Connected, connected);
  EXPECT_EQ(s.HasDocument, hasDoc);
  EXPECT_EQ(s.HasSelection, hasSel);
  EXPECT_EQ(s.SelectionCount, count);
}

TEST_F(HostConnectionTest, ReportsDocumentAndSelectionAndEndsInZerosOnFailures) {
  auto p = layer()->AddPath(Rectangle(0, 0, 10, 10), true);
  ExpectState(Connect(), 1, 1, 0, 0);
  p->selected = true;
  layer()->AddPath(Rectangle(0, 0, 1, 1), true)->selected = true;
  ExpectState(Connect(), 1, 1, 1, 2);

  doc->FailNext("sele"_id);  // the selection cannot be read
  ExpectState(Connect(), 1, 1, 0, 0);

  doc->Close();  // no document: the selection is not asked for
  ExpectState(Connect(), 1, 0, 0, 0);
  // Three calls had a document and read the selection, the failing read included; the fourth had
  // none and added no read.
  EXPECT_EQ(doc->CallCount("Selection"), 3);

  app->FailAlways("*");  // the kept application object stops answering
  // Connected stays 1 because an application object is still held, even though its calls now fail.
  ExpectState(Connect(), 1, 0, 0, 0);
}

TEST_F(HostConnectionTest, RetriesAFailedCreationAndThenKeepsTheObject) {
  int attempts = 0;
  plat::ScopedClassRegistration flaky(plat::kClassApplication, [&](std::string_view iid) -> plat::ObjectRef {
    EXPECT_EQ(iid, plat::kInterfaceApplication);
    if (++attempts == 1) throw plat::AutomationError("CreateObject", "the host is not running");
    return app;
  });
  ExpectState(Connect(), 0, 0, 0, 0);
  EXPECT_FALSE(HostConnected);
  ExpectState(Connect(), 1, 1, 0, 0);
  EXPECT_TRUE(HostConnected);
  ExpectState(Connect(), 1, 1, 0, 0);
  // The first call fails, the second creates the object and the third reuses it.
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(plat::SameObject(HostApp, plat::Variant(app)));
}

TEST_F(HostConnectionTest, NoRegisteredHostLeavesEverythingZero) {
  reg.reset();
  ExpectState(Connect(), 0, 0, 0, 0);
}

TEST_F(HostConnectionTest, AHugeSelectionSaturatesInsteadOfWrapping) {
  // One item more than 65535: a 16-bit count would wrap to 0 and report an empty selection.
  for (int i = 0; i < 65536; ++i) {
    auto p = std::make_shared<hostsim::PathItem>(app->GetHost());
    p->selected = true;
    layer()->Add(p);
  }
  ExpectState(Connect(), 1, 1, 1, 65535);
}

}  // namespace
