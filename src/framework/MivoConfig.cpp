/*
 * Builds and shows the about box, and reads the version numbers it displays. ShowConfigBox creates
 * the box on the stack; its constructor lays out the controls, connects the buttons and ends in
 * FormCreate, which draws the logo and fills in the version. The texts are translated after that
 * and before the modal loop starts, so the translator meets the finished form. The version,
 * library path and help address come from free functions that keep no state and work without the
 * box.
 */
#include "MivoConfig.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

#include "DesignedControls.h"
#include "IniFile.h"
#include "MivoDialogs.h"
#include "ModuleVersion.h"
#include "TranslateForm.h"

TConfFm* ConfFm = nullptr;

namespace {

constexpr int DesignedClientHeight = 472;

// The module's logo: stones along an arc over the module and suite names.
QPixmap Logo() {
  QPixmap logo(400, 150);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 150);
  sky.setColorAt(0, QColor(24, 32, 64));
  sky.setColorAt(1, QColor(70, 40, 110));
  p.fillRect(logo.rect(), sky);
  // The stones follow half a sine wave as t runs from 0 to 1. The first is centred at (40, 40)
  // with radius 5, the middle one (i = 7) at (200, 16) with radius 8 and the last at (360, 40)
  // with radius 5 again.
  for (int i = 0; i < 15; ++i) {
    double t = i / 14.0;
    QPointF centre(40 + 320 * t, 40 - 24 * std::sin(t * 3.14159265358979));
    double r = 5 + 3 * std::sin(t * 3.14159265358979);
    QRadialGradient shine(centre - QPointF(r / 3, r / 3), r);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, QColor(150, 200, 255));
    p.setBrush(shine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, r, r);
  }
  p.setPen(Qt::white);
  QFont big(QStringLiteral("Tahoma"));
  big.setPixelSize(44);
  big.setBold(true);
  p.setFont(big);
  p.drawText(QRect(0, 50, 400, 60), Qt::AlignCenter, QString::fromLatin1(ModuleWord));
  QFont small(QStringLiteral("Tahoma"));
  small.setPixelSize(13);
  p.setFont(small);
  p.drawText(QRect(0, 110, 400, 24), Qt::AlignCenter, QStringLiteral("Mivo sign-making suite"));
  return logo;
}

}  // namespace

TConfFm::TConfFm(QWidget* parent) : TMivoForm(parent) {
  DeclareForm(this, "TConfFm");
  setWindowTitle(QStringLiteral("Mivo"));
  SetDesignedFont();
  SetFixedClientSize(411, DesignedClientHeight);
  SetStayOnTop();
  SetEscCloses(true);

  Image5 = Designed<QLabel>(this, "TImage", "Image5", {6, 7, 400, 150});
  Image5->hide();
  Label1 = Designed<QLabel>(this, "TLabel", "Label1", {6, 161, 399, 73});
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {330, 441, 75, 25}, QStringLiteral("OK"));
  HelpButton = Designed<QPushButton>(this, "TButton", "HelpButton", {10, 441, 75, 25}, QStringLiteral("Help"));
  UpdatesButton =
      Designed<QPushButton>(this, "TButton", "UpdatesButton", {92, 441, 150, 25}, QStringLiteral("Check updates"));

  connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(HelpButton, &QPushButton::clicked, this, &TConfFm::HelpButtonClick);
  FormCreate();
}

void TConfFm::FormCreate() {
  SetToolWindow();
  // One pixel more client height; the buttons are anchored to the bottom and move with it.
  SetClientHeight(height() + 1);
  // height() is 473 by now and the designed height is 472, so each button moves down by 1, from
  // 441 to 442. Run before SetClientHeight, the difference would be 0.
  for (QPushButton* b : {Button1, HelpButton, UpdatesButton}) b->move(b->x(), b->y() + height() - DesignedClientHeight);
  Image5->setPixmap(Logo());
  Image5->show();
  int major, minor, release, build;
  std::string text;
  GetFileVersionText(ModuleLibraryPath(), major, minor, release, build, text);
  Label1->setText(QString::fromStdString("version: " + text));
}

void TConfFm::HelpButtonClick() { DlgShowMessage(HelpSiteAddress()); }

void ShowConfigBox() {
  TConfFm box;
  TranslateFormTexts(&box);
  box.CentreOnScreen();
  // The pointer refers to a local object, so it is set for the modal loop and cleared before the
  // box goes out of scope.
  ConfFm = &box;
  box.ShowModal();
  ConfFm = nullptr;
}

void GetFileVersionText(const std::string& Path, int& Major, int& Minor, int& Release, int& Build,
                        std::string& Text) {
  Major = Minor = Release = Build = -1;
  if (std::optional<plat::PeVersion> v = plat::ReadFileVersion(Path)) {
    Major = v->major;
    Minor = v->minor;
    Release = v->release;
    Build = v->build;
  }
  Text = std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release) + "." +
         std::to_string(Build);
}

std::string ModuleLibraryPath() {
  std::string own = plat::OwnModulePath();
  return own.empty() ? std::string(ModuleLibraryFile) : own;
}

std::string HelpSiteAddress() {
  return plat::IniFile(HelpSettingsFile).ReadString("Help", "Site", DefaultHelpSite);
}
