// The selection scan: which stone objects of the document each mode adds to the selection.
#include <gtest/gtest.h>

#include <QProgressBar>

#include <map>
#include <set>

#include "DocumentFixture.h"
#include "GM2FSelForm.h"

using namespace engine_test;

namespace {

constexpr int32_t kSiam = 3;
constexpr int32_t kUnknownID = 0xBEEF;

using Keys = std::set<std::string>;

class StoneScanTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    const int32_t a = StoneOf(SS10, kCrystal);
    double x = 0;
    auto put = [&](const std::string& key, const std::string& name) {
      items[key] = PutStone(a, x += 12, 20, kCatalogStoneFlags, false);
      items[key]->name = name;
    };
    // First in document order, so that a scan stumbling over it would miss every stone after it.
    put("unknown", StoneObjectName(kUnknownID, 3));
    put("A", StoneObjectName(a, 3));
    put("A2", StoneObjectName(a, 3));
    put("colour", StoneObjectName(StoneOf(SS16, kCrystal), 3));  // same colour, other size
    put("size", StoneObjectName(StoneOf(SS10, kSiam), 3));       // same size, other colour
    put("colourOnly", StoneObjectName(a, 2));
    put("sizeOnly", StoneObjectName(a, 1));
    put("bare", StoneObjectName(a, 0));
    put("unknown2", StoneObjectName(kUnknownID, 3));
    // Not stone names: no prefix, digits that are not hexadecimal, other lengths.
    put("plain", "Circle");
    put("notHexID", "GM-00ZZ03");
    put("notHexFlags", "GM-000AQ3");
    put("suffix", StoneObjectName(a, 3) + "x");
    put("wideID", StoneObjectName(0x10000, 3));
    put("short", "GM-000A3");
  }

  Keys Selected() const {
    Keys out;
    for (const auto& [key, item] : items)
      if (item->selected) out.insert(key);
    return out;
  }

  // Every stone object of the fixture: the items a "select all" must reach.
  static Keys AllStones() {
    return {"A", "A2", "colour", "size", "colourOnly", "sizeOnly", "bare", "unknown", "unknown2"};
  }

  std::map<std::string, std::shared_ptr<hostsim::PathItem>> items;
};

TEST_F(StoneScanTest, EachModeAddsTheMatchingStonesToTheSelection) {
  struct Case {
    int32_t mode;
    const char* reference;  // the one selected item, or "" for none
    Keys selected;
    const char* message;
  };
  const std::vector<Case> cases = {
      {kScanAllStones, "", AllStones(), nullptr},
      {kScanSameColor, "A", {"A", "A2", "colour", "colourOnly"}, nullptr},
      {kScanSameColor, "sizeOnly", {"sizeOnly"}, nullptr},  // the reference lacks the colour flag
      {kScanSameColor, "unknown", {"unknown"}, nullptr},    // no catalogue colour to compare
      {kScanSameSize, "A", {"A", "A2", "size", "sizeOnly"}, nullptr},
      {kScanSameSize, "colourOnly", {"colourOnly"}, nullptr},
      {kScanSameSize, "unknown", {"unknown"}, nullptr},
      {kScanIdentical, "A", {"A", "A2"}, nullptr},
      {kScanIdentical, "colourOnly", {"colourOnly"}, nullptr},
      {kScanIdentical, "unknown", {"unknown", "unknown2"}, nullptr},
      {kScanSameColor, "plain", {"plain"}, "Select stone!"},
      {kScanIdentical, "notHexID", {"notHexID"}, "Select stone!"},
      {kScanSameSize, "suffix", {"suffix"}, "Select stone!"},
      {kScanSameColor, "", {}, "Select objects!"},
      {kScanIdentical, "", {}, "Select objects!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " with " + c.reference);
    doc->DeselectAll();
    if (*c.reference) items.at(c.reference)->selected = true;
    const size_t before = dialogs.Messages().size();
    RunStoneScan(c.mode);
    EXPECT_EQ(Selected(), c.selected);
    if (c.message) {
      ASSERT_EQ(dialogs.Messages().size(), before + 1);
      EXPECT_EQ(dialogs.Messages().back(), c.message);
    } else {
      EXPECT_EQ(dialogs.Messages().size(), before);
    }
  }
}

TEST_F(StoneScanTest, SelectAllKeepsWhatWasSelectedAndMovesTheBarToTheEnd) {
  items.at("plain")->selected = true;
  std::vector<int> progress;
  ScopedModalHook hook([&](QWidget& w) {
    if (auto* fm = qobject_cast<TGM2FSelFm*>(&w)) {
      EXPECT_EQ(fm->windowTitle(), "Glimra");
      QObject::connect(fm->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });
    }
  });
  RunStoneScan(kScanAllStones);
  Keys want = AllStones();
  want.insert("plain");
  EXPECT_EQ(Selected(), want);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(StoneScanTest, ASelectionThatYieldsNoShapeAsksForAStone) {
  items.at("A")->selected = true;
  // The collector fails on every object and ends with nothing collected.
  app->GetHost()->Faults().FailAlways(plat::Member("PageItemType"));
  for (int32_t mode : {kScanSameColor, kScanSameSize, kScanIdentical}) RunStoneScan(mode);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(3, "Select stone!"));
  EXPECT_EQ(Selected(), Keys{"A"});
}

TEST_F(StoneScanTest, AnEmptyDocumentOrNoDocumentEndsQuietly) {
  for (const auto& [key, item] : items) item->DeleteItem();
  items.clear();
  RunStoneScan(kScanAllStones);
  doc->Close();
  RunStoneScan(kScanAllStones);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace
