#pragma once

// A main frame over fresh user folders, a scratch program folder and an empty record history,
// for the tests of record windows and of closing the frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <memory>

#include "astro/records/CRecordBase.h"
#include "astro/archive/CSxArr.h"
#include "ui/app/CMainFrame.h"
#include "ui/views/OpenViews.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/tests/StartupFixture.h"

namespace startuptest {

class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenViewCount(), 0);
    ResetUserFolders();
    CSxArr::Instance().Close();
    program_ = testsupport::MakeScratchFolder("program");
    platform::SetProgramFolder(U16(program_) + u"/");
    CRecordBase::SetGlobal(&history_);
    ReadProgramSettings();
    LoadPrintFlags();
  }
  void TearDown() override {
    if (frame_) {
      frame_->MdiArea()->closeAllSubWindows();
      QApplication::processEvents();
    }
    SetMainFrame(nullptr);
    frame_.reset();
    QApplication::processEvents();
    CRecordBase::SetGlobal(nullptr);
    ResetProgramSettings();
    EXPECT_EQ(OpenViewCount(), 0);
  }

  // A created and shown frame of `width` × `height` pixels whose posted new-record command ran;
  // `printers` null: no printer.
  CMainFrame& MakeFrame(int width = 1000, int height = 800,
                        std::shared_ptr<PrinterProvider> printers = {}) {
    if (!printers) printers = std::make_shared<NoPrinters>();
    frame_ = std::make_unique<CMainFrame>(StartupHooks{}, std::move(printers));
    EXPECT_TRUE(frame_->Create(std::make_shared<FakeFonts>(true, true)));
    SetMainFrame(frame_.get());
    frame_->resize(width, height);
    frame_->show();
    QApplication::processEvents();
    QApplication::processEvents();
    return *frame_;
  }

  fs::path program_;
  CRecordBase history_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace startuptest
