// The command line reaching the view: the start's own argument, and the three
// commands a later start of the program sends through the main frame (stop and
// exit, stop with Auto Archive and exit, and a file or command word to open or run).
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "shell/view/StartupArguments.h"

bool CSndEditView::HandStartArgument()
{
    if (FirstArgument.IsEmpty())
        return false;
    OpenCommandLineFile(FirstArgument, ArgumentIsCommand, CommandLine);
    return true;
}

void CSndEditView::StopAndExit()
{
    m_stopConfirmAllowed = 0;
    OnStop();
    RestoreNoteFocus();
    OnAppExit();
}

void CSndEditView::StopArchiveAndExit()
{
    if (EditionCode == EDITION_TESSALY) {
        StopAndExit();
        return;
    }
    if (EditionCode != EDITION_HALDEN && EditionCode != EDITION_POMBREY)
        return;
    m_archivePrompts = 0;
    m_stopConfirmAllowed = 0;
    OnStop();
    RestoreNoteFocus();
    // Only a failure of this run's archive keeps the program open: the flag
    // may still hold an earlier run's answer.
    m_autoArchiveFailed = 0;
    if (m_transport.m_canPlay || m_notes.m_modified)
        OnAutoArchive();
    if (!m_autoArchiveFailed)
        OnAppExit();
}

void CSndEditView::OnRemoteCommand()
{
    const RemoteStartRecord* record = CurrentRemoteStartRecord();
    if (!record)
        return;
    const CString argument(record->argument);
    const CString commandLine(record->commandLine);
    ArgumentIsCommand = IsCommandWord(argument);
    // A word that makes a new recording is ignored while one runs: its New
    // would finish the current file under the record worker.
    if (ArgumentIsCommand && m_isRecording
        && (argument.str() == "StartRecording" || argument.str() == "CreateRecording"))
        return;
    OpenCommandLineFile(argument, ArgumentIsCommand, commandLine);
}
