#pragma once
// The module's catalogue (StonesLib) in a sandboxed install root with the sample resource library,
// the message tables loaded, and one user series with pictures to exchange.

#include <string>

#include "CatalogueFixture.h"
#include "FormatSettings.h"
#include "GM2Exchange.h"
#include "GM2LibVars.h"
#include "TranslateForm.h"

namespace catalogue_test {

// The sample library's main series: 7 sizes, 12 colours, stones 1 to 84.
inline constexpr int32_t kSampleSizes = 7, kSampleColors = 12, kSampleStones = 84;

class ExchangeTest : public CatalogueTest {
 protected:
  void SetUp() override {
    InstallLibrary();
    InitMessageTables();
    InitStonesLib();
  }
  void TearDown() override {
    ReleaseStonesLib();
    ReleaseMessageTables();
  }

  // Series 2 "Glitter" (star) with 3 sizes, 2 colours whose pictures are files of the picture folder
  // (one at its top, one in the sub-folder Red) and a stone for each colour and size, IDs above the
  // sample's; the catalogue is sorted and saved.
  void AddUserSeries(const std::string& name = "Glitter") {
    const int32_t series = StonesLib->SeriesListMaxID() + 1;
    StonesLib->AddSeries({series, name, kSeriesStar});
    const double diameters[] = {2.0, 3.5, 5.25};
    for (int i = 0; i < 3; ++i) {
      TOneSize s;
      s.ID = StonesLib->SizesListMaxID() + 1, s.SeriesID = series, s.Name = "G" + std::to_string(i), s.D = diameters[i];
      StonesLib->AddSize(s);
      sizeIDs[i] = s.ID;
    }
    const char* pictures[] = {"\\Blue.jpg", "Red\\\\Rose.jpg"};
    const char* names[] = {"Blue", "Ros\xC3\xA9"};
    for (int i = 0; i < 2; ++i) {
      TOneColor c;
      c.ID = StonesLib->ColorsListMaxID() + 1, c.SeriesID = series, c.Name = names[i], c.Color = 0xFF0000 >> (8 * i);
      c.JPGName = pictures[i];
      c.UseToGetColor = i == 0;
      StonesLib->AddColor(c);
      colorIDs[i] = c.ID;
    }
    root.WriteFile("ini/Glimra/img/Blue.jpg", "blue picture");
    root.WriteFile("ini/Glimra/img/Red/Rose.jpg", "rose picture");
    for (int c = 0; c < 2; ++c)
      for (int z = 0; z < 3; ++z) {
        TOneStone s;
        s.ID = StonesLib->StonesListMaxID() + 1, s.ShowInCatalog = (c + z) % 2 == 0, s.SeriesID = series;
        s.ColorsID = colorIDs[c], s.SizesID = sizeIDs[z], s.Price = 0.25 * (1 + 3 * c + z), s.Memo = "memo " + std::to_string(s.ID);
        StonesLib->AddStone(s);
      }
    StonesLib->SortCatalog();
    ASSERT_TRUE(StonesLib->SaveToFile());
  }

  // The catalogue as a fresh load from the resource library and the files finds it.
  static std::unique_ptr<TGlimraLib> Reloaded() {
    auto lib = std::make_unique<TGlimraLib>();
    lib->LoadFromFile();
    lib->SortCatalog();
    return lib;
  }

  int32_t sizeIDs[3] = {};
  int32_t colorIDs[2] = {};
  plat::ScopedFormats formats{{',', "dd.MM.yyyy", "HH:mm:ss"}};
};

}  // namespace catalogue_test
