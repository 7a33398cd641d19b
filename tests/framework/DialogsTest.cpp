/*
 * Runs the message, question and input boxes modally and answers them from a hook. The call under
 * test blocks, so the hook is installed first; it runs inside that call once the window is shown,
 * checks the layout and clicks or closes, and the call then returns the answer. The earlier tests
 * script the dialog through OnDialog, the later ones let DialogResponder answer and record.
 * Captions come from global tables that the fixture reloads before each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "FrameworkTestSupport.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using framework_test::SaveGrab;
using framework_test::TablesTest;

namespace {

// Runs the test's steps on the dialog once it is shown.
ScopedModalHook OnDialog(std::function<void(TDialogFm&)> steps) {
  return ScopedModalHook([steps](QWidget& w) {
    auto* fm = qobject_cast<TDialogFm*>(&w);
    // A failed ASSERT returns from this lambda alone: the steps are skipped and the calling test
    // goes on.
    ASSERT_NE(fm, nullptr);
    steps(*fm);
  });
}

void PressEsc(QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }

using DialogsTest = TablesTest;

TEST_F(DialogsTest, MessageBoxLayoutAndAnswers) {
  struct Case {
    std::function<void(TDialogFm&)> answer;
    bool result;
  } cases[] = {
      {[](TDialogFm& fm) { fm.Button("btnOK")->click(); }, true},
      {[](TDialogFm& fm) { PressEsc(fm); }, false},
      {[](TDialogFm& fm) { fm.close(); }, false},  // the close box
  };
  for (const Case& c : cases) {
    // Set from inside the hook. Without it a box that did not open would pass the layout checks,
    // because none of them would have run.
    bool checked = false;
    auto hook = OnDialog([&](TDialogFm& fm) {
      EXPECT_EQ(DialogFm, &fm);
      EXPECT_EQ(fm.windowTitle(), "Mivo");
      EXPECT_EQ(fm.width(), 300);
      QLabel* label = fm.Label;
      EXPECT_EQ(label->text(), "Select objects!");
      EXPECT_EQ(label->y(), 10);
      EXPECT_LT(label->width(), 260);
      // Centred in the width of 300 with integer halving: a label 101 wide starts at 150 - 50 =
      // 100.
      EXPECT_EQ(label->x(), 150 - label->width() / 2);
      QPushButton* ok = fm.Button("btnOK");
      EXPECT_EQ(ok->text(), "OK");
      // (300 - 75) / 2 is 112.5 and the box uses 113. The label starts at 10, so the button lies
      // 20 below its bottom edge.
      EXPECT_EQ(ok->geometry(), QRect(113, label->height() + 30, 75, 25));
      EXPECT_EQ(fm.height(), ok->y() + 25 + 6);
      EXPECT_TRUE(fm.windowFlags() & Qt::WindowStaysOnTopHint);
      // The window type spans several bits and Tool shares some with Dialog and Popup, so the
      // masked value is compared instead of testing one flag.
      EXPECT_EQ(fm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
      EXPECT_EQ(fm.focusWidget(), ok);
      SaveGrab(fm, "DlgShowMessage");
      checked = true;
      c.answer(fm);
    });
    EXPECT_EQ(DlgShowMessage(Errors[1]), c.result);
    EXPECT_TRUE(checked);
    EXPECT_EQ(DialogFm, nullptr);
  }
}

TEST_F(DialogsTest, LongMessagesWrapAndTheDialogGrows) {
  // The first block measures the one-line height that both longer messages are compared with, so
  // it has to run first. The braces end one hook before the next is installed.
  int oneLine = 0, wrapped = 0;
  {
    auto hook = OnDialog([&](TDialogFm& fm) {
      oneLine = fm.height();
      fm.Button("btnOK")->click();
    });
    DlgShowMessage("Short");
  }
  {
    auto hook = OnDialog([&](TDialogFm& fm) {
      wrapped = fm.height();
      // 260 is the box width of 300 less 20 on both sides; a longer text wraps instead of widening
      // the label.
      EXPECT_LE(fm.Label->width(), 260);
      EXPECT_GE(fm.Label->x(), 20);
      EXPECT_EQ(fm.Button("btnOK")->y(), fm.Label->height() + 30);
      SaveGrab(fm, "DlgShowMessageWrapped");
      fm.Button("btnOK")->click();
    });
    DlgShowMessage(ProgressCaptions[32][14]);
  }
  EXPECT_GT(wrapped, oneLine + 10);
  {
    // The notices of a closing main window, each with its path on a line of its own.
    int notice = 0;
    auto hook = OnDialog([&](TDialogFm& fm) {
      notice = fm.height();
      EXPECT_EQ(fm.Button("btnOK")->y(), fm.Label->height() + 30);
      SaveGrab(fm, "DlgShowMessageNotices");
      fm.Button("btnOK")->click();
    });
    DlgShowMessage(ProgressCaptions[32][40] + "\nc:\\Mivo\\ini\\Glimra\\Conf.ini\n" + ProgressCaptions[32][39] +
                   "\nc:\\Mivo\\ini\\Glimra\\Favorite.cat");
    EXPECT_GT(notice, oneLine + 10);
  }
}

TEST_F(DialogsTest, QuestionReturnsSixForYesAndTwoForNoOrClose) {
  struct Case {
    std::function<void(TDialogFm&)> answer;
    int result;
  } cases[] = {
      {[](TDialogFm& fm) { fm.Button("btnOK")->click(); }, 6},
      {[](TDialogFm& fm) { fm.Button("btnNo")->click(); }, 2},
      {[](TDialogFm& fm) { PressEsc(fm); }, 2},
      {[](TDialogFm& fm) { fm.close(); }, 2},
  };
  for (const Case& c : cases) {
    auto hook = OnDialog([&](TDialogFm& fm) {
      EXPECT_EQ(fm.windowTitle(), "Remove");
      QPushButton* yes = fm.Button("btnOK");
      QPushButton* no = fm.Button("btnNo");
      EXPECT_EQ(yes->text(), "Yes");
      EXPECT_EQ(no->text(), "No");
      int top = fm.Label->height() + 30;
      // Two buttons of 75 with 6 between them take 156: (300 - 156) / 2 = 72 for Yes, then 72 + 75
      // + 6 = 153 for No.
      EXPECT_EQ(yes->geometry(), QRect(72, top, 75, 25));
      EXPECT_EQ(no->geometry(), QRect(153, top, 75, 25));
      EXPECT_EQ(fm.height(), top + 25 + 6);
      EXPECT_EQ(fm.focusWidget(), yes);
      SaveGrab(fm, "DlgMessageYesNo");
      c.answer(fm);
    });
    EXPECT_EQ(DlgMessage("Remove folder?", "Remove", 2, -1), c.result);
  }
}

TEST_F(DialogsTest, QuestionWithOneButtonIsAnOkBox) {
  auto hook = OnDialog([](TDialogFm& fm) {
    EXPECT_EQ(fm.Button("btnNo"), nullptr);
    EXPECT_EQ(fm.Button("btnOK")->text(), "OK");
    EXPECT_EQ(fm.Button("btnOK")->x(), 113);
    fm.Button("btnOK")->click();
  });
  // With one button the accepting result is 1, not the 6 that Yes gives, and zero seconds start no
  // countdown.
  EXPECT_EQ(DlgMessage("Done", "Mivo", 1, 0), 1);
}

// The countdown holds the dialog: Esc, the close box and the button itself are refused until it ends.
TEST_F(DialogsTest, CountdownRefusesEveryCloseUntilItEnds) {
  // A countdown of n seconds opens with n + 1 and needs n + 1 ticks to end: 3 seconds show 4, 3,
  // 2, 1, OK. The first button ends on OK even when there are two.
  struct Case {
    int buttons, seconds;
    std::vector<QString> captions;  // the first button's caption at opening and after each tick
  } cases[] = {
      {1, 1, {"2", "1", "OK"}},
      {2, 3, {"4", "3", "2", "1", "OK"}},
  };
  for (const Case& c : cases) {
    auto hook = OnDialog([&](TDialogFm& fm) {
      QPushButton* first = fm.Button("btnOK");
      fm.Timer->stop();  // the test ticks by hand
      EXPECT_EQ(fm.Timer->interval(), 1000);
      for (size_t i = 0; i < c.captions.size(); ++i) {
        EXPECT_EQ(first->text(), c.captions[i]) << "tick " << i;
        bool last = i + 1 == c.captions.size();
        EXPECT_EQ(fm.CanCloseForm, last);
        if (last) break;
        PressEsc(fm);
        fm.close();
        first->click();
        if (QPushButton* no = fm.Button("btnNo")) no->click();
        EXPECT_TRUE(fm.isVisible()) << "tick " << i;
        fm.DlgCountdownTimer();
      }
      fm.DlgCountdownTimer();  // later ticks change nothing
      EXPECT_EQ(first->text(), "OK");
      PressEsc(fm);
    });
    // The 2 comes from the Esc after the countdown, not from the refused clicks before it.
    EXPECT_EQ(DlgMessage("Wait", "Mivo", c.buttons, c.seconds), 2);
  }
}

TEST_F(DialogsTest, CountdownRunsOnItsTimer) {
  QStringList seen;
  auto hook = OnDialog([&](TDialogFm& fm) {
    QPushButton* ok = fm.Button("btnOK");
    seen << ok->text();
    ok->click();  // refused: the countdown runs
    // The hook returns with the dialog still open, and the modal loop then delivers both timers. A
    // poll of 50 ms is short enough to see each caption of the 1000 ms ticks; as the dialog's
    // child, the poll timer ends with it.
    auto* poll = new QTimer(&fm);
    QObject::connect(poll, &QTimer::timeout, &fm, [&fm, ok, &seen] {
      // Recorded before the click, so that the final OK caption is in the list when the dialog
      // closes.
      if (seen.back() != ok->text()) seen << ok->text();
      if (fm.CanCloseForm) ok->click();
    });
    poll->start(50);
  });
  EXPECT_EQ(DlgMessage("Wait", "Mivo", 1, 1), 1);
  EXPECT_EQ(seen, QStringList({"2", "1", "OK"}));
}

TEST_F(DialogsTest, InputBoxLayoutAndValue) {
  struct Case {
    std::function<void(TDialogFm&)> answer;
    // The caller's string is overwritten in each case: OK stores the field's text, Esc an empty
    // string even after typing. An empty result therefore does not tell a cancel from an emptied
    // field.
    std::string value;
  } cases[] = {
      {[](TDialogFm& fm) { fm.Button("btnOK")->click(); }, "10"},
      {[](TDialogFm& fm) {
         fm.Edit->clear();
         QTest::keyClicks(fm.Edit, "25.5");
         fm.Button("btnOK")->click();
       },
       "25.5"},
      {[](TDialogFm& fm) {
         fm.Edit->clear();
         fm.Button("btnOK")->click();
       },
       ""},
      {[](TDialogFm& fm) {
         QTest::keyClicks(fm.Edit, "5");
         PressEsc(fm);
       },
       ""},
  };
  for (const Case& c : cases) {
    auto hook = OnDialog([&](TDialogFm& fm) {
      EXPECT_EQ(fm.windowTitle(), "Distance");
      EXPECT_EQ(fm.Label->text(), "Enter distance");
      EXPECT_EQ(fm.Label->pos(), QPoint(20, 10));
      EXPECT_EQ(fm.Edit->geometry(), QRect(20, 30, 260, 21));
      EXPECT_EQ(fm.Edit->text(), "10");
      QPushButton* ok = fm.Button("btnOK");
      // The field ends at 30 + 21 = 51, the button follows 10 lower at 61, and 61 + 25 + 10 gives
      // the height of 96.
      EXPECT_EQ(ok->geometry(), QRect(113, 61, 75, 25));
      EXPECT_EQ(fm.size(), QSize(300, 96));
      EXPECT_EQ(fm.focusWidget(), ok);
      SaveGrab(fm, "DlgInputBox");
      c.answer(fm);
    });
    std::string value = "unchanged";
    DlgInputBox("Distance", ProgressCaptions[32][25], "10", value);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(DialogsTest, ButtonCaptionsComeFromTheTable) {
  // The tables are global and nothing here restores them; the next test of this fixture reloads
  // them in SetUp.
  ButtonCapAItions[0] = "Ja";
  ButtonCapAItions[1] = "Nein";
  DialogResponder responder;
  responder.Answer(6);
  EXPECT_EQ(DlgMessage("?", "Frage", 2, -1), 6);
  EXPECT_EQ(responder.Dialogs().at(0).Buttons, "Ja|Nein");
}

TEST_F(DialogsTest, ResponderRecordsAndAnswersEveryDialog) {
  // A queued answer serves one dialog. With none queued, a message box counts as accepted, a
  // question gives 2 and an input box gives an empty string.
  DialogResponder responder;
  EXPECT_TRUE(DlgShowMessage("first"));
  responder.Answer(6);
  EXPECT_EQ(DlgMessage("sure?", "Ask", 2, -1), 6);
  EXPECT_EQ(DlgMessage("sure?", "Ask", 2, -1), 2) << "an unqueued question gets No";
  EXPECT_EQ(DlgMessage("held", "Ask", 1, 2), 2) << "a countdown is run to its end";
  responder.AnswerInput("Folder A");
  std::string value;
  DlgInputBox("Name", "Folder name", "x", value);
  EXPECT_EQ(value, "Folder A");
  DlgInputBox("Name", "Folder name", "x", value);
  EXPECT_EQ(value, "") << "an unqueued input box is cancelled";
  responder.Answer(2);
  EXPECT_FALSE(DlgShowMessage("second"));

  // Messages holds the DlgShowMessage texts alone, Dialogs all seven boxes in the order shown:
  // index 1 is the first question, index 4 the first input box.
  EXPECT_EQ(responder.Messages(), (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(responder.Dialogs().size(), 7u);
  EXPECT_EQ(responder.Dialogs()[1].Caption, "Ask");
  EXPECT_EQ(responder.Dialogs()[1].Buttons, "Yes|No");
  EXPECT_EQ(responder.Dialogs()[4].Text, "Folder name");
}

TEST_F(DialogsTest, ResponderPassesOtherWindowsToTheHookBefore) {
  int others = 0;
  // Has to exist before the responder, which hands on windows that are not its dialogs. The
  // unchecked cast relies on that, and the final count of 1 shows that the message box did not get
  // here.
  ScopedModalHook outer([&](QWidget& w) {
    ++others;
    static_cast<TMivoForm&>(w).SetModalResult(mrOk);
  });
  DialogResponder responder;
  TMivoForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(DlgShowMessage("x"));
  EXPECT_EQ(others, 1);
}

TEST(ModalSeam, PlainWidgetsEndWithTheirModalResultProperty) {
  QWidget window;
  ScopedModalHook hook([](QWidget& w) {
    // Set before hiding, because hiding ends the modal call and this property is what it returns.
    w.setProperty("modalResult", mrYes);
    w.hide();
  });
  EXPECT_EQ(ShowModal(window), mrYes);
}

TEST(ModalSeam, FormsWithoutEscHandlingIgnoreEsc) {
  TMivoForm form;
  ScopedModalHook hook([](QWidget& w) {
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    static_cast<TMivoForm&>(w).Close();
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

}  // namespace
