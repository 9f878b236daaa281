// Shared by the tests of the view's file commands: a home of the test's own
// (the trash those commands fill is the test's), the exit mark of earlier
// views cleared, playback stopped before the view goes, and the view of an
// edition set up to make and open recordings in the test's folder.
#pragma once

#include "tests/shell/TransportFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class RecordingViewTest : public TransportTest {
protected:
    testsupport::TempDir home;

    void SetUp() override
    {
        TransportTest::SetUp();
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "share").c_str(), 1);
        std::filesystem::create_directories(home.path() / "share");
        // Earlier views of this process leave their exit mark and last file.
        Exiting = 0;
    }
    void TearDown() override
    {
        if (view)
            view->StopPlaybackOnly();
        TransportTest::TearDown();
    }
    // The trash of the test's home.
    std::filesystem::path Trash() const { return home.path() / "share" / "Trash"; }

    // The view of `edition` with no last file, the test's folder as its
    // recording folder and its temporary notes file, and recording type 2.
    void OpenRecordingView(int edition)
    {
        OpenView(edition);
        view->m_lastFile.Empty();
        view->SetDefaultRecordingDir(folder.path().c_str());
        view->m_tempNotesPath = folder.file("temp.bkm");
        ApplyType(2);
    }
};
