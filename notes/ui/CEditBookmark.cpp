// The note editor dialog.
#include "notes/ui/CEditBookmark.h"

#include "base/helpers/TimeFormat.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/ui/NoteTime.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "shell/view/CSndEditView.h"

namespace {

constexpr int kTime = 1007;
constexpr int kTimeOfDay = 1008;
constexpr int kType = 1166;
constexpr int kTitle = 1179;
constexpr int kDetails = 1168;
constexpr int kNoArchive = 1289;
constexpr int kCutAudio = 1290;
constexpr int kNewCdFolder = 1321;
constexpr int kPlay = 1240;
constexpr int kStop = 1241;
constexpr int kBack = 1242;
constexpr int kForward = 1243;
constexpr int kTypeCount = 24;
constexpr double kDaySeconds = 86400.0;

const char* const kBadFormat = "Invalid Time.  Please enter form hh:mm:ss.";
const char* const kPastEnd = "Invalid Time - past end of existing file.";

void Tell(CWnd& owner, const char* text)
{
    platform::MessageBox(owner.GetWidget(), text, "Tamberlyn", MB_OK);
}

bool StartsWith(const CString& text, const char* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CEditBookmark, CDialog)
    ON_BN_CLICKED(kPlay, &CEditBookmark::OnPlay)
    ON_BN_CLICKED(kStop, &CEditBookmark::OnStopPreview)
    ON_BN_CLICKED(kBack, &CEditBookmark::OnStepBack)
    ON_BN_CLICKED(kForward, &CEditBookmark::OnStepForward)
    ON_BN_CLICKED(kNoArchive, &CEditBookmark::OnNoArchiveOrCut)
    ON_BN_CLICKED(kCutAudio, &CEditBookmark::OnNoArchiveOrCut)
    ON_BN_CLICKED(kNewCdFolder, &CEditBookmark::OnNewCdFolder)
END_MESSAGE_MAP()

CEditBookmark::CEditBookmark(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditBookmark::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kType, m_typeList);
    DDX_Text(dx, kTime, m_fields.time);
    DDX_Text(dx, kTimeOfDay, m_fields.timeOfDay);
    DDX_CBIndex(dx, kType, m_fields.kind);
    DDX_Text(dx, kTitle, m_fields.title);
    DDX_Text(dx, kDetails, m_fields.text);
    DDX_Check(dx, kNoArchive, m_fields.noArchive);
    DDX_Check(dx, kCutAudio, m_fields.cutAudio);
    DDX_Check(dx, kNewCdFolder, m_fields.newCdFolder);
}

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
    for (int i = 0; i < kTypeCount; ++i)
        m_typeList.AddString(CString(static_cast<size_t>(i + 1) < m_typeNames.size() ? m_typeNames[i + 1] : ""));
    m_fields.kind = kind >= 0 && kind < kTypeCount ? kind : -1;
    m_typeList.SetCurSel(m_fields.kind);

    if (m_fields.newCdFolder) {
        GetDlgItem(kNoArchive)->EnableWindow(FALSE);
        GetDlgItem(kCutAudio)->EnableWindow(FALSE);
    } else if (m_fields.noArchive || m_fields.cutAudio) {
        GetDlgItem(kNewCdFolder)->EnableWindow(FALSE);
    }
    const bool reserved = IsReserved();
    if (reserved) {
        GetDlgItem(kTitle)->EnableWindow(FALSE);
        GetDlgItem(kType)->EnableWindow(FALSE);
        GetDlgItem(kTime)->EnableWindow(FALSE);
    }
    const bool preview = m_view && !m_view->m_isRecording && m_view->m_monitorMode != 1;
    GetDlgItem(kPlay)->EnableWindow(preview);
    GetDlgItem(kStop)->EnableWindow(preview);
    GetDlgItem(kBack)->EnableWindow(preview && !reserved);
    GetDlgItem(kForward)->EnableWindow(preview && !reserved);

    if (!reserved) {
        auto* title = static_cast<CEdit*>(GetDlgItem(kTitle));
        title->SetFocus();
        const int end = m_fields.title.GetLength();
        title->SetSel(end, end);
    }
    return FALSE; // the focus is set
}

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

void CEditBookmark::StepTime(double delta)
{
    double seconds = CheckedTime(false);
    if (seconds < 0.0)
        return;
    if (delta < 0.0 && seconds <= 0.0)
        return; // nothing before the start
    seconds = std::max(0.0, seconds + delta);
    m_fields.time = CString(FormatTimeTenths(seconds));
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
    UpdateData(FALSE);
}

void CEditBookmark::OnStepBack() { StepTime(-1.0); }

void CEditBookmark::OnStepForward() { StepTime(1.0); }

void CEditBookmark::OnNoArchiveOrCut()
{
    const bool either = IsDlgButtonChecked(kNoArchive) || IsDlgButtonChecked(kCutAudio);
    GetDlgItem(kNewCdFolder)->EnableWindow(!either);
}

void CEditBookmark::OnNewCdFolder()
{
    const bool on = IsDlgButtonChecked(kNewCdFolder) != 0;
    GetDlgItem(kNoArchive)->EnableWindow(!on);
    GetDlgItem(kCutAudio)->EnableWindow(!on);
}

void CEditBookmark::StopPreview()
{
    if (m_previewPlaying && m_view)
        m_view->StopPlayback();
    m_previewPlaying = 0;
}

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

void CEditBookmark::OnCancel()
{
    StopPreview();
    CDialog::OnCancel();
}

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
