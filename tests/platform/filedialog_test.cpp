// File dialogs through the modal service: filters translated for Qt, the
// default titles and kinds, and Cancel told apart from OK.
#include <gtest/gtest.h>

#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/WaitCursor.h"

namespace {

TEST(FileDialog, FiltersBecomeQtFilters)
{
    struct Case {
        const char* pairs;
        const char* qt;
    };
    const Case cases[] = {
        { "AU Files (*.au)|*.au||", "AU Files (*.au)" },
        { "All Sound Files (*.wav, *.au)|*.wav;*.au|All Files (*.*)|*.*||",
            "All Sound Files (*.wav, *.au) (*.wav *.au);;All Files (*.*)" },
        { "Notes|*.bkm||", "Notes (*.bkm)" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::QtFilterFromPairs(c.pairs), c.qt) << c.pairs;
}

TEST(FileDialog, ScriptedAnswersTellCancelFromOk)
{
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.Expect("Open", "Wave Files (*.wav)", IDOK, "/tmp/a.wav", "FileOpen");
    script.Expect("Save As", "Wave Files (*.wav)", IDCANCEL, "", "FileSave");
    script.Expect("Pick", "", IDOK, "/tmp", "Folder");
    platform::FileDialogRequest open;
    open.filter = "Wave Files (*.wav)|*.wav||";
    const platform::FileDialogResult chosen = platform::RunFileDialog(open, nullptr);
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.path, "/tmp/a.wav");
    platform::FileDialogRequest save = open;
    save.kind = platform::FileDialogRequest::Save;
    EXPECT_FALSE(platform::RunFileDialog(save, nullptr).ok);
    platform::FileDialogRequest folder;
    folder.kind = platform::FileDialogRequest::Folder;
    folder.title = "Pick";
    EXPECT_EQ(platform::RunFileDialog(folder, nullptr).path, "/tmp");
}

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
