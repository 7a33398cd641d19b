#pragma once
// The catalogue editor's tests: the sample catalogue loaded into StonesLib in a sandboxed install
// root, the message tables filled, the module's dialogs answered, and the editor's own dialog form
// answered by a function of the test.

#include <QApplication>
#include <QGroupBox>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "FormatSettings.h"
#include "GM2LibVars.h"
#include "GM2UserCatAddForm.h"
#include "GM2UserCatForm.h"
#include "TranslateForm.h"

namespace catalogue_test {

// Saves a grab to $MIVO_GRAB_DIR/<name>.png when that variable is set, for looking at.
inline void SaveGrab(QWidget& window, const std::string& name) {
  const char* dir = std::getenv("MIVO_GRAB_DIR");
  if (dir && *dir) window.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

class EditorTest : public CatalogueTest {
 protected:
  void SetUp() override {
    InstallLibrary();
    InitMessageTables();
    InitStonesLib();
  }
  void TearDown() override {
    DoneGM2UserCatForm();
    ReleaseStonesLib();
    ReleaseMessageTables();
  }

  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};

  // Adds a user series with sizes and colours (no stones); returns its ID. Sizes and colours get the
  // next IDs of their kind.
  int32_t AddUserSeries(const std::string& name, int sizes, int colors) {
    const int32_t id = StonesLib->SeriesListMaxID() + 1;
    StonesLib->AddSeries({id, name, kSeriesStar});
    for (int i = 0; i < sizes; ++i) {
      TOneSize s;
      s.ID = StonesLib->SizesListMaxID() + 1;
      s.SeriesID = id;
      s.Name = std::to_string(3 + i) + " mm";
      s.D = 3 + i;
      StonesLib->AddSize(s);
    }
    for (int i = 0; i < colors; ++i) {
      TOneColor c;
      c.ID = StonesLib->ColorsListMaxID() + 1;
      c.SeriesID = id;
      c.Name = "Colour " + std::to_string(i + 1);
      c.Color = 0x10 * (i + 1);
      c.JPGName = "JpgImage_" + std::to_string(i + 1);
      StonesLib->AddColor(c);
    }
    StonesLib->SortCatalog();
    return id;
  }
  // A stone for every size and colour of the series.
  void AddAllStones(int32_t series) {
    for (int32_t c = 0; c < StonesLib->ColorsCount(); ++c)
      for (int32_t z = 0; z < StonesLib->SizesCount(); ++z) {
        if (StonesLib->GetColor(c).SeriesID != series || StonesLib->GetSize(z).SeriesID != series) continue;
        TOneStone s;
        s.ID = StonesLib->StonesListMaxID() + 1;
        s.ShowInCatalog = true;
        s.SeriesID = series;
        s.ColorsID = StonesLib->GetColor(c).ID;
        s.SizesID = StonesLib->GetSize(z).ID;
        StonesLib->AddStone(s);
      }
    StonesLib->SortCatalog();
  }

  // Every dialog form shown is handed to Answer (which sets its fields) and then ended with the
  // result; other windows go on to the module's dialogs.
  struct FormAnswer {
    std::function<void(TGM2UserCatAddFm&)> Answer;
    int Result = mrOk;
  };
  std::vector<FormAnswer> formAnswers;
  std::vector<std::string> formsShown;  // the box shown by each dialog form
  ScopedModalHook* addForms = nullptr;
  ScopedModalHook addFormHook{[this](QWidget& w) {
    auto* fm = qobject_cast<TGM2UserCatAddFm*>(&w);
    if (!fm) {
      if (addForms && addForms->Previous()) addForms->Previous()(w);
      return;
    }
    for (QWidget* box : std::initializer_list<QWidget*>{fm->SeriesGroupBox, fm->SizeGroupBox, fm->ColorGroupBox})
      if (!box->isHidden()) formsShown.push_back(box->objectName().toStdString());
    FormAnswer answer;
    if (!formAnswers.empty()) {
      answer = formAnswers.front();
      formAnswers.erase(formAnswers.begin());
    }
    if (answer.Answer) answer.Answer(*fm);
    fm->SetModalResult(answer.Result);
  }};
  struct HookPointer {
    HookPointer(ScopedModalHook*& p, ScopedModalHook& h) { p = &h; }
  } hookPointer{addForms, addFormHook};

  // The IDs of the catalogue's stones, in list order.
  static std::vector<int32_t> StoneIDs() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) ids.push_back(StonesLib->GetStone(i).ID);
    return ids;
  }
  static std::string Item(int item) { return ProgressCaption(GlimraCaptionsRow, item); }
};

}  // namespace catalogue_test
