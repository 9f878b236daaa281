// The note editor dialog.
#include "notes/ui/CEditBookmark.h"

#include "base/helpers/TimeFormat.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/ui/NoteTime.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

namespace {

// Runs the note editor on its own copy of the note's fields: the caller sets the fields, the type
// names and the preview view before the dialog opens, and reads the fields back after OK.
// UpdateData moves values between the controls and m_fields in both directions, so a handler pulls
// the controls in before it uses or changes a field. Play and the two step buttons share one time
// check against the view's recording length. m_previewPlaying remembers a playback started here,
// so that closing the dialog stops that one and no other.
constexpr int kTypeCount = 24;
constexpr double kDaySeconds = 86400.0;

const char* const kBadFormat = "Invalid Time.  Please enter form hh:mm:ss.";
const char* const kPastEnd = "Invalid Time - past end of existing file.";

void Tell(CWnd& owner, const char* text)
{
    platform::MessageBox(owner.GetWidget(), text, "Tamberlyn", MB_OK);
}

// rfind from position 0 can match only at the very start, so the rest of a long title is not
// searched.
bool StartsWith(const CString& text, const char* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CEditBookmark, CDialog)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_PLAY, &CEditBookmark::OnPlay)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_STOP, &CEditBookmark::OnStopPreview)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_BACK, &CEditBookmark::OnStepBack)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_FORWARD, &CEditBookmark::OnStepForward)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_NO_ARCHIVE, &CEditBookmark::OnNoArchiveOrCut)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_CUT_AUDIO, &CEditBookmark::OnNoArchiveOrCut)
    ON_BN_CLICKED(IDC_NOTE_EDITOR_NEW_CD_FOLDER, &CEditBookmark::OnNewCdFolder)
END_MESSAGE_MAP()

CEditBookmark::CEditBookmark(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditBookmark::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The combo box is bound first because the index exchange below works on the same control.
    DDX_Control(dx, IDC_NOTE_EDITOR_TYPE, m_typeList);
    DDX_Text(dx, IDC_NOTE_EDITOR_TIME, m_fields.time);
    DDX_Text(dx, IDC_NOTE_EDITOR_TIME_OF_DAY, m_fields.timeOfDay);
    DDX_CBIndex(dx, IDC_NOTE_EDITOR_TYPE, m_fields.kind);
    DDX_Text(dx, IDC_NOTE_EDITOR_TITLE, m_fields.title);
    DDX_Text(dx, IDC_NOTE_EDITOR_DETAILS, m_fields.text);
    DDX_Check(dx, IDC_NOTE_EDITOR_NO_ARCHIVE, m_fields.noArchive);
    DDX_Check(dx, IDC_NOTE_EDITOR_CUT_AUDIO, m_fields.cutAudio);
    DDX_Check(dx, IDC_NOTE_EDITOR_NEW_CD_FOLDER, m_fields.newCdFolder);
}

// Tests the title as last exchanged, by prefix and with exact case, so "Start Recording 2" counts
// as reserved too.
bool CEditBookmark::IsReserved() const
{
    return StartsWith(m_fields.title, "Start Recording") || StartsWith(m_fields.title, "Stop Recording");
}

BOOL CEditBookmark::OnInitDialog()
{
    // The type list is bound by the first exchange; fill it before the kind is shown.
    const int kind = m_fields.kind;
    UpdateData(FALSE);
    m_typeList.ResetContent();
    // Row i shows the name at i + 1, so row 0 is marker 1 and entry 0 of the names is skipped. A
    // missing name still adds an empty row, which keeps row numbers equal to the stored kind.
    for (int i = 0; i < kTypeCount; ++i)
        m_typeList.AddString(CString(static_cast<size_t>(i + 1) < m_typeNames.size() ? m_typeNames[i + 1] : ""));
    // A kind outside 0..23 becomes -1, which leaves the list without a selection.
    m_fields.kind = kind >= 0 && kind < kTypeCount ? kind : -1;
    m_typeList.SetCurSel(m_fields.kind);

    // Sets the same exclusion the click handlers keep up later: a new CD folder rules out the
    // other two flags. If a note carries both sides, the folder flag wins and its box stays
    // enabled.
    if (m_fields.newCdFolder) {
        GetDlgItem(IDC_NOTE_EDITOR_NO_ARCHIVE)->EnableWindow(FALSE);
        GetDlgItem(IDC_NOTE_EDITOR_CUT_AUDIO)->EnableWindow(FALSE);
    } else if (m_fields.noArchive || m_fields.cutAudio) {
        GetDlgItem(IDC_NOTE_EDITOR_NEW_CD_FOLDER)->EnableWindow(FALSE);
    }
    // A reserved note keeps its title, type and time; its details and flags can still be edited.
    const bool reserved = IsReserved();
    if (reserved) {
        GetDlgItem(IDC_NOTE_EDITOR_TITLE)->EnableWindow(FALSE);
        GetDlgItem(IDC_NOTE_EDITOR_TYPE)->EnableWindow(FALSE);
        GetDlgItem(IDC_NOTE_EDITOR_TIME)->EnableWindow(FALSE);
    }
    // Preview needs a view that is not recording and not in monitor mode 1. The step buttons also
    // change the time, so a reserved note has them off as well.
    const bool preview = m_view && !m_view->m_isRecording && m_view->m_monitorMode != 1;
    GetDlgItem(IDC_NOTE_EDITOR_PLAY)->EnableWindow(preview);
    GetDlgItem(IDC_NOTE_EDITOR_STOP)->EnableWindow(preview);
    GetDlgItem(IDC_NOTE_EDITOR_BACK)->EnableWindow(preview && !reserved);
    GetDlgItem(IDC_NOTE_EDITOR_FORWARD)->EnableWindow(preview && !reserved);

    if (!reserved) {
        auto* title = static_cast<CEdit*>(GetDlgItem(IDC_NOTE_EDITOR_TITLE));
        title->SetFocus();
        // An empty selection at the end puts the caret after the title, so typing appends instead
        // of replacing it.
        const int end = m_fields.title.GetLength();
        title->SetSel(end, end);
    }
    return FALSE; // the focus is set
}

// Pulls in all the controls, then checks the time. In a 60-second recording, 60.0 is refused when
// beforeEndOnly is set, as nothing is left to play there, and accepted otherwise. Without a view
// the length counts as 0.
double CEditBookmark::CheckedTime(bool beforeEndOnly)
{
    UpdateData(TRUE);
    const double seconds = ParseNoteTime(m_fields.time.str());
    if (seconds < 0.0) {
        Tell(*this, kBadFormat);
        return -1.0;
    }
    const double length = m_view ? m_view->GetRecordingLength() : 0.0;
    if (beforeEndOnly ? seconds >= length : seconds > length) {
        Tell(*this, kPastEnd);
        return -1.0;
    }
    return seconds;
}

void CEditBookmark::OnPlay()
{
    const double seconds = CheckedTime(true);
    if (seconds < 0.0 || !m_view)
        return;
    if (m_view->m_isPlaying)
        m_view->StopPlayback();
    m_view->PlayFrom(seconds);
    m_previewPlaying = 1;
}

void CEditBookmark::OnStopPreview()
{
    if (m_view)
        m_view->StopPlayback();
    m_previewPlaying = 0;
}

// Moves the note's time by delta seconds, so 12.5 stepped forward becomes 13.5, and never below 0.
// A time that fails the check has already been reported and stays as typed.
void CEditBookmark::StepTime(double delta)
{
    double seconds = CheckedTime(false);
    if (seconds < 0.0)
        return;
    if (delta < 0.0 && seconds <= 0.0)
        return; // nothing before the start
    seconds = std::max(0.0, seconds + delta);
    m_fields.time = CString(FormatTimeTenths(seconds));
    // The time of day moves along only when it is present and parses. A step past midnight wraps:
    // 86399.5 + 1 gives 0.5.
    if (!m_fields.timeOfDay.IsEmpty()) {
        double ofDay = ParseTimeString(m_fields.timeOfDay.str());
        if (ofDay >= 0.0) {
            ofDay += delta;
            if (ofDay < 0.0)
                ofDay = kDaySeconds;
            else if (ofDay > kDaySeconds)
                ofDay -= kDaySeconds;
            m_fields.timeOfDay = CString(FormatTimeTenths(ofDay));
        }
    }
    // Writes every field back, which loses no typing because CheckedTime read all the controls
    // first.
    UpdateData(FALSE);
}

void CEditBookmark::OnStepBack() { StepTime(-1.0); }

void CEditBookmark::OnStepForward() { StepTime(1.0); }

// Serves both check boxes and reads the buttons directly, so the folder box comes back only when
// both are clear.
void CEditBookmark::OnNoArchiveOrCut()
{
    const bool either
        = IsDlgButtonChecked(IDC_NOTE_EDITOR_NO_ARCHIVE) || IsDlgButtonChecked(IDC_NOTE_EDITOR_CUT_AUDIO);
    GetDlgItem(IDC_NOTE_EDITOR_NEW_CD_FOLDER)->EnableWindow(!either);
}

void CEditBookmark::OnNewCdFolder()
{
    const bool on = IsDlgButtonChecked(IDC_NOTE_EDITOR_NEW_CD_FOLDER) != 0;
    GetDlgItem(IDC_NOTE_EDITOR_NO_ARCHIVE)->EnableWindow(!on);
    GetDlgItem(IDC_NOTE_EDITOR_CUT_AUDIO)->EnableWindow(!on);
}

void CEditBookmark::StopPreview()
{
    if (m_previewPlaying && m_view)
        m_view->StopPlayback();
    m_previewPlaying = 0;
}

// The preview stops before the check, so a badly formed time leaves the dialog open but silent.
void CEditBookmark::OnOK()
{
    StopPreview();
    UpdateData(TRUE);
    m_fields.kind = m_typeList.GetCurSel();
    if (ParseNoteTime(m_fields.time.str()) < 0.0) {
        Tell(*this, kBadFormat);
        return;
    }
    EndDialog(IDOK);
}

// The time check may already have copied edits into m_fields, so callers must not use Note() after
// a cancel.
void CEditBookmark::OnCancel()
{
    StopPreview();
    CDialog::OnCancel();
}

// The list must have a current note, as the index is used unchecked. Marker kinds count from 1 and
// list rows from 0, so kind 1 gives row 0 and kind 0 gives -1, no selection.
NoteEditFields FieldsOfCurrentNote(const CBookmarks& list)
{
    const CBookmarks::Note& note = list.Notes()[static_cast<size_t>(list.GetCurrentIndex())];
    NoteEditFields fields;
    fields.time = CString(list.GetTimeTextPrecise());
    fields.timeOfDay = CString(list.GetWallTimeText());
    fields.kind = static_cast<int>(note.kind) - 1;
    fields.title = CString(note.title);
    fields.text = CString(note.text);
    fields.noArchive = note.noArchive;
    fields.cutAudio = note.cutAudio;
    fields.newCdFolder = note.newCdFolder;
    return fields;
}
