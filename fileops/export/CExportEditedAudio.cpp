// The edited-copy dialog: the two lists of sections and their buttons, the
// output question, Start, the run's timer and Cancel.
#include "fileops/export/CExportEditedAudio.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "base/helpers/TimeFormat.h"
#include "notes/ui/CEditBookmark.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/Controls.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

namespace {
// Lets the user pick sections of a recording from a left list into an ordered right list, then
// starts a job that writes them as a new file. Both lists are views of m_job.sourceNotes: each
// line carries its note's index as item data, and the handlers use that index, not the line's
// position. SetSource has to come before the dialog opens, since OnInitDialog ends the notes at
// the given length. OnOK asks for the output file, turns the right list into m_job.lineNotes and
// starts the run, with the dialog still open.
constexpr int kButtons[] = { IDC_EDITED_COPY_REMOVE_ALL, IDC_EDITED_COPY_REMOVE, IDC_EDITED_COPY_EDIT_NOTE,
    IDC_EDITED_COPY_EXPORT_ALL, IDC_EDITED_COPY_EXPORT, IDC_EDITED_COPY_FILE_TYPE, IDC_EDITED_COPY_MOVE_UP,
    IDC_EDITED_COPY_MOVE_DOWN, IDOK };
// Handed to CExportRunDialog as the timer period, so the run is looked at about five times a
// second.
constexpr UINT kRunTimerMs = 200;
// OnExport warns below this length: a section of 4 ms gets the "text only" message, one of 5 ms
// does not.
constexpr uint32_t kShortestSectionMs = 5;
constexpr const char* kConfirmTitle = "Tamberlyn Confirmation";
} // namespace

BEGIN_MESSAGE_MAP(CExportEditedAudio, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_EDITED_COPY_EXPORT, &CExportEditedAudio::OnExport)
ON_BN_CLICKED(IDC_EDITED_COPY_EXPORT_ALL, &CExportEditedAudio::OnExportAll)
ON_BN_CLICKED(IDC_EDITED_COPY_REMOVE, &CExportEditedAudio::OnRemove)
ON_BN_CLICKED(IDC_EDITED_COPY_REMOVE_ALL, &CExportEditedAudio::OnRemoveAll)
ON_BN_CLICKED(IDC_EDITED_COPY_MOVE_UP, &CExportEditedAudio::OnMoveUp)
ON_BN_CLICKED(IDC_EDITED_COPY_MOVE_DOWN, &CExportEditedAudio::OnMoveDown)
ON_BN_CLICKED(IDC_EDITED_COPY_EDIT_NOTE, &CExportEditedAudio::OnEditNote)
ON_LBN_SELCHANGE(IDC_EDITED_COPY_EXPORTED, &CExportEditedAudio::OnSelchangeExported)
ON_LBN_SELCHANGE(IDC_EDITED_COPY_ORIGINAL, &CExportEditedAudio::OnSelchangeOriginal)
END_MESSAGE_MAP()

CExportEditedAudio::CExportEditedAudio(CWnd* parent)
    : CExportRunDialog(IDD, parent, m_job, kRunTimerMs)
{
}

CExportEditedAudio::~CExportEditedAudio()
{
    // A run still going when the window went away under it.
    m_job.RequestCancel();
    // The job is a member, so its thread has to end before the members are destroyed. The cancel
    // comes first so that this wait is not for the whole export.
    m_job.Join();
}

void CExportEditedAudio::SetSource(const std::string& path, double lengthSeconds, int recordingType,
    uint32_t exportCopy, std::vector<std::string> protectedFiles)
{
    m_job.sourcePath = path;
    m_lengthSeconds = lengthSeconds;
    m_job.viewRecordingType = recordingType;
    m_job.exportCopy = exportCopy;
    m_job.protectedFiles = std::move(protectedFiles);
    m_job.notesExtension = NotesExtension;
    m_job.noClips = EditionCode == 17;
    m_job.clipFolder = platform::ProgramFolder() + "/ArchiveAudio";
}

// Valid only while the dialog's controls exist, so from OnInitDialog on; the same goes for
// Exported.
CListBox& CExportEditedAudio::Original()
{
    return *static_cast<CListBox*>(GetDlgItem(IDC_EDITED_COPY_ORIGINAL));
}
CListBox& CExportEditedAudio::Exported()
{
    return *static_cast<CListBox*>(GetDlgItem(IDC_EDITED_COPY_EXPORTED));
}

BOOL CExportEditedAudio::OnInitDialog()
{
    CDialog::OnInitDialog();
    CBookmarks& notes = m_job.sourceNotes;
    // An end mark already in the notes is taken out first, so that none from another length stays
    // beside the new one.
    notes.RemoveEndOfAudio();
    notes.AddEndOfAudio(m_lengthSeconds);
    FillOriginal(0);
    for (int id : { IDC_EDITED_COPY_MOVE_UP, IDC_EDITED_COPY_MOVE_DOWN }) {
        if (CWnd* button = GetDlgItem(id)) {
            if (EditionCode == EDITION_POMBREY)
                button->ShowWindow(SW_HIDE);
            // Nothing is selected in the right list yet; UpdateMoveButtons enables these once a
            // line there can move.
            button->EnableWindow(FALSE);
        }
    }
    if (auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_EDITED_COPY_FILE_TYPE))) {
        // The order matters: the selected index becomes m_job.fileType and also picks the
        // extension and filter in ChooseOutputFile.
        for (const char* type : { "MP3", "WAV", "CF3" })
            types->AddString(CString(type));
        types->SetCurSel(EDITED_MP3);
    }
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_EXPORT_RUN_PROGRESS)))
        progress->SetRange32(0, 100);
    return TRUE;
}

// Rebuilds the left list from the notes and selects the line of `selectNote`; an index out of
// range leaves nothing selected. Needed after any change to the notes, because it also refreshes
// m_originalCount, which OnOK uses, and the durations, which OnExport tests.
void CExportEditedAudio::FillOriginal(int selectNote)
{
    CBookmarks& notes = m_job.sourceNotes;
    m_originalCount = notes.GetCount();
    notes.ComputeDurations();
    Original().ResetContent();
    for (int i = 0; i < m_originalCount; ++i) {
        const int line = Original().AddString(CString(EditedCopyJob::FormatSectionLine(notes, i)));
        // The data goes to the line AddString returned, so text and note index stay together
        // wherever the list put the line.
        Original().SetItemData(line, static_cast<DWORD_PTR>(i));
    }
    if (selectNote >= 0 && selectNote < m_originalCount)
        Original().SetSel(selectNote, TRUE);
}

// Adds without looking for the note in the list, so exporting the same note twice gives two lines.
void CExportEditedAudio::AppendLine(int note)
{
    const int line = Exported().AddString(CString(EditedCopyJob::FormatSectionLine(m_job.sourceNotes, note)));
    Exported().SetItemData(line, static_cast<DWORD_PTR>(note));
}

// Copies the selected left lines to the end of the right list. A cut note is refused with a
// message and the loop goes on to the next; a note with too short a section gets a message too,
// but is still added.
void CExportEditedAudio::OnExport()
{
    CBookmarks& notes = m_job.sourceNotes;
    for (int line = 0; line < Original().GetCount(); ++line) {
        if (Original().GetSel(line) <= 0)
            continue;
        const int note = static_cast<int>(Original().GetItemData(line));
        // GetCutAudio and GetDurationMs read the current note, so it has to be set before either
        // is called.
        notes.SetCurrent(note);
        if (notes.GetCutAudio()) {
            platform::MessageBox(GetWidget(),
                "Selected note has the 'Cut Audio' option checked and cannot be exported.\nUse the Edit Note "
                "button to modify this setting.",
                kConfirmTitle, MB_OK);
            continue;
        }
        if (notes.GetDurationMs() < kShortestSectionMs)
            platform::MessageBox(GetWidget(),
                "The selected note is not the beginning of an audio section and will be exported as text "
                "only.\nSelect a note with no dashes ('-') for exporting the audio in the desired section.",
                kConfirmTitle, MB_OK);
        AppendLine(note);
    }
}

// Replaces the right list, including any order the user gave it, with the notes in left-list
// order. Cut notes are left out without a message.
void CExportEditedAudio::OnExportAll()
{
    Exported().ResetContent();
    CBookmarks& notes = m_job.sourceNotes;
    for (int line = 0; line < Original().GetCount(); ++line) {
        const int note = static_cast<int>(Original().GetItemData(line));
        notes.SetCurrent(note);
        if (!notes.GetCutAudio())
            AppendLine(note);
    }
}

void CExportEditedAudio::OnRemove()
{
    const int line = Exported().GetCurSel();
    if (line < 0)
        return;
    Exported().DeleteString(line);
    Exported().SetCurSel(std::min(line, Exported().GetCount() - 1));
}

void CExportEditedAudio::OnRemoveAll()
{
    Exported().ResetContent();
}

void CExportEditedAudio::MoveSelected(int step)
{
    const int line = Exported().GetCurSel();
    const int target = line + step;
    // With nothing selected `line` is -1 and a step down would give the valid target 0, so `line`
    // needs its own test.
    if (Exported().GetCount() < 2 || line < 0 || target < 0 || target >= Exported().GetCount())
        return;
    CString text;
    Exported().GetText(line, text);
    const DWORD_PTR data = Exported().GetItemData(line);
    Exported().DeleteString(line);
    Exported().InsertString(target, text);
    Exported().SetItemData(target, data);
    Exported().SetCurSel(target);
    UpdateMoveButtons();
}

void CExportEditedAudio::OnMoveUp() { MoveSelected(-1); }
void CExportEditedAudio::OnMoveDown() { MoveSelected(1); }

void CExportEditedAudio::UpdateMoveButtons()
{
    const int line = Exported().GetCurSel();
    if (CWnd* up = GetDlgItem(IDC_EDITED_COPY_MOVE_UP))
        up->EnableWindow(line > 0);
    if (CWnd* down = GetDlgItem(IDC_EDITED_COPY_MOVE_DOWN))
        down->EnableWindow(line >= 0 && line < Exported().GetCount() - 1);
}

void CExportEditedAudio::OnSelchangeExported()
{
    UpdateMoveButtons();
    // Index -1 clears every line of a multiple-selection list. Together with OnSelchangeOriginal
    // this keeps a selection in one list at a time.
    Original().SetSel(-1, FALSE);
}

void CExportEditedAudio::OnSelchangeOriginal()
{
    Exported().SetCurSel(-1);
}

// Edits the one selected left note in a dialog and writes it back to the notes. Cancel, or a time
// that parses as negative, leaves the note as it was.
void CExportEditedAudio::OnEditNote()
{
    if (Original().GetSelCount() != 1) {
        platform::MessageBox(GetWidget(), "Please select a single note from the left list for editing.",
            "Tamberlyn Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    int line = 0;
    // Exactly one line is selected here, so the search stops on it.
    while (line < Original().GetCount() && Original().GetSel(line) <= 0)
        ++line;
    CBookmarks& notes = m_job.sourceNotes;
    const int note = static_cast<int>(Original().GetItemData(line));
    if (!notes.SetCurrent(note))
        return;
    // A copy, so the old title and kind can still be compared after the edit.
    const CBookmarks::Note before = notes.Notes()[static_cast<size_t>(note)];
    CEditBookmark editor(this);
    editor.SetPreviewView(m_view);
    editor.SetTypeNames(notes.m_markerLabels);
    editor.SetNote(FieldsOfCurrentNote(notes));
    if (editor.DoModal() != IDOK)
        return;
    const NoteEditFields& edited = editor.Note();
    const double seconds = ParseTimeString(edited.time.str());
    if (seconds < 0.0)
        return;
    // Fractions of a millisecond are cut off; 12.5 seconds becomes 12500.
    const uint32_t timeMs = static_cast<uint32_t>(seconds * 1000.0);
    // The edit fields hold the kind one lower than the note does, so -1 there comes back as 0.
    NoteKind kind = static_cast<NoteKind>(edited.kind + 1);
    // Both tests are needed: when the user picked another kind as well, that choice stands despite
    // the new title.
    if (edited.title.str() != before.title && kind == before.kind)
        kind = 0; // a marker's note whose title was edited is no longer that marker's
    // Testing before narrowing makes any nonzero value 1; a plain cast to 16 bits would turn 65536
    // into 0.
    const auto flag = [](int v) { return static_cast<uint16_t>(v ? 1 : 0); };
    notes.ReplaceEntry(note, timeMs, kind, edited.title.str(), edited.text.str(), flag(edited.noArchive),
        flag(edited.cutAudio), flag(edited.newCdFolder));
    m_notesChanged = 1;
    // The entry moves with a new time: its line is selected where it went.
    const int moved = notes.IndexOfEntry(timeMs, kind, edited.title.str(), edited.text.str());
    // If the entry is not found again, its old index is selected instead.
    FillOriginal(moved >= 0 ? moved : note);
}

// Asks for the output path and returns 1 with m_job.fileType and m_job.outputPath set, or 0 when
// the file dialog is cancelled. Answering No to replacing the notes file opens the file dialog
// again.
int CExportEditedAudio::ChooseOutputFile()
{
    auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_EDITED_COPY_FILE_TYPE));
    m_job.fileType = types ? std::max(0, types->GetCurSel()) : EDITED_MP3;
    static const char* const kExtensions[] = { ".mp3", ".wav", ".cf3" };
    static const char* const kFilters[] = { "MP3,Bkm Files (*.mp3,*.bkm)|*.mp3;*.bkm||",
        "Wave,Bkm Files (*.wav,*.bkm)|*.wav;*.bkm||", "CF3 Files (*.cf3)|*.cf3||" };
    // Kept within 0 to 2 because it indexes both tables.
    const int type = m_job.fileType >= 0 && m_job.fileType <= 2 ? m_job.fileType : EDITED_MP3;
    std::string name = GetFileNamePart(m_job.sourcePath);
    ReplaceFileExtension(name, "");
    name += std::string("_edited") + kExtensions[type];
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.filter = kFilters[type];
    // The +1 skips the dot: ".mp3" gives "mp3".
    request.defaultExtension = kExtensions[type] + 1;
    request.startFolder = GetDirectoryPart(m_job.sourcePath);
    request.fileName = name;
    request.overwritePrompt = true;
    for (;;) {
        const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
        if (!chosen.ok)
            return 0;
        m_job.outputPath = chosen.path;
        // The path is stored first because NotesPath is asked for the new output. The file
        // dialog's overwrite prompt is about the chosen file, so an existing notes file needs its
        // own question; CF3 skips it.
        if (type == EDITED_CF3 || !platform::FileExists(m_job.NotesPath()))
            return 1;
        const std::string question = m_job.NotesPath() + " already exists. \nDo you want to replace it?";
        if (platform::MessageBox(GetWidget(), question, "Tamberlyn Warning", MB_YESNO | MB_ICONWARNING) == IDYES)
            return 1;
    }
}

void CExportEditedAudio::EnableControls(bool enable)
{
    for (int id : kButtons)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
    for (int id : { IDC_EDITED_COPY_ORIGINAL, IDC_EDITED_COPY_EXPORTED })
        if (CWnd* list = GetDlgItem(id))
            list->EnableWindow(enable);
    // The loop above enabled both move buttons regardless of the selection, so they are set again
    // from it.
    if (enable)
        UpdateMoveButtons();
}

void CExportEditedAudio::OnOK()
{
    // A second Start during a run must not change the job's settings under its thread.
    if (Running())
        return;
    if (!ChooseOutputFile()) {
        SetStatus("File creation cancelled.");
        return;
    }
    // The start and stop of the recording complete a partial list here, on
    // the UI thread; the worker gets its own copy of the notes.
    std::vector<EditedLine> lines;
    // Text and note index are collected before the list is emptied and refilled from `lines`
    // below.
    for (int line = 0; line < Exported().GetCount(); ++line) {
        CString text;
        Exported().GetText(line, text);
        lines.push_back({ text.str(), static_cast<int>(Exported().GetItemData(line)) });
    }
    EditedCopyJob::EnsureStartStopNotes(lines, m_originalCount);
    Exported().ResetContent();
    // Cleared so that a second run does not also export the lines of the first.
    m_job.lineNotes.clear();
    for (const EditedLine& line : lines) {
        const int at = Exported().AddString(CString(line.text));
        Exported().SetItemData(at, static_cast<DWORD_PTR>(line.note));
        m_job.lineNotes.push_back(line.note);
    }
    // Comes last: the file type, path and line order have to be in the job before its run starts.
    StartRun();
}
