#pragma once
// The module's windows: a form with the behaviour the windows were designed against, and the one
// place through which every window is shown modally.
//
// A modal form ends with a modal result (1 OK, 2 Cancel, 6 Yes, ...). Setting one closes the form
// unless CloseAllowed refuses; the close box and Esc (where the form closes on Esc) ask for the
// result 2 the same way, so a refusing form stays open and its modal loop goes on.
//
// ShowModal is the seam for tests: a hook installed with ScopedModalHook is handed each window once
// it is on screen, inside its modal loop, and may press its buttons, type into it or read it.

#include <QDialog>

#include <functional>

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

class TMivoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMivoForm(QWidget* parent = nullptr);

  // Shows the form modally through the seam and returns its modal result.
  int ShowModal();
  // Ends the modal loop with this result, unless CloseAllowed refuses.
  void SetModalResult(int result);
  // Closing from code: result 2 on a modal form, as the close box.
  void Close() { SetModalResult(mrCancel); }

  // The small title bar without a task-bar button of the suite's tool windows.
  void SetToolWindow();
  void SetStayOnTop();
  // Client size fixed: the single border that cannot be resized.
  void SetFixedClientSize(int width, int height);
  void SetClientHeight(int height) { SetFixedClientSize(width(), height); }
  void SetClientWidth(int width) { SetFixedClientSize(width, height()); }
  // Tahoma at the given pixel height (Qt takes the nearest font when Tahoma is missing).
  void SetDesignedFont(int pixelHeight = 11);
  // Centres the window on the screen it is on.
  void CentreOnScreen();

  void done(int result) override;
  void reject() override { SetModalResult(mrCancel); }

 protected:
  // The form's close handler: false refuses the close and keeps the form open.
  virtual bool CloseAllowed() { return true; }
  // Esc closes the form (the forms with a key handler that closes on Esc).
  void SetEscCloses(bool on) { escCloses_ = on; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool escCloses_ = false;
};

// Shows a window modally and returns its result: the exec result of a dialog, else the window's
// "modalResult" property once it is hidden. Every module window that is shown modally goes through
// here.
int ShowModal(QWidget& window);

using ModalHook = std::function<void(QWidget& window)>;

// While it lives, every window shown by ShowModal is handed to the hook once it is shown and its
// modal loop runs. Hooks nest: the previous hook comes back when this one ends.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(ModalHook hook);
  ~ScopedModalHook();
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

  // The hook that was installed before this one (empty when none), for hooks that pass on windows
  // they do not handle.
  const ModalHook& Previous() const { return previous_; }

 private:
  ModalHook previous_;
};
