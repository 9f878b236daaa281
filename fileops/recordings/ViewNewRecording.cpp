// New: the name of a new recording (asked in the file-name dialog, or made),
// checked before the current file is finished, made unique among the
// recording's audio, notes and device files, and the empty file created.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "base/helpers/TimeFormat.h"
#include "engine/workers/WorkerGlobals.h"
#include "fileops/recordings/FileNameDlg.h"
#include "fileops/recordings/RecordingFiles.h"
#include "shell/view/StartupArguments.h"
#include "shell/view/TransportGlobals.h"

#include <cctype>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLastNumber = 998;
// What a typed name may take beside it: " (998)", a device suffix "(13-14)"
// and the longest extension.
constexpr size_t kNameReserve = 6 + 7 + 5;

const char kBadFolder[] = "The Default Recording Directory is incorrect. \n Restart Tamberlyn and select "
                          "Edit/Preferences from the menu, and then set the Default Recording Directory to a valid "
                          "location";
const char kTooLong[] = "Invalid Filename:\nThis filename is too long.  Please enter a shorter name.";

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Every file a recording of this path would own: the audio, its notes files
// and the per-device files.
bool NameTaken(const std::string& path)
{
    std::string stem = path;
    ReplaceFileExtension(stem, "");
    if (Exists(path) || Exists(stem + ".bkm") || Exists(stem + NotesExtension) || Exists(stem + LiveNotesExtension))
        return true;
    for (int i = 1; i < CRecordArray::kRecorders; ++i)
        if (Exists(CRecordArray::DeviceFileName(path, i)))
            return true;
    return false;
}

bool Fits(const std::string& path)
{
    return recordingfiles::PathFits(CRecordArray::DeviceFileName(path, CRecordArray::kRecorders - 1))
        && recordingfiles::PathFits(path);
}

// The refusal of a typed name, or null.
const char* NameRefusal(const std::string& name)
{
    if (name.find('.') != std::string::npos)
        return "Invalid Filename:\nThe entered New File Name includes a file extention.  Please let Tamberlyn pick "
               "the appropriate file extention based on the Recording Type you have selected.";
    if (name.find_first_of(":\\/") != std::string::npos)
        return "Invalid Filename:\nThe entered New File Name includes a directory path. The folder where the "
               "recording file will be stored must be specified in the program preferences.  Use the pulldown menu "
               "selection Edit/Preferences, and enter the path name in the Default Directory section of the Files "
               "tab.";
    if (name.find('&') != std::string::npos)
        return "Invalid Filename:\nThe entered New File Name includes an '&' character.  Please enter a new name "
               "that doesn't use that character.";
    if (name.size() > 258 || name.size() + kNameReserve > NAME_MAX)
        return kTooLong;
    return nullptr;
}

} // namespace

void CSndEditView::AppendDateStamp(std::string& path)
{
    // Only the digits of the date: no separator of any locale can reach the name.
    std::string date;
    for (char c : FormatLocaleDate(std::time(nullptr)))
        if (std::isdigit(static_cast<unsigned char>(c)))
            date += c;
    path += " " + date;
}

int CSndEditView::BuildNewFileName(std::string& path, int useName)
{
    if (!path.empty() && path.back() != '/')
        ReplaceFileExtension(path, "");
    if (!useName && !m_filePrefix.IsEmpty()) {
        if (!path.empty() && path.back() == '/') {
            path += m_filePrefix.str();
            AppendDateStamp(path);
        } else {
            const std::string folder = GetDirectoryPart(path);
            path = folder + m_filePrefix.str() + " " + path.substr(folder.size());
        }
    }
    if (path.empty() || path.back() == '/') {
        path += NewFileTypeName(m_recordingType);
        AppendDateStamp(path);
    }
    std::string extension = ".wav";
    switch (m_recordFormat.fileTypeCode) {
    case 1:
        extension = ".aiff";
        break;
    case 4:
        extension = ".au";
        break;
    case 256:
        if (EditionCode == EDITION_HALDEN)
            extension = ".mp3";
        else if (EditionCode == EDITION_POMBREY)
            extension = m_recordingType == 8 ? ".cf3" : ".mp3";
        else
            extension = m_recordingType == 13 ? ".mp3" : ".cf3";
        break;
    default:
        break;
    }
    const std::string base = path;
    std::string candidate = base + extension;
    for (int n = 2;; ++n) {
        if (!Fits(candidate))
            return 2;
        if (!NameTaken(candidate))
            break;
        if (n > kLastNumber)
            return 1;
        candidate = base + " (" + std::to_string(n) + ")" + extension;
    }
    path = candidate;
    return 0;
}

void CSndEditView::OnUpdateFileNew(CCmdUI* ui)
{
    ui->Enable(EditionCode != EDITION_LISKET && EditionCode != EDITION_TOBRIN && EditionCode != EDITION_VANTREL
        && !m_isPlaying.load() && !m_isRecording.load());
    ArgumentIsCommand = 0;
}

void CSndEditView::OnFileNew() { OnNewRecording(); }

void CSndEditView::OnNewButton()
{
    OnNewRecording();
    RestoreNoteFocus();
}

void CSndEditView::OnNewRecording()
{
    // The folder of the new recording, and the note texts cleared.
    std::string dir = m_recordArray.RecordArrayGetRecordingDir();
    if (dir.empty())
        dir = m_defaultDir.str();
    m_strNewNote.Empty();
    m_strNoteTime.Empty();
    m_strAgendaItem.Empty();
    // The name dialog starts from the preferences' format and type.
    FileNameDlg dlg(this);
    dlg.m_multichannelFormat = m_multichannelFormat;
    dlg.m_fontSize = m_notesFontSize;
    dlg.SetSoundQuality(m_defaultRecordingType);
    // An unusable folder ends New; the program goes on.
    if (!EnterDefaultRecordingDir()) {
        WarningBox(kBadFolder);
        return;
    }
    std::string name;
    if (!AskNewRecordingName(dlg, dir, name))
        return;
    // Only now is the current file finished; a notes write that failed keeps it.
    // The player lets go of the file first: the script's New comes while it
    // may still play, and its worker reads the file until parked.
    if (m_isPlaying)
        StopPlayback();
    if (!FinishCurrentFile())
        return;
    m_newDone = 1;
    // The panels of the finished file go (the agenda's stays for a template);
    // a later open makes them anew instead of closing the one still up.
    DestroyChildPanels(dlg.m_templateChosen);
    ResetNotes(dlg.m_templateChosen);
    m_recordingType = dlg.m_recordingType;
    SetRecordingType(m_recordingType);
    m_newFileName = name;
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path += '/';
    int built;
    if (!name.empty()) {
        path += name;
        built = BuildNewFileName(path, 1);
    } else {
        built = BuildNewFileName(path, dlg.m_templateChosen);
    }
    if (!CreateNewRecordingFiles(path, built))
        return;
    ShowEmptyRecording(path);
    StartNewRecordingNotes(path, dlg.m_templateChosen, dlg.m_templatePath.str());
    // No agenda item or marker selected; typing goes to the note entry.
    m_agendaSelection = 0;
    m_markerSelection = 0;
    ArrangeWindows();
    OnFocusNoteEntry();
    UpdateData(FALSE);
}

// The name, asked again until it is usable. Nothing has been finished yet, so
// a refused or cancelled name changes nothing. False when the dialog was
// cancelled; an empty name means one is made from the prefix and the date.
bool CSndEditView::AskNewRecordingName(FileNameDlg& dlg, const std::string& dir, std::string& name)
{
    for (;;) {
        std::string proposal;
        if (ArgumentIsCommand) {
            // A command word's recording name, as the caller gave it; a name
            // refused below is asked for in the dialog.
            ArgumentIsCommand = 0;
            name = m_scriptArgs[1].str();
        } else if (QuickNew) {
            name.clear();
        } else {
            const CString savedName = m_strFileName;
            const CString savedTitle = m_strTitle;
            const int savedType = m_recordingType;
            m_recordingType = dlg.m_recordingType;
            proposal = dir;
            BuildNewFileName(proposal, 0);
            m_recordingType = savedType;
            ReplaceFileExtension(proposal, "");
            proposal = GetFileNamePart(proposal);
            dlg.m_name = proposal;
            m_strFileName.Empty();
            m_strTitle.Empty();
            UpdateData(FALSE);
            if (dlg.DoModal() != IDOK) {
                if (m_newDone) {
                    m_strFileName = savedName;
                    m_strTitle = savedTitle;
                }
                UpdateData(FALSE);
                return false;
            }
            name = dlg.m_name.str();
        }
        // The proposal kept counts as no name.
        if (!proposal.empty() && name == proposal)
            name.clear();
        const char* refusal = name.empty() ? nullptr : NameRefusal(name);
        if (!refusal)
            return true;
        WarningBox(refusal);
    }
}

// The new files made empty under the path BuildNewFileName gave (`built` its
// result). False, after the box and with nothing open, when they could not be.
bool CSndEditView::CreateNewRecordingFiles(const std::string& path, int built)
{
    if (built == 2) {
        WarningBox(kTooLong);
        AbandonOpen();
        return false;
    }
    m_atEndOfFile = 0;
    const auto couldNotCreate = [&] {
        CString text;
        text.Format("Could not create the file:\n%s.\nIs this disk available with enough space?", path.c_str());
        WarningBox(text.str());
    };
    if (built == 1) {
        couldNotCreate();
        AbandonOpen();
        return false;
    }
    CurrentFilePath = path;
    m_playFileName = path;
    m_recordBaseName = path;
    m_recordArray.RecordArraySetFileNames(path);
    m_audio.SetFileName(path);
    const int bitrate = m_recordingType == 5 ? m_soundQualities.m_mp3Bitrate : m_mp3BitRate.load();
    m_recordArray.RecordArraySetMp3Bitrate(bitrate);
    m_audio.SetMp3Bitrate(bitrate);
    if (m_recordArray.RecordArrayBeginAppend() != 0) {
        couldNotCreate();
        // No file of this New is left behind: every name was free before.
        m_recordArray.RecordArrayCloseFiles();
        for (int i = 0; i < CRecordArray::kRecorders; ++i)
            ::unlink(CRecordArray::DeviceFileName(path, i).c_str());
        AbandonOpen();
        return false;
    }
    return true;
}

// The form, the transport and the file's flags as for an empty recording.
void CSndEditView::ShowEmptyRecording(const std::string& path)
{
    ShowFileName(path);
    OnCopyFileNameToClipboard();
    m_transport.Set(1, 0, 0, 0);
    m_position = 0.0f;
    m_appended = 0;
    m_newEmptyRecording = 1;
    m_undoAvailable = 0;
    m_tookRecording = 0;
    m_fileWriteProtected = 0;
    m_modifyAllowed = 0;
    m_fileModified = 0;
    m_recordArray.RecordArrayResetPositions();
    m_audio.ResetPositions();
    ReloadCurrentFile();
    CurrentTime = 0.0;
    UpdateTimeField(0.0);
    UpdateStatusText();
    ResetPositionDisplay(1);
    SetFileLoaded();
}

// The notes start with the title, the default texts, the markers and the
// sound quality of the new recording, and a template's agenda.
void CSndEditView::StartNewRecordingNotes(const std::string& path, int templateChosen, const std::string& templatePath)
{
    if (!m_notesEnabled) {
        m_notes.m_soundQualities.CopyValues(m_soundQualities);
        m_notes.m_soundQualities.m_qualityType = m_recordingType;
        return;
    }
    std::string title = GetFileNamePart(path);
    ReplaceFileExtension(title, "");
    m_strTitle = title;
    m_notes.m_title = title;
    m_agenda.m_title = title;
    OnRefreshNotes();
    for (int i = 0; i < kDefaultNoteTextCount; ++i) {
        m_notes.SetDefaultText(i, m_defaultNoteTexts[i].str());
        m_agenda.SetDefaultText(i, m_defaultNoteTexts[i].str());
    }
    for (CBookmarks* list : { &m_notes, &m_agenda }) {
        list->m_markerLabels.assign(kMarkerCount, std::string());
        list->m_markerNoArchive.assign(kMarkerCount, 0);
        list->m_markerSeparateNote.assign(kMarkerCount, 0);
        for (int i = 0; i < kMarkerCount; ++i) {
            list->m_markerLabels[i] = m_markerTexts[i].str();
            list->m_markerNoArchive[i] = static_cast<uint16_t>(m_markerNoArchive[i]);
            list->m_markerSeparateNote[i] = static_cast<uint16_t>(m_markerAddNow[i]);
        }
        list->m_version = 13;
        list->m_edition = static_cast<uint32_t>(EditionCode);
    }
    m_notes.m_soundQualities.CopyValues(m_soundQualities);
    m_notes.m_soundQualities.m_qualityType = m_recordingType;
    if (templateChosen)
        CopyAgendaFromTemplate(templatePath);
    EnableNoteButtons();
    if (EditionCode == EDITION_HALDEN)
        WriteCurrentNotesFile();
}
