// The view's MP3 export and import: the output name, the copy of a recording
// that already holds MP3 audio, the two export dialogs, and the import of an
// MP3 file with its own notes file or with fresh Start and Stop notes.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/export/Mp3ExportDialogs.h"
#include "fileops/export/Mp3ExportJob.h"
#include "fileops/export/Mp3Import.h"
#include "platform/win/FileDialog.h"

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
    char defaultName[260];
    char outputPath[260] = "";
    std::string name = m_playFileName.str();
    ReplaceFileExtension(name, ".mp3");
    std::snprintf(defaultName, sizeof defaultName, "%s", name.c_str());
    if (AskOutputFileName(defaultName, outputPath, ".mp3") != 1)
        return;

    const std::string source = CurrentFilePath.str();
    if (m_audio.GetFileType() == kMp3FileType) {
        // The copy leaves out an embedded notes block; the recording itself is
        // only read.
        if (Mp3ExportJob::CopyMp3Audio(source, outputPath) != 0)
            WarningBox(std::string("Can't export this file to MP3.\n") + outputPath);
        return;
    }

    INT_PTR result = RunMp3Dialog<CMP3SimpleExportDlg>(this, m_audio, source, outputPath, m_recordFileCount,
        m_recordingType);
    if (result == kAdvancedResult)
        result = RunMp3Dialog<CMP3ExportDlg>(this, m_audio, source, outputPath, m_recordFileCount, m_recordingType);
    if (result == IDCANCEL)
        WarningBox(kStoppedText);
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
