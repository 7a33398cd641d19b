/*
 * Gives the module's forms their window style, closing rules and modal loop. Buttons, Esc and the
 * close box all end in TMivoForm::done, where CloseAllowed can refuse. The free ShowModal runs a
 * dialog's own loop, or a local loop for a plain widget until it is hidden or destroyed. The
 * installed hook is one shared value, read at each ShowModal call, so windows opened from inside a
 * hook are handed over too.
 */
#include "MivoForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

ModalHook& CurrentHook() {
  static ModalHook hook;
  return hook;
}

// Hands the window to the hook once it is shown: the call is queued, so it runs inside the modal loop.
class ShownWatcher : public QObject {
 public:
  ShownWatcher(QWidget& window, ModalHook hook) : window_(&window), hook_(std::move(hook)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !fired_) {
      fired_ = true;
      QPointer<QWidget> w = window_;
      ModalHook hook = hook_;
      // The window is the timer's context, so the call is dropped if the window dies first. The
      // hook is copied because the watcher may be gone by then.
      QTimer::singleShot(0, window_, [w, hook] {
        if (w && w->isVisible()) hook(*w);
      });
    }
    return false;
  }

 private:
  QWidget* window_;
  ModalHook hook_;
  bool fired_ = false;
};

// Ends the local loop of a plain widget shown modally when it is hidden or destroyed.
class HiddenWatcher : public QObject {
 public:
  HiddenWatcher(QWidget& window, QEventLoop& loop) : loop_(loop) {
    window.installEventFilter(this);
    connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

TMivoForm::TMivoForm(QWidget* parent) : QDialog(parent) {
  // Single border with the system menu only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

int TMivoForm::ShowModal() { return ::ShowModal(*this); }

void TMivoForm::SetModalResult(int result) {
  if (result == mrNone) return;
  done(result);
}

void TMivoForm::done(int result) {
  if (!CloseAllowed()) return;
  QDialog::done(result);
}

void TMivoForm::SetToolWindow() {
  // Clears the type bits alone, so hints such as stay-on-top survive. Changing the flags hides a
  // visible window, so this belongs before showing.
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
}

void TMivoForm::SetStayOnTop() { setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint); }

void TMivoForm::SetFixedClientSize(int width, int height) { setFixedSize(width, height); }

void TMivoForm::SetDesignedFont(int pixelHeight) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(pixelHeight);
  setFont(f);
}

void TMivoForm::CentreOnScreen() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect area = s->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TMivoForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog would close on Esc by itself, so a form that must not do so keeps the key from
    // reaching it.
    if (escCloses_) Close();
    else event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

int ShowModal(QWidget& window) {
  std::unique_ptr<ShownWatcher> watcher;
  if (CurrentHook()) watcher = std::make_unique<ShownWatcher>(window, CurrentHook());
  if (auto* dialog = qobject_cast<QDialog*>(&window)) return dialog->exec();

  QPointer<QWidget> guard = &window;
  QEventLoop loop;
  HiddenWatcher hidden(window, loop);
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  // A window hidden again during show() has already called quit(), which has no effect on a loop
  // not yet running; exec() would then wait forever.
  if (window.isVisible()) loop.exec(QEventLoop::DialogExec);
  return guard ? guard->property("modalResult").toInt() : mrNone;
}

// Hooks must end in the reverse order of their creation, since each puts back the one it found.
ScopedModalHook::ScopedModalHook(ModalHook hook) : previous_(std::move(CurrentHook())) {
  CurrentHook() = std::move(hook);
}

ScopedModalHook::~ScopedModalHook() { CurrentHook() = std::move(previous_); }
