#pragma once
// Engine tests run on the sample catalogue: a sandboxed install root with the sample resource
// library, StonesLib loaded from it (stones generated for every built-in combination), the shared
// stone data fresh, and the module's dialogs answered and recorded.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "FileUtil.h"
#include "GM2LibVars.h"
#include "GM2Vars.h"
#include "MivoDialogs.h"
#include "TestSupport.h"

namespace engine_test {

// Sizes of the sample catalogue's main series (diameters in millimetres).
enum SampleSize : int32_t { SS6 = 1, SS8 = 2, SS10 = 3, SS12 = 4, SS16 = 5, SS20 = 6, SS30 = 7 };
inline constexpr int32_t kCrystal = 1;

class EngineTest : public testing_support::InstallRootTest {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(plat::ReadWholeFile(MIVO_SAMPLE_GM_DLL, bytes));
    root.WriteFile("lib/GM.dll", bytes);
    InitStonesLib();
    ASSERT_GT(StonesLib->StonesCount(), 0);
    InitGM2Vars();
  }
  void TearDown() override {
    DoneGM2Vars();
    ReleaseStonesLib();
  }

  // The catalogue stone of the main series with this size and colour.
  static int32_t StoneOf(int32_t sizeID, int32_t colorID = kCrystal) {
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
      const TOneStone s = StonesLib->GetStone(i);
      if (s.SizesID == sizeID && s.ColorsID == colorID) return s.ID;
    }
    ADD_FAILURE() << "no stone of size " << sizeID << " and colour " << colorID;
    return 0;
  }

  // Fills the chooser as the main window does: the stones sorted by ascending diameter.
  static void Choose(std::initializer_list<int32_t> sizeIDs, uint8_t order = kOrderSmallBig,
                     int32_t colorID = kCrystal) {
    FilterStones.Stone.clear();
    for (int32_t size : sizeIDs) {
      const int32_t id = StoneOf(size, colorID);
      const double d = StonesLib->GetSizeByStoneID(id).D;
      FilterStones.Stone.push_back({id, d, d / 2, StonesLib->GetColorByStoneID(id).Color});
    }
    std::stable_sort(FilterStones.Stone.begin(), FilterStones.Stone.end(),
                     [](const TFilterOneStone& a, const TFilterOneStone& b) { return a.D < b.D; });
    FilterStones.Count = static_cast<int32_t>(FilterStones.Stone.size());
    FilterStones.Order = order;
  }

  DialogResponder dialogs;
};

}  // namespace engine_test
