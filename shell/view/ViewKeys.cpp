// The form's key handling (keys held back while a recording starts or stops,
// the last key of the note entry and the search field), the live-transcription
// button that starts the companion program on the recording, and the docket
// button.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/files/SafeFiles.h"
#include "res/ControlIds.h"
#include "shell/view/StartupArguments.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {
constexpr UINT kPauseKey = 0x13;
constexpr UINT kLiveProgramWaitMs = 3000;

int FocusId()
{
    const CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}
} // namespace

BOOL CSndEditView::PreTranslateMessage(MSG* msg)
{
    // A key with Alt belongs to the menu bar and the accelerators, never to a
    // field: the frame gets it first, and a field never types it.
    if (msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) {
        if (m_stopping.load() || m_startingRecord.load())
            return TRUE;
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->PreTranslateMessage(msg))
            return TRUE;
        const int focus = FocusId();
        return focus == IDC_NOTE_ENTRY || focus == IDC_SEARCH_FIELD || focus == IDC_TITLE_FIELD ? TRUE
                                                                                                : FALSE;
    }
    if (msg->message == WM_KEYDOWN)
        return OnKeyDown(static_cast<UINT>(msg->wParam), 1, 0);
    if (msg->message == WM_KEYUP)
        return OnKeyUp(static_cast<UINT>(msg->wParam), 1, 0);
    return CFormView::PreTranslateMessage(msg);
}

BOOL CSndEditView::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/)
{
    if (m_stopping.load() || m_startingRecord.load())
        return TRUE;
    // The key is known before the field reports its change, so a Pause pressed
    // earlier never turns this keystroke into a note.
    const int focus = FocusId();
    if (focus == IDC_NOTE_ENTRY || focus == IDC_SEARCH_FIELD)
        m_lastKey = static_cast<int>(key & 0xFF);
    return FALSE;
}

BOOL CSndEditView::OnKeyUp(UINT key, UINT /*repeat*/, UINT /*flags*/)
{
    if (m_stopping.load() || m_startingRecord.load())
        return TRUE;
    const int focus = FocusId();
    if (focus == IDC_TITLE_FIELD)
        return FALSE;
    m_lastKey = static_cast<int>(key & 0xFF);
    // The Pause key changes no text: the field's change is raised once so
    // that the typed note (or the search) goes at once.
    if (m_lastKey == static_cast<int>(kPauseKey) && (focus == IDC_NOTE_ENTRY || focus == IDC_SEARCH_FIELD)) {
        if (CWnd* field = GetDlgItem(focus))
            NotifyFromChild(focus, EN_CHANGE, field->GetSafeHwnd());
    }
    return FALSE;
}

void CSndEditView::OnTranscriptionButton()
{
    if (EditionCode != EDITION_HALDEN)
        return;
    const std::string path = std::string(ProgramDirString.GetString()) + "/Vantrel8.exe";
    if (!platform::FileExists(path)) {
        WarningBox("Can't find " + path);
        return;
    }
    // Started directly with the recording as its one argument: no shell reads
    // the path, so its blanks and quotes stay part of it.
    const bool started = QProcess::startDetached(
        QString::fromStdString(path), QStringList { QString::fromStdString(CurrentFilePath.GetString()) });
    if (!started)
        WarningBox("Couldn't start " + path);
    SetTimer(TIMER_LIVE_PROGRAM_WAIT, kLiveProgramWaitMs);
}

void CSndEditView::OnDocketButton() { OpenAgendaPanel(); }
