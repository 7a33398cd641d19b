/*
 * Builds the message, question and input boxes on one form class, and answers them by program for
 * tests. Each dialog function creates a form on the stack, sizes it around its label, adds buttons
 * that carry a modal result, and passes it to Run, which returns that result when the modal loop
 * ends. A countdown holds a question open through CanCloseForm, which the form's close check
 * reads. DialogResponder hooks into the same modal loop, records what is shown and presses the
 * real buttons, so its answers take the user's path.
 */
#include "MivoDialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <climits>

#include "DesignedControls.h"
#include "TranslateForm.h"

TDialogFm* DialogFm = nullptr;

namespace {

// Layout of the three dialogs, in client pixels.
constexpr int ClientWidth = 300;
constexpr int LabelLeft = 20;
constexpr int LabelTop = 10;
constexpr int LabelWidth = 260;
constexpr int LabelCentre = 150;
constexpr int EditTop = 30;
constexpr int EditHeight = 21;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int CountdownMs = 1000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Line breaks as the message was written (CR LF, CR or LF) become the label's.
QString LabelText(const std::string& text) {
  QString t = Q(text);
  // The pair goes first: replacing the lone CR before it would turn "a\r\nb" into "a\n\nb", with
  // an extra blank line.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// An auto-sized label: its size follows its text; a wrapped label breaks its lines within the
// designed width and takes the width of its widest line. An empty text measures as one blank, so the
// label keeps the height of one line.
QLabel* MakeLabel(TDialogFm& fm, const std::string& text, bool wrap) {
  auto* label = new QLabel(&fm);
  QString t = LabelText(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setAlignment(wrap ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
  label->setText(t);
  QFontMetrics metrics(label->font());
  QString measured = t.isEmpty() ? QStringLiteral(" ") : t;
  // The rectangle limits the width to 260 and leaves the height practically open, so long messages
  // are measured in full. Half of INT_MAX leaves room for the layout's own additions.
  QSize size = wrap ? metrics
                          .boundingRect(QRect(0, 0, LabelWidth, INT_MAX / 2),
                                        Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignHCenter, measured)
                          .size()
                    : metrics.size(Qt::TextExpandTabs, measured);
  label->setGeometry(LabelLeft, LabelTop, size.width(), size.height());
  return label;
}

// The message and the question centre their label on the dialog.
void CentreLabel(QLabel* label) { label->move(LabelCentre - label->width() / 2, LabelTop); }

QPushButton* MakeButton(TDialogFm& fm, const char* name, const std::string& caption, int left, int top,
                        int result) {
  auto* button = new QPushButton(Q(caption), &fm);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, top, ButtonWidth, ButtonHeight);
  button->setAutoDefault(true);
  // The form is captured by reference; that holds because the button is its child and the
  // connection ends with it.
  QObject::connect(button, &QPushButton::clicked, &fm, [&fm, result] { fm.SetModalResult(result); });
  return button;
}

// The dialog being shown is DialogFm while its function runs.
class CurrentDialog {
 public:
  // The former pointer is kept so that a dialog opened while another is running gives DialogFm
  // back to the outer one.
  explicit CurrentDialog(TDialogFm& fm) : previous_(DialogFm) { DialogFm = &fm; }
  ~CurrentDialog() { DialogFm = previous_; }

 private:
  TDialogFm* previous_;
};

// The first button holds the focus when the dialog opens, so Enter presses it.
int Run(TDialogFm& fm, QPushButton* first) {
  first->setFocus();
  fm.CentreOnScreen();
  CurrentDialog current(fm);
  return fm.ShowModal();
}

}  // namespace

TDialogFm::TDialogFm(QWidget* parent) : TMivoForm(parent) {
  DeclareForm(this, "TDialogFm");
  setWindowTitle(QStringLiteral("Mivo"));
  SetDesignedFont();
  // A starting size; the dialog functions replace both the width and the height once the label has
  // been measured.
  SetFixedClientSize(301, 218);
  SetToolWindow();
  SetStayOnTop();
  SetEscCloses(true);
}

QPushButton* TDialogFm::Button(const char* name) const {
  return findChild<QPushButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TDialogFm::DlgCountdownTimer() {
  // With Seconds = 3, DlgMessage sets TimeLeft to 4 and ticks at once, so the button opens showing
  // 4. The next ticks show 3, 2 and 1, and the one that brings TimeLeft to -1 unlocks the form,
  // four seconds after opening.
  --TimeLeft;
  QPushButton* first = Button("btnOK");
  if (TimeLeft >= 0 && first) first->setText(QString::number(TimeLeft + 1));
  if (TimeLeft < 0) {
    if (first) first->setText(Q(ButtonCapAItions[2]));
    CanCloseForm = true;
  }
}

bool DlgShowMessage(const std::string& Text) {
  TDialogFm fm;
  fm.DialogKind = TDialogFm::Kind::Message;
  fm.SetClientWidth(ClientWidth);
  fm.Label = MakeLabel(fm, Text, true);
  CentreLabel(fm.Label);
  // The label starts at 10, so this leaves 20 pixels below it. A label 13 high puts the button at
  // 43 and makes the client height 43 + 25 + 6 = 74.
  int top = fm.Label->height() + 30;
  QPushButton* ok = MakeButton(fm, "btnOK", ButtonCapAItions[2], 113, top, mrOk);
  fm.SetClientHeight(top + ButtonHeight + 6);
  return Run(fm, ok) == mrOk;
}

void DlgShowCaption(int Item, const std::string& Detail) {
  // Nothing is put between the two parts, so any space or separator must already be in one of
  // them.
  DlgShowMessage(ProgressCaption(GlimraCaptionsRow, Item) + Detail);
}

void DlgInputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                 std::string& Value) {
  TDialogFm fm;
  fm.DialogKind = TDialogFm::Kind::Input;
  fm.setWindowTitle(Q(Caption));
  fm.SetClientWidth(ClientWidth);
  fm.Label = MakeLabel(fm, Prompt, false);
  fm.Edit = new QLineEdit(Q(Default), &fm);
  fm.Edit->setGeometry(LabelLeft, EditTop, LabelWidth, EditHeight);
  int top = EditTop + EditHeight + 10;
  QPushButton* ok = MakeButton(fm, "btnOK", ButtonCapAItions[2], 113, top, mrOk);
  fm.SetClientHeight(top + ButtonHeight + 10);
  int result = Run(fm, ok);
  // Default was copied into the edit before this write, so a caller may pass the same string as
  // Default and Value.
  Value = result == mrOk ? fm.Edit->text().toStdString() : std::string();
}

int DlgMessage(const std::string& Text, const std::string& Caption, int Buttons, int Seconds) {
  TDialogFm fm;
  fm.DialogKind = TDialogFm::Kind::Question;
  fm.setWindowTitle(Q(Caption));
  fm.SetClientWidth(ClientWidth);
  fm.Label = MakeLabel(fm, Text, true);
  CentreLabel(fm.Label);
  int top = fm.Label->height() + 30;
  QPushButton* first;
  if (Buttons <= 1) {
    first = MakeButton(fm, "btnOK", ButtonCapAItions[2], 113, top, mrOk);
  } else {
    // The pair is centred: 72 + 75 = 147, a gap of 6, then 153 + 75 = 228, which leaves 72 of the
    // 300 pixels.
    first = MakeButton(fm, "btnOK", ButtonCapAItions[0], 72, top, mrYes);
    MakeButton(fm, "btnNo", ButtonCapAItions[1], 153, top, mrCancel);
  }
  fm.SetClientHeight(top + ButtonHeight + 6);
  if (Seconds > 0) {
    // Clicks made while this is false are refused in done() and not remembered; the user has to
    // press again after the countdown.
    fm.CanCloseForm = false;
    fm.Timer = new QTimer(&fm);
    fm.Timer->setInterval(CountdownMs);
    QObject::connect(fm.Timer, &QTimer::timeout, &fm, &TDialogFm::DlgCountdownTimer);
    fm.Timer->start();
    fm.TimeLeft = Seconds + 1;
    fm.DlgCountdownTimer();
  }
  return Run(fm, first);
}

// hook_ is the last member, so it is installed after the queues exist and removed before they are
// destroyed. Respond can therefore not run on a half-built object.
DialogResponder::DialogResponder() : hook_([this](QWidget& window) { Respond(window); }) {}

// Nothing is typed for this answer, so OK on an input box returns its default text.
void DialogResponder::Answer(int result) { queue_.push_back({result, false, {}}); }

void DialogResponder::AnswerInput(const std::string& Text) { queue_.push_back({mrOk, true, Text}); }

void DialogResponder::AnswerFile(const std::string& Path) { fileQueue_.push_back(Path); }

void DialogResponder::Respond(QWidget& window) {
  if (auto* files = qobject_cast<QFileDialog*>(&window)) {
    files_.push_back({files->windowTitle().toStdString(), files->nameFilters().join(";;").toStdString(),
                      files->directory().absolutePath().toStdString(),
                      files->acceptMode() == QFileDialog::AcceptSave});
    std::string path;
    if (!fileQueue_.empty()) {
      path = fileQueue_.front();
      fileQueue_.erase(fileQueue_.begin());
    }
    if (path.empty()) {
      files->reject();
      return;
    }
    files->selectFile(Q(path));
    // selectFile leaves a name field that has the focus alone; the answer is typed there as well.
    if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(Q(path));
    // done() rather than accept(): no overwrite question or missing-file box of the toolkit's own.
    static_cast<QDialog*>(files)->done(QDialog::Accepted);
    return;
  }
  auto* fm = qobject_cast<TDialogFm*>(&window);
  if (!fm) {
    if (hook_.Previous()) hook_.Previous()(window);
    return;
  }
  Shown shown;
  shown.Caption = fm->windowTitle().toStdString();
  shown.Text = fm->Label ? fm->Label->text().toStdString() : std::string();
  for (const char* name : {"btnOK", "btnNo"})
    if (QPushButton* b = fm->Button(name)) {
      if (!shown.Buttons.empty()) shown.Buttons += "|";
      shown.Buttons += b->text().toStdString();
    }
  // Recorded before the countdown is run down, so a held question is listed with the number on its
  // first button instead of a caption.
  shown_.push_back(shown);
  if (fm->DialogKind == TDialogFm::Kind::Message) messages_.push_back(shown.Text);

  while (!fm->CanCloseForm) fm->DlgCountdownTimer();

  Reply reply{mrCancel, false, {}};
  if (!queue_.empty()) {
    reply = queue_.front();
    queue_.erase(queue_.begin());
  } else if (fm->DialogKind == TDialogFm::Kind::Message) {
    reply.result = mrOk;
  }
  if (reply.typed && fm->Edit) fm->Edit->setText(Q(reply.text));
  QPushButton* no = fm->Button("btnNo");
  // Either positive result presses the first button, and that button's own result counts:
  // Answer(1) on a yes/no question makes DlgMessage return 6. A result with no matching button
  // closes the form, which gives 2.
  if (reply.result == mrOk || reply.result == mrYes) fm->Button("btnOK")->click();
  else if (reply.result == mrCancel && no) no->click();
  else fm->Close();
}
