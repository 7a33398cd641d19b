/*
 * Builds the form and steers its single job with three flags. The first modal show queues
 * FormActivate on the event loop, which runs the job between setting and clearing jobRunning_ and
 * then sets jobDone_, so that a later Timer1 tick closes the form.
 */
#include "ProgressForm.h"

#include <QProgressBar>
#include <QTimer>

#include "Events.h"

namespace {
constexpr int kTimerIntervalMs = 10;
constexpr int kMargin = 10;
constexpr int kBarHeight = 16;
}  // namespace

TProgressForm::TProgressForm(const TProgressFormDesign& design) : TMivoForm(nullptr) {
  setWindowTitle(QString::fromStdString(design.caption));
  // Created as a tool window, one pixel taller than designed.
  SetToolWindow();
  if (design.stayOnTop) SetStayOnTop();
  SetFixedClientSize(design.clientWidth, design.clientHeight + 1);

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

void TProgressForm::showEvent(QShowEvent* event) {
  TMivoForm::showEvent(event);
  CentreOnScreen();
  // Activation acts only while the form is shown modally, and runs the job only the first time.
  if (isModal() && !jobStarted_) QTimer::singleShot(0, this, &TProgressForm::FormActivate);
}

void TProgressForm::FormActivate() {
  if (jobStarted_) return;
  // Set before RunJob, because an event pass inside the job could deliver another queued
  // activation, which must return above.
  jobStarted_ = true;
  Timer1->start();
  jobRunning_ = true;
  try {
    RunJob();
  } catch (...) {
  }
  // Reached after an exception too, so a failed job also lets the form close.
  jobRunning_ = false;
  jobDone_ = true;
  repaint();
}

void TProgressForm::Timer1Timer() {
  if (!jobDone_) return;
  Timer1->stop();
  Close();
}

void TProgressForm::SetProgress(int position) {
  ProgressBar1->setValue(position);
  plat::ProcessMessages();
}

void TProgressForm::StepProgress(int position) {
  // The bar starts at 0, so a first step to 0 returns here without an event pass.
  if (ProgressBar1->value() == position) return;
  SetProgress(position);
}

int TProgressForm::Progress() const { return ProgressBar1->value(); }
