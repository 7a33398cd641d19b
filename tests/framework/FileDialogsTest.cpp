/*
 * Checks the file dialogs and the screen pixel reader without a real desktop. Open and save calls
 * take their answers from a DialogResponder queue in the order they were queued, and the responder
 * keeps a record of the request after its filter and folder were converted. The pixel reader is a
 * global function that a test swaps and has to put back.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <fstream>

#include "FrameworkTestSupport.h"
#include "MivoDialogs.h"
#include "MivoFileDialogs.h"
#include "Paths.h"
#include "ScreenPixel.h"

using framework_test::TablesTest;

namespace {

using FileDialogsTest = TablesTest;

TEST_F(FileDialogsTest, DesignedFiltersBecomeTheToolkitsFilters) {
  EXPECT_EQ(QtFileFilter("CSV|*.csv"), "CSV (*.csv)");
  EXPECT_EQ(QtFileFilter("Glimra catalog|*.gmc"), "Glimra catalog (*.gmc)");
  // Name and pattern alternate between the bars. Semicolons inside a pattern become spaces, and
  // pairs are joined by two semicolons.
  EXPECT_EQ(QtFileFilter("JPEG|*.jpg;*.jpeg|All|*.*"), "JPEG (*.jpg *.jpeg);;All (*.*)");
  EXPECT_EQ(QtFileFilter(""), "");
}

TEST_F(FileDialogsTest, TheResponderAnswersOpenAndSaveAndRecordsWhatWasAsked) {
  const std::string folder = plat::MapPath("c:\\Mivo");
  ASSERT_TRUE(plat::CreateFolderChain("c:\\Mivo\\ini"));
  const std::string existing = folder + "/prices.csv";
  std::ofstream(existing) << "x";

  DialogResponder responder;
  responder.AnswerFile(existing);
  responder.AnswerFile(folder + "/new.gmc");  // need not exist for a save
  responder.AnswerFile("");                   // cancel

  EXPECT_EQ(DlgOpenFile({"Open", "CSV|*.csv", "c:\\Mivo", ""}), existing);
  EXPECT_EQ(DlgSaveFile({"Save", "Glimra catalog|*.gmc", "c:\\Mivo", "x.gmc"}), folder + "/new.gmc");
  EXPECT_EQ(DlgOpenFile({"Open", "CSV|*.csv", "c:\\Mivo", ""}), std::nullopt);
  EXPECT_EQ(DlgSaveFile({"Save", "", "", ""}), std::nullopt);  // an empty queue cancels

  ASSERT_EQ(responder.FileDialogs().size(), 4u);
  EXPECT_FALSE(responder.FileDialogs()[0].Save);
  EXPECT_TRUE(responder.FileDialogs()[1].Save);
  EXPECT_EQ(responder.FileDialogs()[0].Filter, "CSV (*.csv)");
  // The record holds the mapped folder, not the c:\Mivo that was passed in.
  EXPECT_EQ(responder.FileDialogs()[1].Folder, folder);
}

TEST_F(FileDialogsTest, TheScreenCannotBeReadOffscreenAndTestsReplaceTheReader) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_EQ(ReadScreenPixel({5, 5}), std::nullopt);
  // Builds the colour from the coordinates, so {10, 20} must give red 10 and green 20; a reader
  // that got another point would show.
  TScreenPixelReader previous = SetScreenPixelReader([](QPoint at) -> std::optional<QRgb> {
    return qRgb(at.x(), at.y(), 7);
  });
  EXPECT_EQ(ReadScreenPixel({10, 20}), qRgb(10, 20, 7));
  SetScreenPixelReader(previous);
  EXPECT_EQ(ReadScreenPixel({5, 5}), std::nullopt);
}

}  // namespace
