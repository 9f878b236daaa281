// The view's MP3 export and import: the output name, the copy of a recording
// that already holds MP3 audio, the two export dialogs, and the import of an
// MP3 file with its own notes file or with fresh Start and Stop notes.
#include "shell/view/CSndEditView.h"

#include <filesystem>

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/export/ExportCommon.h"
#include "fileops/export/Mp3ExportDialogs.h"
#include "fileops/export/Mp3ExportJob.h"
#include "fileops/export/Mp3Import.h"
#include "notes/export/NotesTextExport.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

namespace {
constexpr int kMp3FileType = 256;
constexpr int kAdvancedResult = 99;
constexpr const char* kStoppedText = "MP3 conversion was stopped before completing";

template <class Dialog>
INT_PTR RunMp3Dialog(CSndEditView* view, CAudioObjectRecord& audio, const std::string& input, const std::string& output,
    int fileCount, int recordingType)
{
    Dialog dialog(view);
    dialog.m_fileCount = fileCount;
    dialog.m_protectedFiles = view->CurrentRecordingFiles();
    dialog.SetSource(input, static_cast<int>(audio.GetSampleRate()), audio.GetSampleWidth(), audio.GetChannels(), output,
        recordingType);
    return dialog.DoModal();
}

// The export folder named after the recording: entered when it exists, else
// made; false (after the warning) when it cannot be.
bool PrepareExportFolder(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    if (std::filesystem::create_directory(folder, error) && !error)
        return true;
    platform::MessageBox(nullptr, "Can't create specified export directory. Export is incomplete.",
        "Tamberlyn Warning", MB_OK | MB_ICONWARNING);
    return false;
}

// The recording's notes file copied beside an MP3 export, and the notes as
// text beside it; each replaces its old file only once it is complete.
void ExportMp3Companions(CSndEditView& view, const std::string& notesOut, const std::string& textOut)
{
    std::string notesIn = CurrentFilePath.str();
    ReplaceFileExtension(notesIn, NotesExtension);
    if (!platform::FileExists(notesIn))
        return;
    if (platform::FileExists(notesOut))
        platform::SetReadOnlyMark(notesOut, false);
    if (!platform::CopyFileReplacing(notesIn, notesOut).ok()) {
        view.WarningBox("Can't export this file to MP3.\n" + notesOut);
        return;
    }
    if (platform::FileExists(textOut))
        platform::SetReadOnlyMark(textOut, false);
    ExportNotesAsText(textOut, view.m_notes);
}
} // namespace

void CSndEditView::OnUpdateExportMp3(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && !ExportBusy());
}

void CSndEditView::OnUpdateImportMp3(CCmdUI* ui)
{
    ui->Enable(!ExportBusy());
}

void CSndEditView::OnExportMp3()
{
    if (!FeatureCf3Export)
        return;
    const bool vantrel = EditionCode == EDITION_VANTREL;
    const CString savedDefaultDir = m_defaultDir;
    char defaultName[260];
    char outputPath[260] = "";
    std::string name = m_playFileName.str();
    ReplaceFileExtension(name, ".mp3");
    if (vantrel) {
        // The export goes into a folder named after the recording, beside it.
        // The names are built here; the recording's own path is left alone.
        std::string folder = CurrentFilePath.str();
        ReplaceFileExtension(folder, "");
        if (!PrepareExportFolder(folder))
            return;
        m_defaultDir = CString(folder + "/");
        name = folder + "/" + GetFileNamePart(folder) + ".mp3";
    }
    std::snprintf(defaultName, sizeof defaultName, "%s", name.c_str());
    const int asked = AskOutputFileName(defaultName, outputPath, ".mp3");
    m_defaultDir = savedDefaultDir;
    if (asked != 1)
        return;

    const std::string source = CurrentFilePath.str();
    if (m_audio.GetFileType() == kMp3FileType) {
        // The copy leaves out an embedded notes block; the recording itself is
        // only read.
        if (Mp3ExportJob::CopyMp3Audio(source, outputPath) != 0)
            WarningBox(std::string("Can't export this file to MP3.\n") + outputPath);
        return;
    }

    // The notes and text companions must not be files of the recording either;
    // refused before anything is encoded.
    std::string notesOut = outputPath, textOut = outputPath;
    ReplaceFileExtension(notesOut, NotesExtension);
    ReplaceFileExtension(textOut, ".txt");
    if (vantrel
        && (exportjobs::IsProtectedFile(notesOut, CurrentRecordingFiles())
            || exportjobs::IsProtectedFile(textOut, CurrentRecordingFiles()))) {
        WarningBox(exportjobs::kSameNameText);
        return;
    }

    INT_PTR result = RunMp3Dialog<CMP3SimpleExportDlg>(this, m_audio, source, outputPath, m_recordFileCount,
        m_recordingType);
    if (result == kAdvancedResult)
        result = RunMp3Dialog<CMP3ExportDlg>(this, m_audio, source, outputPath, m_recordFileCount, m_recordingType);
    if (result == IDCANCEL)
        WarningBox(kStoppedText);
    // The notes go with the audio only when every file was encoded; the old
    // companions stay until their replacements are ready.
    if (vantrel && result == IDOK)
        ExportMp3Companions(*this, notesOut, textOut);
}

void CSndEditView::OnImportMp3()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = "MP3 Files (*.mp3)|*.mp3||";
    request.defaultExtension = "mp3";
    request.startFolder = m_recordArray.RecordArrayGetRecordingDir();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    CloseCurrentFile();
    if (m_audio.OpenFile(chosen.path) != 0) {
        WarningBox("File not found!");
        return;
    }
    const Mp3ImportPlan plan = PlanMp3Import(chosen.path, NotesExtension);
    CurrentFilePath = CString(chosen.path);
    m_playFileName = CString(chosen.path);
    std::string title = chosen.path;
    ReplaceFileExtension(title, "");
    m_strTitle = CString(title);
    for (CBookmarks* list : { &m_notes, &m_agenda }) {
        list->m_title = title;
        for (int i = 0; i < 10 && i < kDefaultNoteTextCount; ++i)
            list->SetDefaultText(i, m_defaultNoteTexts[i].str());
        list->m_markerLabels.assign(kMarkerCount, std::string());
        list->m_markerSeparateNote.assign(kMarkerCount, 0);
        list->m_markerNoArchive.assign(kMarkerCount, 0);
        for (int i = 0; i < kMarkerCount; ++i) {
            list->m_markerLabels[i] = m_markerTexts[i].str();
            list->m_markerSeparateNote[i] = static_cast<uint16_t>(m_markerAddNow[i]);
            list->m_markerNoArchive[i] = static_cast<uint16_t>(m_markerNoArchive[i]);
        }
        list->m_version = 13;
        list->m_edition = static_cast<uint32_t>(EditionCode);
    }
    if (EditionCode == EDITION_POMBREY) {
        m_notesEnabled = 1;
        m_recordingType = 1;
    }
    EnableNoteButtons();
    // An MP3 that has its own notes file is taken with them: nothing is
    // written over that file and no notes are added.
    if (!plan.keepNotes)
        WriteCurrentNotesFile();
    if (!OpenAudioFile(CString(chosen.path))) {
        WarningBox("Can't open imported mp3 / bkm file!");
        return;
    }
    ShowPlayPosition(0);
    m_playStart = 0;
    m_audio.SeekToTime(0);
    if (!plan.keepNotes) {
        AddImportNotes(m_notes, plan.stopMs);
        WriteCurrentNotesFile();
    }
    OnRefreshNotes();
}
