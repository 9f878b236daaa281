// The view's Convert command and the output-name question it shares with the
// MP3 export: the dialog's choices, the channel-pair file, the WAV conversion
// through the file-processing dialog and the reopening of the file it had.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/export/CConvertDialog.h"
#include "fileops/export/ConvertChoices.h"
#include "fileops/export/ExportCommon.h"
#include "platform/win/FileDialog.h"

bool CSndEditView::ExportBusy() const
{
    return m_isPlaying != 0 || m_isRecording != 0 || m_followLive != 0;
}

// Lists the names an export must not write over: the current file, the play file, the channel-pair
// files and the notes. The names are built without looking at the disk, so some may not exist.
// Without a current file the list is empty.
std::vector<std::string> CSndEditView::CurrentRecordingFiles() const
{
    std::vector<std::string> files;
    const std::string current = CurrentFilePath.str();
    if (current.empty())
        return files;
    files.push_back(current);
    if (!m_playFileName.str().empty())
        files.push_back(m_playFileName.str());
    // Two pairs are listed per recorded file and at least one file is assumed: a count of 0 gives
    // pairs 1 and 2, a count of 2 gives 1 to 4.
    for (int pair = 1; pair <= std::max(m_recordFileCount, 1) * 2; ++pair) {
        std::string device = current;
        AddChannelPairSuffix(device, pair);
        files.push_back(device);
    }
    std::string notes = current;
    ReplaceFileExtension(notes, NotesExtension);
    files.push_back(notes);
    return files;
}

void CSndEditView::OnUpdateConvert(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && !ExportBusy());
}

// Both buffers must hold 260 bytes. `defaultName` is read and then overwritten with the name
// offered; `outputPath` is filled only when 1 is returned.
int CSndEditView::AskOutputFileName(char* defaultName, char* outputPath, const char* extension)
{
    if (m_newEmptyRecording) {
        WarningBox(exportjobs::kNothingRecordedYet);
        return 0;
    }
    const std::string requested = extension ? extension : "";
    const std::string name = convertchoices::OutputDefaultName(defaultName, requested);
    std::snprintf(defaultName, 260, "%s", name.c_str());

    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.overwritePrompt = true;
    request.startFolder = m_defaultDir.str();
    request.fileName = name;
    // Only the exact text ".mp3" selects the MP3 filter. Everything else, such as the "wav"
    // OnConvert passes or a null extension, gets the WAV one.
    if (requested == ".mp3") {
        request.filter = "MP3 Files (*.mp3)|*.mp3||";
        request.defaultExtension = "mp3";
    } else {
        request.filter = "Wave Files (*.wav)|*.wav||";
        request.defaultExtension = "wav";
    }
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return 0;
    // Compared by identity, so that another spelling or a link of a file of
    // the current recording is refused as well.
    if (chosen.path == CurrentFilePath.str() || exportjobs::IsProtectedFile(chosen.path, CurrentRecordingFiles())) {
        WarningBox(exportjobs::kSameNameText);
        return 0;
    }
    std::snprintf(outputPath, 260, "%s", chosen.path.c_str());
    return 1;
}

// The conversion works on whatever file m_audio has open, so the chosen pair's file is opened
// first if it is another one. From then on each way out has to reopen the saved file.
void CSndEditView::OnConvert()
{
    CConvertDialog dialog(this);
    dialog.SetSourceFormat(static_cast<int>(m_audio.GetSampleRate()), m_audio.GetSampleWidth(), m_audio.GetChannels(),
        m_audio.GetFileType(), m_recordFileCount, m_defaultRecordingType);
    if (dialog.DoModal() != IDOK)
        return;

    // The chosen pair's file becomes the play file for the conversion.
    const std::string saved = m_audio.GetFileName();
    std::string playFile = CurrentFilePath.str();
    AddChannelPairSuffix(playFile, dialog.m_channelPair);
    const bool switched = playFile != saved;
    if (switched && !ReopenFile(playFile.c_str())) {
        // Back to the file it had, so the view is never left without one.
        ReopenFile(saved.c_str());
        ErrorBox("Can't open file requested file");
        return;
    }

    char defaultName[260];
    char outputPath[260] = "";
    const std::string base = convertchoices::ConvertDefaultName(GetFileNamePart(playFile));
    const std::string currentBase = GetFileNamePart(CurrentFilePath.str());
    for (;;) {
        // Filled again on every round, because AskOutputFileName changes the buffer.
        std::snprintf(defaultName, sizeof defaultName, "%s", base.c_str());
        if (!AskOutputFileName(defaultName, outputPath, "wav")) {
            if (switched)
                ReopenFile(saved.c_str());
            return;
        }
        // Compared with the current recording's base name, not the pair file's. A match asks
        // again, and the loop is left only by another name or by cancelling the question.
        if (!convertchoices::SameBaseName(outputPath, currentBase))
            break;
        WarningBox("Output base file name must not be the same as input base name!");
    }

    // ConvertToWav takes no rate, width or channel settings from the dialog apart from the codec
    // index, so these have to be set on m_audio before it is called.
    m_audio.SetOutputSampleRate(static_cast<float>(dialog.m_outputRate));
    m_audio.SetOutputEncoding(dialog.m_outputBytes);
    m_audio.SetOutputChannels(dialog.m_outputChannels);
    m_audio.SetChannelMode(dialog.m_channelMode);
    m_audio.SetMonoMix(dialog.m_monoMix);
    m_audio.ConvertToWav(outputPath, convertchoices::CodecIndex(dialog.m_outputRate), 0, m_fileFormat.micPlacement);

    if (switched)
        ReopenFile(saved.c_str());
    RestoreNoteFocus();
}
