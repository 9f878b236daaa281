// File dialogs through the modal service: filters translated for Qt, the
// default titles and kinds, and Cancel told apart from OK.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WinFixture.h"
#include "platform/win/FileDialog.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalFaults.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace {

// Pairs come as label, bar, pattern, bar, with one more bar at the end. The patterns are what Qt
// gets in brackets, separated by spaces, and ";;" divides the filters.
TEST(FileDialog, FiltersBecomeQtFilters)
{
    struct Case {
        const char* pairs;
        const char* qt;
    };
    // The third case keeps the comma in "MP3,Bkm" while the list in brackets loses its own; the
    // fourth has no brackets in its label, so they are added. An empty string stays empty.
    const Case cases[] = {
        { "AU Files (*.au)|*.au||", "AU Files (*.au)" },
        { "All Sound Files (*.wav, *.au)|*.wav;*.au|All Files (*.*)|*.*||",
            "All Sound Files (*.wav *.au);;All Files (*.*)" },
        { "MP3,Bkm Files (*.mp3,*.bkm)|*.mp3;*.bkm||", "MP3,Bkm Files (*.mp3 *.bkm)" },
        { "Notes|*.bkm||", "Notes (*.bkm)" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::QtFilterFromPairs(c.pairs), c.qt) << c.pairs;
}

TEST(FileDialog, ScriptedAnswersTellCancelFromOk)
{
    // The three answers are laid down before the first dialog runs, and a complaint from the
    // script becomes a test failure.
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.Expect("Open", "Wave Files (*.wav)", IDOK, "/tmp/a.wav", "FileOpen");
    script.Expect("Save As", "Wave Files (*.wav)", IDCANCEL, "", "FileSave");
    script.Expect("Pick", "", IDOK, "/tmp", "Folder");
    // Neither kind nor title is set, so this also checks that the defaults are an open dialog
    // titled "Open".
    platform::FileDialogRequest open;
    open.filter = "Wave Files (*.wav)|*.wav||";
    const platform::FileDialogResult chosen = platform::RunFileDialog(open, nullptr);
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.path, "/tmp/a.wav");
    // The copy keeps the filter and changes only the kind, which is enough to turn the expected
    // title into "Save As".
    platform::FileDialogRequest save = open;
    save.kind = platform::FileDialogRequest::Save;
    EXPECT_FALSE(platform::RunFileDialog(save, nullptr).ok);
    platform::FileDialogRequest folder;
    folder.kind = platform::FileDialogRequest::Folder;
    folder.title = "Pick";
    EXPECT_EQ(platform::RunFileDialog(folder, nullptr).path, "/tmp");
}

// The real Save As opens in the middle of its owner, and once the folder is read
// its list shows every column in full, the date included.
TEST_F(WinTest, RealFileDialogOverItsOwnerShowsTheWholeDate)
{
    testsupport::TempDir dir;
    testsupport::WriteText(dir.file("hearing-of-the-seventeenth-of-december.wav"), "RIFF");
    QWidget owner;
    owner.setGeometry(500, 300, 700, 500);
    owner.show();
    // Shows that the checks in the timer really ran; a dialog that merely returned without being
    // seen would also give a false `ok`.
    bool looked = false;
    QTimer poll;
    // RunFileDialog blocks until the dialog closes, so the inspection has to run from a timer
    // inside the dialog's own event loop. Each tick gives up early until the dialog is up and its
    // folder has at least one row.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
        if (!view || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
            return;
        // Lets pending layout and resize events finish before anything is measured.
        QApplication::processEvents();
        poll.stop();
        looked = true;
        EXPECT_TRUE(owner.frameGeometry().contains(dialog->frameGeometry().center()));
        const QHeaderView* header = view->header();
        const int last = header->count() - 1;
        // The right edge of the last column must fall inside the viewport: a column at 300 that is
        // 120 wide needs at least 420.
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width());
        const QString date = view->model()->index(0, last, view->rootIndex()).data().toString();
        EXPECT_GT(header->sectionSize(last), view->fontMetrics().horizontalAdvance(date)) << date.toStdString();
        const QDir screens(QString::fromStdString(platform::win::ScreensFolder()));
        screens.mkpath(".");
        EXPECT_TRUE(dialog->grab().save(screens.filePath("platform-file-dialog.png")));
        // Ends the modal loop, so that RunFileDialog returns with `ok` false.
        dialog->reject();
    });
    poll.start(50);
    platform::UnscriptedModalsAllowed real("the real file dialog is what is looked at");
    platform::FileDialogRequest save;
    save.kind = platform::FileDialogRequest::Save;
    save.filter = "Wave Files (*.wav)|*.wav||";
    // The temporary folder holds just the one file, so row 0 is that file.
    save.startFolder = dir.path().string();
    EXPECT_FALSE(platform::RunFileDialog(save, &owner).ok);
    EXPECT_TRUE(looked);
}

// Depth rises with each live cursor and falls as they are destroyed, so nested ones add up to 2
// and leaving the block returns it to 0.
TEST(WaitCursor, CountsWhileShown)
{
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    {
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(CWaitCursor::Depth(), 2);
    }
    EXPECT_EQ(CWaitCursor::Depth(), 0);
}

} // namespace
