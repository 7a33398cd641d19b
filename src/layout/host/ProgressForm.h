#pragma once
// The small modal progress form that every tool runs its job in.
//
// Shown modally, the form runs its job once, right after it first appears: it starts Timer1 (10 ms),
// calls RunJob inside a guard that swallows every exception, and repaints. The job moves ProgressBar1
// (0 to 100) and lets events run after each step (SetProgress). A tick of Timer1 closes the form, but
// the form refuses to close while the job runs, so a tick that falls into one of the job's event
// passes only leaves the close to the next one. Nothing needs a person: RunModal returns by itself.
//
// A tool form derives from it, gives its designed caption and size and overrides RunJob:
//
//   class TGM2FFillFm : public TProgressForm {
//    public:
//     TGM2FFillFm() : TProgressForm({"Glimra", 300, 35, true}) { setObjectName("GM2FFillFm"); }
//    protected:
//     void RunJob() override { ... }
//   };
//   RunProgressForm<TGM2FFillFm>();

#include <memory>
#include <string>

#include "MivoForm.h"

class QProgressBar;
class QTimer;

struct TProgressFormDesign {
  std::string caption;
  int clientWidth = 300;
  int clientHeight = 35;  // as designed; the form adds one pixel when it is created
  bool stayOnTop = false;
};

class TProgressForm : public TMivoForm {
  Q_OBJECT

 public:
  explicit TProgressForm(const TProgressFormDesign& design);
  ~TProgressForm() override;

  // Shows the form modally (through the framework's modal seam); returns once the job has run and
  // the timer has closed the form.
  int RunModal() { return ShowModal(); }

  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;

  // Moves ProgressBar1 and lets pending events run.
  void SetProgress(int position);
  // Moves ProgressBar1 only when the position changes, and then lets events run.
  void StepProgress(int position);
  int Progress() const;

  bool JobDone() const { return jobDone_; }

 protected:
  // The form's job; its exceptions are swallowed.
  virtual void RunJob() = 0;
  void showEvent(QShowEvent* event) override;
  bool CloseAllowed() override { return !jobRunning_; }

 private:
  void FormActivate();
  void Timer1Timer();

  bool jobStarted_ = false;
  bool jobRunning_ = false;
  bool jobDone_ = false;
};

// Creates the form without an owner, shows it modally and frees it.
template <class Form, class... A>
void RunProgressForm(A&&... args) {
  auto form = std::make_unique<Form>(std::forward<A>(args)...);
  form->RunModal();
}
