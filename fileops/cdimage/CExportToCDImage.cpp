// The CD image and archive export dialog: its start-up (folder name with the
// time, format and time lists), Start with its checks and the replacement
// question, the timers that draw the job's progress and end the dialog, and
// Cancel, which asks before stopping a run.
#include "fileops/cdimage/CExportToCDImage.h"

#include <ctime>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "base/helpers/TimeFormat.h"
#include "engine/records/CVoiceBoost.h"
#include "fileops/cdimage/DoneEvent.h"
#include "base/helpers/ExportFolders.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/files/FileIdentity.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

namespace {

// Collects the export's settings in a window, hands them to a CdImageJob and follows that job
// until it ends. OnInitDialog fills the fields, OnOK reads them back, and StartExport checks them,
// clears an existing folder and copies everything into m_job before starting its thread. From then
// on the UI thread only polls: OnTimer reads the job's progress values and, once the job has
// stopped, calls EndRun, which joins it and closes the window. Cancelling a run only asks the job
// to stop, so that path also ends in OnTimer. m_started separates a window still being filled in
// from one with a run.
constexpr const char* kTimeLines[] = { "30 minutes", "45 minutes", "60 minutes", "70 minutes", "80 minutes",
    "90 minutes", "120 minutes", "Unlimited", "700Meg Data" };
// Positions in kTimeLines. OnFormatChange selects by them and CdImageJob::MinutesForTimeLine
// switches on the same numbers, so a line added or moved above must be changed in all three
// places.
constexpr int kSeventy = 3, kUnlimited = 7, kDataLine = 8;

// Removes everything below `folder`, then the folder; links are removed,
// never followed.
int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // With FTW_DEPTH a folder is reported as FTW_DP after its contents, so rmdir finds it empty. A
    // folder that can't be read arrives as another type, unlink fails on it, and the nonzero
    // result stops the walk.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

bool RemoveFolderTree(const std::string& folder)
{
    // The first entry that can't be removed ends the walk, so false may leave the folder partly
    // emptied.
    return ::nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// Looks for an entry of this name, whatever its type: lstat doesn't follow links, so a plain file
// or a dangling link also counts as existing and leads to the replace question.
bool FolderExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Replaced(std::string text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CExportToCDImage, CDialog)
ON_WM_TIMER()
ON_CBN_SELCHANGE(IDC_CD_IMAGE_FORMAT, &CExportToCDImage::OnFormatChange)
END_MESSAGE_MAP()

CExportToCDImage::CExportToCDImage(CWnd* parent)
    : CDialog(IDD, parent)
    , m_cancel(m_job.cancelFlag())
{
}

CExportToCDImage::~CExportToCDImage()
{
    // A run still going when the window went away under it.
    if (m_started)
        m_job.Cancel();
    m_job.Join();
}

void CExportToCDImage::SetSource(const std::string& sourcePath, const std::string& exportDir, int useSourceFolder)
{
    m_sourcePath = sourcePath;
    m_useSourceFolder = useSourceFolder;
    // The folder is kept as it is ("&" too): the archive finds its entries by
    // this folder.
    m_exportDir = useSourceFolder ? GetDirectoryPart(sourcePath) : exportDir;
    // StartExport puts the folder name straight after this path, so the separator has to be here
    // already.
    if (m_exportDir.empty() || m_exportDir.back() != '/')
        m_exportDir += '/';
    m_applyVoiceBoost = 0;
}

// The width comes before the channels here, while MinutesForTimeLine takes channels before width.
// All are plain ints, so the compiler won't notice a swap.
void CExportToCDImage::SetFormat(int sampleRate, int sampleWidth, int channels, int style)
{
    m_sampleRate = sampleRate;
    m_sampleWidth = sampleWidth;
    m_channels = channels;
    m_style = style;
}

BOOL CExportToCDImage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A view's setting replaces whatever the caller put in m_archivePrompts, so m_view has to be
    // set before the window is made.
    if (m_view)
        m_archivePrompts = m_view->m_archivePrompts;
    std::string base = GetFileNamePart(m_sourcePath);
    ReplaceFileExtension(base, "");
    if (m_notes && m_notes->m_title.empty())
        m_notes->m_title = base;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char date[64], hour[16], rest[32];
    std::strftime(date, sizeof date, " (%b-%d-%y ", &local);
    // The hour is built by hand to get a 12-hour clock without a leading zero. 15:07:09 gives "3-"
    // here and "07-09 PM)" from the next call; dashes stand in for colons because the text becomes
    // a folder name.
    std::snprintf(hour, sizeof hour, "%d-", local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour);
    std::strftime(rest, sizeof rest, "%M-%S %p)", &local);
    m_folderName = base + date + hour + rest;
    if (!m_caption.empty())
        SetWindowText(CString(m_caption));
    m_title = m_notes ? m_notes->m_title : std::string();

    SetDlgItemText(IDC_CD_IMAGE_EXPORT_DIR, CString(m_exportDir));
    SetDlgItemText(IDC_CD_IMAGE_FOLDER_NAME, CString(m_folderName));
    SetDlgItemText(IDC_CD_IMAGE_TITLE, CString(m_title));
    if (!m_dirLabel.empty())
        SetDlgItemText(IDC_CD_IMAGE_DIR_LABEL, CString(m_dirLabel));
    if (!m_progressLabel.empty())
        SetDlgItemText(IDC_CD_IMAGE_PROGRESS_LABEL, CString(m_progressLabel));
    SetDlgItemText(IDC_CD_IMAGE_MARKER_MINUTES, CString(std::to_string(m_sectionMinutes)));
    if (auto* c = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_MARKERS)))
        c->SetCheck(m_sectionMarkers ? BST_CHECKED : BST_UNCHECKED);
    if (auto* c = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_VOICEBOOST)))
        c->SetCheck(BST_UNCHECKED);
    for (int id : { IDC_CD_IMAGE_UPPER, IDC_CD_IMAGE_LOWER })
        if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(id)))
            bar->SetRange32(0, 100);

    auto* times = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_TIME_LIST));
    auto* formats = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_FORMAT));
    for (const char* line : kTimeLines)
        times->AddString(CString(line));
    // Both the order and the spelling of these lines matter. The position is passed to the job as
    // formatLine and compared there with kAudioCd, kDataCd, kMp3Cd and kArchiveCd, while
    // OnFormatChange and EnableInputs compare the text.
    formats->AddString(CString("Audio CD"));
    formats->AddString(CString("Data CD"));
    formats->AddString(CString("MP3 CD"));
    if (EditionCode == EDITION_HALDEN || EditionCode == EDITION_POMBREY || EditionCode == EDITION_TESSALY) {
        formats->AddString(CString("Archive CD"));
        formats->SetCurSel(CdImageJob::kArchiveCd);
    } else {
        formats->SetCurSel(CdImageJob::kMp3Cd);
    }
    // Selecting a line from code sends no change message, so the time list and pre-roll are
    // brought in step with the format by hand.
    OnFormatChange();
    // Hidden controls keep their selections and OnOK still reads them, so an archive runs with the
    // time line and pre-roll of the default format chosen above.
    if (!m_showFormatChoices)
        for (int id : { IDC_CD_IMAGE_FORMAT, IDC_CD_IMAGE_FORMAT_LABEL, IDC_CD_IMAGE_TIME_LIST,
                 IDC_CD_IMAGE_TIME_LABEL, IDC_CD_IMAGE_PRE_ROLL }) {
            GetDlgItem(id)->EnableWindow(FALSE);
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        }
    // The section marker fields are shown for the web kind alone, the same condition under which
    // ExportWorker adds the markers.
    const bool web = m_kind == CdImageJob::kWeb;
    for (int id : { IDC_CD_IMAGE_MARKERS, IDC_CD_IMAGE_MARKER_MINUTES, IDC_CD_IMAGE_MARKER_LABEL })
        GetDlgItem(id)->ShowWindow(web ? SW_SHOW : SW_HIDE);
    // Unattended: the window stays out of sight while it runs.
    if (!m_archivePrompts)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE);
    return TRUE;
}

// Each call puts the time list and pre-roll back to the format's defaults and leaves them open to
// the user for an audio CD only. A caller that needs the user's time line must read it first, as
// OnOK does.
void CExportToCDImage::OnFormatChange()
{
    auto* formats = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_FORMAT));
    auto* times = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_TIME_LIST));
    auto* preRoll = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_PRE_ROLL));
    CString line;
    m_formatChoice = formats->GetCurSel();
    if (m_formatChoice >= 0)
        formats->GetLBText(m_formatChoice, line);
    const std::string format = line.str();
    bool audioCd = false;
    if (format == "Data CD") {
        times->SetCurSel(kDataLine);
        preRoll->SetCheck(BST_CHECKED);
        m_style = CdImageJob::kWavTracks;
    } else if (format == "MP3 CD" || format == "Archive CD") {
        times->SetCurSel(kUnlimited);
        preRoll->SetCheck(BST_UNCHECKED);
        m_style = format == "MP3 CD" ? CdImageJob::kMp3PerEntry : CdImageJob::kArchiveCopy;
    } else {
        audioCd = true;
        times->SetCurSel(kSeventy);
        preRoll->SetCheck(BST_CHECKED);
        m_style = CdImageJob::kWavTracks;
    }
    times->EnableWindow(audioCd);
    preRoll->EnableWindow(audioCd);
}

// Locks the choices while a job is using them; OnOK unlocks them again after a refused start. The
// Cancel button is left out on purpose, as it has to work during a run.
void CExportToCDImage::EnableInputs(bool enable)
{
    for (int id :
        { IDC_CD_IMAGE_FOLDER_NAME, IDC_CD_IMAGE_TITLE, IDC_CD_IMAGE_FORMAT, IDC_CD_IMAGE_VOICEBOOST, IDOK })
        GetDlgItem(id)->EnableWindow(enable);
    // The time list and pre-roll stay as the format leaves them.
    CString line;
    auto* formats = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_FORMAT));
    if (formats->GetCurSel() >= 0)
        formats->GetLBText(formats->GetCurSel(), line);
    const bool audioCd = line.str() == "Audio CD";
    GetDlgItem(IDC_CD_IMAGE_TIME_LIST)->EnableWindow(enable && audioCd);
    GetDlgItem(IDC_CD_IMAGE_PRE_ROLL)->EnableWindow(enable && audioCd);
}

void CExportToCDImage::OnOK()
{
    if (m_started)
        return;
    CString text;
    GetDlgItemText(IDC_CD_IMAGE_FOLDER_NAME, text);
    m_folderName = text.str();
    GetDlgItemText(IDC_CD_IMAGE_TITLE, text);
    m_title = text.str();
    GetDlgItemText(IDC_CD_IMAGE_MARKER_MINUTES, text);
    m_sectionMinutes = std::atoi(text.str().c_str());
    m_sectionMarkers = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_MARKERS))->GetCheck() == BST_CHECKED;
    m_preRoll = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_PRE_ROLL))->GetCheck() == BST_CHECKED;
    m_applyVoiceBoost = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_VOICEBOOST))->GetCheck() == BST_CHECKED;
    // Read before OnFormatChange below, which moves the list back to the format's default: "45
    // minutes" chosen for an audio CD would otherwise turn into 70.
    const int timeLine = static_cast<CComboBox*>(GetDlgItem(IDC_CD_IMAGE_TIME_LIST))->GetCurSel();
    OnFormatChange();
    m_preRoll = static_cast<CButton*>(GetDlgItem(IDC_CD_IMAGE_PRE_ROLL))->GetCheck() == BST_CHECKED;
    m_maxMinutes = CdImageJob::MinutesForTimeLine(timeLine, m_sampleRate, m_channels, m_sampleWidth);
    EnableInputs(false);
    if (StartExport())
        return;
    EnableInputs(true);
    // Unattended nobody could answer or press Start again: the run ends here.
    if (!m_archivePrompts) {
        // The result is stored before the event is set, so a caller woken by it already finds 0 in
        // RunResult().
        End(0);
        if (m_doneEvent)
            m_doneEvent->Set();
    }
}

int CExportToCDImage::StartExport()
{
    const auto refuse = [&](const char* text) {
        if (m_archivePrompts)
            platform::MessageBox(GetWidget(), text, "Invalid character", MB_OK | MB_ICONWARNING);
        return 0;
    };
    if (!IsValidFileName(m_folderName))
        return refuse("Please enter valid folder name");
    if (m_folderName.find('&') != std::string::npos)
        return refuse("Please do not use folder names containing the ampersand ('&') character.");
    if (m_title.find('&') != std::string::npos)
        return refuse("Please do not use titles containing the ampersand ('&') character.");
    // "|" separates the archive index's fields: a title never holds one.
    m_title = Replaced(Replaced(m_title, '&', '+'), '|', '/');
    // The changed title goes back into the field because EndRun and OnCancel read the field again
    // and store it in the notes.
    SetDlgItemText(IDC_CD_IMAGE_TITLE, CString(m_title));

    const std::string entry = m_exportDir + m_folderName;
    if (FolderExists(entry)) {
        // Without questions an existing folder is never replaced.
        if (!m_archivePrompts
            || platform::MessageBox(GetWidget(), "This folder already exists.  Do you want to replace its contents?",
                   "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION)
                != IDYES)
            return 0;
        if (!RemoveFolderTree(entry)) {
            // Reached only with prompts on, since an unattended run has returned above when the
            // folder existed; that is why this box needs no check of its own.
            platform::MessageBox(GetWidget(),
                FolderExists(entry + "/") && ::rmdir(entry.c_str()) != 0 ? "The files in this folder could not be deleted."
                                                                          : "This folder could not be deleted.",
                "Tamberlyn Error", MB_OK | MB_ICONERROR);
            return 0;
        }
    }
    // The title has to be in the notes before CopyFrom below, as the job works on that copy and
    // not on the live notes.
    if (m_notes)
        m_notes->m_title = m_title;
    m_openSource = 1;

    // Everything the job needs is written before Start. After it the worker reads these members
    // from its own thread, so none may be set later.
    CdImageJob& job = m_job;
    if (m_notes)
        job.notes.CopyFrom(*m_notes);
    job.sourcePath = m_sourcePath;
    job.exportDir = m_exportDir;
    job.folderName = m_folderName;
    if (job.programFolder.empty())
        job.programFolder = platform::ProgramFolder();
    job.recordingLength = m_recordingLength;
    job.sampleRate = m_sampleRate;
    job.channels = m_channels;
    job.sampleWidth = m_sampleWidth;
    job.fileType = m_fileType;
    job.recordingType = m_recordingType;
    job.playMode = m_playMode;
    job.kind = m_kind;
    job.formatLine = m_formatChoice < 0 ? CdImageJob::kArchiveCd : m_formatChoice;
    job.maxMinutes = m_maxMinutes;
    job.preRoll = m_preRoll;
    job.applyVoiceBoost = m_applyVoiceBoost;
    // One snapshot of the export settings for the run; the live ones are untouched.
    job.voiceBoost = ExportVoiceBoost.Snapshot();
    job.sectionMarkers = m_sectionMarkers;
    job.sectionMinutes = m_sectionMinutes;
    job.backupFirst = m_backupFirst;
    job.backupRoot = BackupPath.str();
    job.copies = m_view ? m_view->m_recordFileCount : 1;
    job.showBoxes = m_archivePrompts;
    // With prompts on the timers end the dialog and nobody waits, so the job gets no event to set.
    job.doneEvent = m_archivePrompts ? nullptr : m_doneEvent;
    m_timerTicks = 0;
    m_timeLeft = 43200.0;
    m_backupTick = 0;
    m_started = true;
    m_job.Start();
    // The one-second period is part of the countdown: OnTimer takes one second off the time left
    // per tick.
    SetTimer(kExportTimer, 1000);
    // The 200 ms period matches AutoArchiveWithBackup, which turns the backup's steps into ticks
    // of this length.
    if (m_backupFirst)
        SetTimer(kBackupTimer, 200);
    return 1;
}

void CExportToCDImage::ShowProgress(const std::string& text)
{
    SetDlgItemText(IDC_CD_IMAGE_PROGRESS_LABEL, CString(text));
}

void CExportToCDImage::OnTimer(UINT_PTR id)
{
    if (!m_started || (id != kExportTimer && id != kBackupTimer))
        return CDialog::OnTimer(id);
    auto* lower = static_cast<CProgressCtrl*>(GetDlgItem(IDC_CD_IMAGE_LOWER));
    auto* upper = static_cast<CProgressCtrl*>(GetDlgItem(IDC_CD_IMAGE_UPPER));
    if (id == kBackupTimer) {
        if (!m_job.inBackup) {
            KillTimer(kBackupTimer);
            return;
        }
        ShowProgress(m_job.StatusText());
        const int ticks = m_job.backupTicks.load();
        if (ticks > 0) {
            // The bar shows activity, not real progress. With 30 ticks it climbs to 29, then
            // starts again at 0, for as long as the backup takes.
            m_backupTick = m_backupTick + 1 >= ticks ? 0 : m_backupTick + 1;
            if (m_archivePrompts) {
                lower->SetRange32(0, ticks);
                lower->SetPos(m_backupTick);
            }
        }
        return;
    }
    // The backup timer owns the display during a backup. Running() is tested too, so that a job
    // that has stopped still gets through to EndRun.
    if (m_job.inBackup && m_job.Running())
        return;
    if (m_job.style == CdImageJob::kNothing) {
        if (m_archivePrompts)
            lower->SetPos(lower->GetPos() + 1 >= 99 ? 1 : lower->GetPos() + 1);
    } else if (m_job.encoding) {
        ++m_timerTicks;
        CExportSectionWriters& writers = m_job.Writers();
        if (m_timerTicks == 1) {
            ShowProgress("Archive Progress - Estimated Time Left: -:--:--");
        } else {
            // A new estimate is made at ticks 2, 10, 20 and so on; in between the shown time just
            // counts down. An estimate of 95 at tick 10 reads 94 at tick 11 and 86 at tick 19.
            // Once it is 0 it stays there.
            if ((m_timerTicks == 2 || m_timerTicks % 10 == 0) && m_timeLeft != 0) {
                using namespace std::chrono;
                // The time passed here must come from the steady clock in milliseconds, as
                // CdImageJob::Now uses that clock for startTicks unless a clock of its own is set.
                writers.EstimateTimeLeft(writers.msDone.load(),
                    duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
                const int64_t left = writers.secondsLeft.load();
                if (left >= 0)
                    m_timeLeft = static_cast<double>(left);
            } else if (m_timeLeft > 1) {
                m_timeLeft -= 1;
            }
            ShowProgress("Archive Progress - Estimated Time Left: " + FormatTimeHMS(m_timeLeft));
        }
    } else if (m_job.lowerRange > 0) {
        ShowProgress("Making Archive Copy...");
    }
    if (m_archivePrompts && m_job.style != CdImageJob::kNothing) {
        upper->SetPos(m_job.Writers().upperProgress.load());
        // lowerRange can still be 0 before the work list is built; the minimum of 1 keeps the
        // bar's range from being empty.
        lower->SetRange32(0, std::max(1, m_job.lowerRange.load()));
        lower->SetPos(m_job.lowerPos.load());
    }
    // While the cancel question is open its answer decides first.
    if (m_job.Running() || m_asking)
        return;
    EndRun();
}

void CExportToCDImage::EndRun()
{
    // The timers stop first so no further tick can enter here, and the job is joined before its
    // result is read.
    KillTimer(kExportTimer);
    KillTimer(kBackupTimer);
    m_job.Join();
    m_started = false;
    CString title;
    GetDlgItemText(IDC_CD_IMAGE_TITLE, title);
    if (m_notes)
        m_notes->m_title = title.str();
    // Both tests are needed: a cancel that arrives after the last entry was written leaves a
    // result of 1 but still ends the dialog as cancelled.
    End(m_job.Result() == 1 && !m_cancel.load() ? IDOK : IDCANCEL);
}

void CExportToCDImage::End(int result)
{
    m_runResult = result;
    EndDialog(result);
}

void CExportToCDImage::OnCancel()
{
    if (m_started) {
        if (!m_archivePrompts) {
            m_job.Cancel();
            return;
        }
        // Read once before the question, because the backup may finish while the box is open and
        // both boxes should speak of the same step.
        const bool backup = m_job.inBackup.load() != 0;
        // The box runs its own message loop, so timer ticks keep coming. This flag stops OnTimer
        // from ending the dialog beneath the question; after a No the next tick ends a run that
        // has finished meanwhile.
        m_asking = true;
        const int answer = platform::MessageBox(GetWidget(),
            backup ? "Do you want to cancel the backup process?" : "Do you want to cancel the archive process?",
            "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        if (answer != IDYES)
            return;
        if (backup)
            platform::MessageBox(GetWidget(), "Please wait for the current file to finish.", "Tamberlyn",
                MB_OK | MB_ICONINFORMATION);
        // The window stays open after this. The job stops at its next check, and the following
        // timer tick closes the dialog with IDCANCEL.
        m_job.Cancel();
        EnableInputs(false);
        GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
        return;
    }
    KillTimer(kExportTimer);
    CString title;
    GetDlgItemText(IDC_CD_IMAGE_TITLE, title);
    if (m_notes)
        m_notes->m_title = title.str();
    End(0);
}
