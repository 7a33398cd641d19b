#include "ProgressForm.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "Events.h"

namespace {
constexpr int kTimerIntervalMs = 10;
constexpr int kMargin = 10;
constexpr int kBarHeight = 16;
}  // namespace

TProgressForm::TProgressForm(const TProgressFormDesign& design) : QDialog(nullptr) {
  setWindowTitle(QString::fromStdString(design.caption));
  Qt::WindowFlags flags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (design.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  // The tool-window style and one more pixel of client height, as every progress form gets on creation.
  setFixedSize(design.clientWidth, design.clientHeight + 1);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(kMargin, kMargin, design.clientWidth - 2 * kMargin, kBarHeight);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &TProgressForm::Timer1Timer);
}

TProgressForm::~TProgressForm() = default;

int TProgressForm::RunModal() {
  setModal(true);
  return exec();
}

void TProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  // Activation acts only while the form is shown modally, and only the first time.
  if (isModal() && !jobStarted_) QTimer::singleShot(0, this, &TProgressForm::FormActivate);
}

void TProgressForm::FormActivate() {
  if (jobStarted_) return;
  jobStarted_ = true;
  Timer1->start();
  jobRunning_ = true;
  try {
    RunJob();
  } catch (...) {
  }
  jobRunning_ = false;
  jobDone_ = true;
  repaint();
}

void TProgressForm::Timer1Timer() {
  if (jobRunning_ || !jobDone_) return;
  Timer1->stop();
  done(QDialog::Rejected);
}

void TProgressForm::SetProgress(int position) {
  ProgressBar1->setValue(position);
  plat::ProcessMessages();
}

void TProgressForm::StepProgress(int position) {
  if (ProgressBar1->value() == position) return;
  SetProgress(position);
}

int TProgressForm::Progress() const { return ProgressBar1->value(); }
