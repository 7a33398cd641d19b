#pragma once
// The module's three standard dialogs: the message box, the yes/no question (optionally held open by
// a countdown) and the one-line input box. They are built in code on TDialogFm, take their button
// captions from ButtonCapAItions and are not translated.

#include <string>
#include <vector>

#include "MivoForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TDialogFm : public TMivoForm {
  Q_OBJECT
 public:
  explicit TDialogFm(QWidget* parent = nullptr);

  enum class Kind { Message, Question, Input };
  Kind DialogKind = Kind::Message;  // which of the three functions built it

  bool CanCloseForm = true;  // while false the form refuses to close
  int TimeLeft = 0;          // countdown of DlgMessage

  // One tick of the countdown; public so that tests can run the countdown without waiting.
  void DlgCountdownTimer();

  // Parts built by the dialog functions (null where a dialog has none).
  QLabel* Label = nullptr;
  QLineEdit* Edit = nullptr;
  QTimer* Timer = nullptr;
  QPushButton* Button(const char* name) const;  // "btnOK" (the first button), "btnNo"

 protected:
  bool CloseAllowed() override { return CanCloseForm; }
};

// The dialog being shown, or null.
extern TDialogFm* DialogFm;

// Shows Text with an OK button; true when OK was pressed, false when closed with Esc or the close box.
bool DlgShowMessage(const std::string& Text);
// The same with item Item of this module's row of the message tables, read as it is shown, and Detail
// (a path, a count) after it.
void DlgShowCaption(int Item, const std::string& Detail = {});

// Asks for one line of text. Value is the edited text when OK was pressed and empty otherwise.
void DlgInputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                 std::string& Value);

// Text under the title Caption with OK (Buttons <= 1) or Yes and No (Buttons > 1). Returns 1 for OK,
// 6 for Yes, 2 for No and for Esc or the close box. With Seconds > 0 the dialog cannot be closed
// until a countdown of Seconds + 1 seconds has run out (callers that want none pass -1).
int DlgMessage(const std::string& Text, const std::string& Caption, int Buttons, int Seconds);

// For tests: answers the dialogs above without a person. While it lives, every TDialogFm shown is
// recorded and answered from the queue; with the queue empty a message box gets OK, a question No
// (2) and an input box Cancel. A running countdown is ticked to its end first. Other modal windows
// go on to the hook that was installed before; file dialogs are answered from their own queue.
class DialogResponder {
 public:
  struct Shown {
    std::string Caption;
    std::string Text;     // the label: message, question or prompt
    std::string Buttons;  // button captions joined by "|"
  };

  DialogResponder();

  // Queues the answer to the next dialog: 1 (OK), 6 (Yes), or 2 (No; Esc where there is no No).
  void Answer(int result);
  // Queues OK on the next input box after typing Text into its edit.
  void AnswerInput(const std::string& Text);
  // Queues the answer to the next file dialog (MivoFileDialogs): the file chosen, as a native path,
  // or empty to cancel. With the queue empty a file dialog is cancelled.
  void AnswerFile(const std::string& Path);

  struct FileShown {
    std::string Title;
    std::string Filter;  // the toolkit's filter list
    std::string Folder;  // native
    bool Save = false;
  };
  const std::vector<FileShown>& FileDialogs() const { return files_; }

  const std::vector<Shown>& Dialogs() const { return shown_; }
  // The texts of the message boxes (DlgShowMessage) in the order they were shown.
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  struct Reply {
    int result;
    bool typed;
    std::string text;
  };
  void Respond(QWidget& window);

  std::vector<Shown> shown_;
  std::vector<std::string> messages_;
  std::vector<Reply> queue_;
  std::vector<FileShown> files_;
  std::vector<std::string> fileQueue_;
  ScopedModalHook hook_;
};
