// The file-name dialog of New: the proposed name, the edition's recording-type
// list (hidden) and the agenda template button.
#include "fileops/recordings/FileNameDlg.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>
#include <string>

namespace {

// Asks for the name of a new recording and settles its recording type. SetSoundQuality has to run
// before the dialog opens: it stores the type and maps it to a list index, which OnInitDialog
// selects and OnOK maps back through tables in the same order. The name travels through m_name by
// UpdateData in both directions, and OnTemplate can replace it with one taken from a template
// file. In the Pombrey edition neither mapping takes place and the type passes through unchanged.
const char* const kChannelTypes[] = { "2-Channel", "4-Channel", "6-Channel", "8-Channel", "10-Channel",
    "12-Channel", "14-Channel" };

} // namespace

// Two editions show type 7 by its channel count; a type without a name falls back to "Recording",
// so the quality field is not left blank.
std::string NewFileTypeName(int type)
{
    if (type == 7 && (EditionCode == EDITION_HALDEN || EditionCode == EDITION_POMBREY))
        return "2-Channel";
    const std::string name = RecordingTypeName(type);
    return name.empty() ? "Recording" : name;
}

BEGIN_MESSAGE_MAP(FileNameDlg, CDialog)
    ON_BN_CLICKED(IDC_FILE_NAME_TEMPLATE, &FileNameDlg::OnTemplate)
END_MESSAGE_MAP()

FileNameDlg::FileNameDlg(CSndEditView* view)
    : CDialog(IDD, view)
    , m_view(view)
{
}

void FileNameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FILE_NAME_TYPE_LIST, m_typeList);
    DDX_Text(dx, IDC_FILE_NAME_NAME, m_name);
    DDX_Text(dx, IDC_FILE_NAME_QUALITY, m_qualityText);
}

// The indexes here must agree with the tables in OnOK, or confirming the dialog would change the
// type.
void FileNameDlg::SetSoundQuality(int type)
{
    m_recordingType = type;
    if (EditionCode == EDITION_POMBREY)
        return;
    if (EditionCode == EDITION_HALDEN) {
        // A plain type and its MP3 counterpart share an entry: 10 and 16 both give index 2, which
        // OnOK turns back into 10 or 16 by m_multichannelFormat.
        switch (type) {
        case 9: case 15: m_listIndex = 1; break;
        case 10: case 16: m_listIndex = 2; break;
        case 11: case 17: m_listIndex = 3; break;
        case 12: case 18: m_listIndex = 4; break;
        case 19: case 21: m_listIndex = 5; break;
        case 20: case 22: m_listIndex = 6; break;
        default: m_listIndex = 0; break;
        }
        return;
    }
    switch (type) {
    case 1: m_listIndex = 3; break;
    case 2: m_listIndex = 0; break;
    case 3: m_listIndex = 1; break;
    case 5: m_listIndex = 6; break;
    case 7: m_listIndex = 5; break;
    case 8: m_listIndex = 2; break;
    // Types not listed land on index 4, which OnOK turns into type 6.
    default: m_listIndex = 4; break;
    }
}

BOOL FileNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (EditionCode == EDITION_HALDEN && m_view && m_view->m_notesListMode == 0)
        if (CWnd* button = GetDlgItem(IDC_FILE_NAME_TEMPLATE))
            button->ShowWindow(SW_HIDE);
    m_typeList.ResetContent();
    const std::string mp3 = m_multichannelFormat == 256 ? "(MP3)" : "";
    if (EditionCode == EDITION_HALDEN) {
        for (const char* t : kChannelTypes)
            m_typeList.AddString(CString(std::string(t) + mp3));
    } else if (EditionCode == EDITION_POMBREY) {
        for (const char* t : { "Dictation", "Lecture", "Conference", "Meeting", "Meeting (stereo)" })
            m_typeList.AddString(t);
        for (const char* t : kChannelTypes)
            m_typeList.AddString(CString(std::string(t) + "(MP3)"));
        for (const char* t : kChannelTypes)
            m_typeList.AddString(t);
        m_typeList.AddString("Custom");
    } else {
        for (const char* t : { "Dictation", "Lecture", "Conference", "Meeting", "Meeting (stereo)",
                 "Meeting (2-Channel)", "Custom" })
            m_typeList.AddString(t);
    }
    m_typeList.SetCurSel(m_listIndex);
    m_qualityText = NewFileTypeName(m_recordingType);
    // The texts must reach the controls before the name is selected below, so that the selection
    // covers the proposed name and typing replaces it.
    UpdateData(FALSE);
    SetNameFont();
    if (auto* name = static_cast<CEdit*>(GetDlgItem(IDC_FILE_NAME_NAME))) {
        name->SetFocus();
        name->SetSel(0, -1);
    }
    // FALSE tells the dialog that the focus has been set here and should not move to the default
    // control.
    return FALSE;
}

void FileNameDlg::SetNameFont()
{
    // Sizes 0 and 1 are codes for heights 13 and 16. Other values are heights held within 10 to
    // 22, so 30 becomes 22.
    int height = m_fontSize == 0 ? 13 : m_fontSize == 1 ? 16 : std::clamp(m_fontSize, 10, 22);
    m_nameFont.DeleteObject();
    m_nameFont.CreateFont(height, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0x22, "");
    CWnd* name = GetDlgItem(IDC_FILE_NAME_NAME);
    if (!name)
        return;
    name->SetFont(&m_nameFont);
    CRect rect;
    name->GetWindowRect(&rect);
    ScreenToClient(&rect);
    const int fieldHeight = rect.Height() > height + 6 ? 21 : height + 6;
    // The bottom edge stays where it is, so a change of height moves the top edge.
    name->MoveWindow(rect.left, rect.bottom - fieldHeight, rect.Width(), fieldHeight);
}

void FileNameDlg::OnOK()
{
    UpdateData(TRUE);
    // A rejected name keeps the dialog open with the text selected for retyping, and the recording
    // type is not touched.
    if (!IsValidFileName(m_name.str())) {
        platform::MessageBox(GetWidget(), "Please enter valid folder name", "Invalid character", MB_OK);
        if (auto* name = static_cast<CEdit*>(GetDlgItem(IDC_FILE_NAME_NAME))) {
            name->SetFocus();
            name->SetSel(0, -1);
        }
        return;
    }
    static const int kHaldenMp3[] = { 14, 15, 16, 17, 18, 19, 20 };
    static const int kHalden[] = { 7, 9, 10, 11, 12, 21, 22 };
    static const int kOthers[] = { 2, 3, 8, 1, 6, 7, 5 };
    // The index comes from SetSoundQuality and not from the list control. The clamp keeps it
    // inside the seven-entry tables.
    const int i = std::clamp(m_listIndex, 0, 6);
    if (EditionCode == EDITION_HALDEN)
        m_recordingType = m_multichannelFormat == 256 ? kHaldenMp3[i] : kHalden[i];
    else if (EditionCode != EDITION_POMBREY)
        m_recordingType = kOthers[i];
    // Comes last because it closes the dialog, and the caller may then read the type.
    CDialog::OnOK();
}

void FileNameDlg::OnTemplate()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = std::string(DocketMode ? "Tamberlyn Docket Files (*.agd)" : "Tamberlyn Agenda Files (*.agd)")
        + "|*.agd||";
    request.defaultExtension = "agd";
    request.startFolder = m_view ? m_view->m_defaultDir.str() : std::string();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    // A cancelled file choice leaves the typed name and any earlier template as they were.
    if (!chosen.ok)
        return;
    m_templatePath = chosen.path;
    // The proposed name is the template's file name without folder and extension, so "Board.agd"
    // starts as "Board", and the view then adds its date stamp. It replaces whatever was typed.
    std::string name = GetFileNamePart(chosen.path);
    ReplaceFileExtension(name, "");
    if (m_view)
        m_view->AppendDateStamp(name);
    m_name = name;
    UpdateData(FALSE);
    if (auto* field = static_cast<CEdit*>(GetDlgItem(IDC_FILE_NAME_NAME))) {
        field->SetFocus();
        // An empty selection at the end puts the caret after the name, ready for more text.
        field->SetSel(m_name.GetLength(), m_name.GetLength());
    }
    m_templateChosen = 1;
}
