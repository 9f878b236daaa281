// The preferences folder and the reading and writing of the preferences file:
// which file is read, what happens after a short or old file, and a write that
// never loses the file it replaces.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/records/CVoiceBoost.h"
#include "base/helpers/ExportFolders.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"
#include "platform/files/UserFolders.h"
#include "platform/sys/RegistryValues.h"
#include "platform/win/MessageBox.h"
#include "prefs/file/PrefsRecord.h"

#include <QMainWindow>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sstream>

#include <sys/stat.h>

namespace {

constexpr int kCsidlPersonal = 5;
constexpr const char* kVeryOldNames[] = {
    "Tamberlyn_60.prefs", "TamberlynDV_53.prefs", "TamberlynDV_52.prefs", "TamberlynDV_51.prefs"
};

std::string WithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Makes the folder and its missing parents, each new one readable by the user
// alone; false when one cannot be made.
bool MakeFolders(const std::string& folder)
{
    std::string path;
    std::stringstream parts(folder);
    std::string part;
    if (!folder.empty() && folder[0] == '/')
        path = "";
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        path += "/" + part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Version texts compared number by number ("10.0.0" is newer than "8.0.26").
bool NewerThanProgram(const std::string& version)
{
    std::stringstream a(version), b(prefs::kProgramVersion);
    std::string pa, pb;
    for (;;) {
        const bool ha = static_cast<bool>(std::getline(a, pa, '.'));
        const bool hb = static_cast<bool>(std::getline(b, pb, '.'));
        if (!ha && !hb)
            return false;
        const long va = ha ? std::strtol(pa.c_str(), nullptr, 10) : 0;
        const long vb = hb ? std::strtol(pb.c_str(), nullptr, 10) : 0;
        if (va != vb)
            return va > vb;
    }
}

// The first free name "<path>.bak", "<path>.bak2", ...
std::string FreeBackupName(const std::string& path)
{
    std::string name = path + ".bak";
    for (int n = 2; platform::FileExists(name) && n < 1000; ++n)
        name = path + ".bak" + std::to_string(n);
    return name;
}

} // namespace

BOOL CSndEditView::GetSpecialFolderPath(int csidl, std::string* folder)
{
    folder->clear();
    if (csidl == kCsidlPersonal)
        *folder = platform::DocumentsFolder();
    return folder->empty() ? FALSE : TRUE;
}

int CSndEditView::GetPrefsDirectory(std::string* folder)
{
    folder->clear();
    std::string work;
    std::string value;
    const int query = sys::QuerySystemValue("Tamberlyn", "PrefDir", &value);
    if (query == sys::kValueAccessDenied) {
        platform::MessageBox(nullptr, "Admin privileges are needed to retrive preference file directory.", "Error",
            MB_TASKMODAL);
        return 5;
    }
    if (query == sys::kValueFound && value.size() < PATH_MAX)
        work = value;
    // The administrator's folder must exist; the user's configuration folder
    // is made with its parents.
    const bool userConfig = work.empty();
    if (userConfig)
        work = platform::ConfigHomeFolder();
    if (work.empty())
        work = m_defaultDir.str();
    work = WithoutSeparator(work);

    if (work.size() + std::string("/Tamberlyn/").size() + PrefsFileName.size() > PATH_MAX - 1) {
        WarningBox("Preference file pathname exceeds maximum!");
        return 24;
    }
    const std::string result = work + "/Tamberlyn/";
    if (userConfig)
        MakeFolders(work);
    if (::mkdir(result.c_str(), 0700) != 0 && errno == ENOENT) {
        platform::MessageBox(nullptr, "Invalid preference directory.", "Error", MB_TASKMODAL);
        return 3;
    }
    *folder = result;
    return 0;
}

bool CSndEditView::ReadPreferences(const std::string& folder, bool* fileRead)
{
    if (fileRead)
        *fileRead = false;
    // The file of this edition, else its previous name, else (not in the
    // Halden edition) the very old names.
    CFile file;
    CFileException error;
    bool oldName = false, veryOld = false;
    std::string readPath = folder + PrefsFileName;
    bool opened = file.Open(CString(readPath), CFile::modeRead, &error);
    if (!opened && error.m_cause == CFileException::accessDenied) {
        WarningBox("Access denied to read preference file.");
        return false;
    }
    if (!opened && !OldPrefsFileName.empty()) {
        opened = file.Open(CString(folder + OldPrefsFileName), CFile::modeRead);
        oldName = opened;
    }
    if (!opened && EditionCode != EDITION_HALDEN) {
        for (const char* name : kVeryOldNames) {
            if ((opened = file.Open(CString(folder + name), CFile::modeRead))) {
                veryOld = true;
                break;
            }
        }
    }
    if (!opened) {
        ExportVoiceBoost.m_enabled = 0;
        m_windows2000 = 0;
        return true;
    }

    if (fileRead)
        *fileRead = true;
    prefs::PrefsContext context { *this, oldName };
    bool stoppedEarly = false;
    {
        CArchive ar(&file, CArchive::load);
        try {
            prefs::ReadPrefsRecord(ar, context, veryOld ? prefs::kVeryOldLastField : prefs::kFieldCount);
        } catch (const CArchiveException&) {
            stoppedEarly = true;
        } catch (const CFileException&) {
            // A file that fails to read ends the read as a cut-short one does.
            stoppedEarly = true;
        }
    }
    file.Abort();

    if (stoppedEarly) {
        if (!veryOld && m_prefsVersion.IsEmpty())
            m_prefsVersion = prefs::kProgramVersion;
        m_prefsLoaded = 1;
        if (veryOld) {
            m_agenda.ResetMarkerLabels();
            m_notes.ResetMarkerLabels();
            for (int i = 0; i < kDefaultNoteTextCount; ++i) {
                m_markerTexts[i] = m_defaultNoteTexts[i];
                m_agenda.SetMarkerLabel(i, m_markerTexts[i].str());
                m_notes.SetMarkerLabel(i, m_markerTexts[i].str());
            }
        }
    }
    // The file under this edition's name is kept aside before it is first
    // written over when it was not read whole or a newer program wrote it.
    if (!oldName && !veryOld && (stoppedEarly || NewerThanProgram(m_prefsVersion.str())))
        m_prefsBackupSource = readPath;

    LiveVoiceBoost.CopyFrom(PlaybackVoiceBoost);
    if (veryOld)
        PrefsSpare = 0;
    m_savedPlaybackDevice = m_devices.playback.device;
    // This system is supported: no warning, and it is not Windows 2000.
    m_windows2000 = 0;

    BackupPath = m_backupDir.str().substr(0, PATH_MAX - 1);
    LanArchivePath = m_lanArchiveDir.str().substr(0, PATH_MAX - 1);
    WebArchivePath = m_webArchiveDir.str().substr(0, PATH_MAX - 1);
    return true;
}

void CSndEditView::SavePreferences()
{
    // The mixer object is made anew on the devices in use; the file keeps the
    // record source it selects.
    if (m_pMixer) {
        const std::string source = m_pMixer->RecordSourceName;
        const int in = m_pMixer->GetCurSoundInID();
        const int out = m_pMixer->GetCurSoundOutID();
        m_pMixer = std::make_unique<CMixerControls>();
        m_pMixer->Init(in, out, GetSafeHwnd().value, 0);
        // The source kept by its name; the first source only when that name is gone.
        if (EditionCode != EDITION_VANTREL && !m_pMixer->SelectRecordSourceByName(source))
            m_pMixer->SelectRecordSource(0);
        RecordArraySetSoundInID(m_pMixer->GetSoundInID());
        m_audio.SetSoundOutID(m_pMixer->GetSoundOutID());
        m_prefsRecordSourceLine = m_pMixer->RecordSourceName;
    }
    QMainWindow* window = m_pFrame ? m_pFrame->GetMainWindow() : nullptr;
    if (window && m_checkPopup.GetWidget() && !m_checkPopup.GetCheck())
        m_windowPos = CPoint(window->x(), window->y());

    std::string folder;
    if (GetPrefsDirectory(&folder) != 0)
        return;
    const std::string path = folder + PrefsFileName;

    if (window) {
        const Qt::WindowStates state = window->windowState();
        m_windowShowState = state & Qt::WindowMinimized ? 2 : state & Qt::WindowMaximized ? 3 : 1;
    }
    CMemoryFile bytes;
    try {
        CArchive ar(&bytes, CArchive::store);
        prefs::PrefsContext context { *this };
        prefs::WritePrefsRecord(ar, context);
        ar.Close();
    } catch (const CArchiveException&) {
        ErrorBox("Failed to write preferences file!");
        return;
    } catch (const CFileException& e) {
        ErrorBox(e.m_cause == CFileException::diskFull ? "Failed to write preferences file -- disk full!"
                                                        : "Failed to write preferences file!");
        return;
    }

    if (!m_prefsBackupSource.IsEmpty()) {
        const std::string source = m_prefsBackupSource.str();
        if (platform::FileExists(source) && !platform::CopyFileReplacing(source, FreeBackupName(source)).ok()) {
            ErrorBox("Failed to write preferences file!");
            return;
        }
        m_prefsBackupSource.Empty();
    }

    const platform::FileResult result = platform::WriteFileReplacing(path, bytes.Bytes());
    if (result.ok())
        return;
    if (result.stage == platform::FileResult::Write) {
        ErrorBox(result.DiskFull() ? "Failed to write preferences file -- disk full!"
                                   : "Failed to write preferences file!");
        return;
    }
    if (result.DiskFull()) {
        ErrorBox("Error attempting to write preference file -- disk full!");
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "Error attempting to write preference file! (error codes: %d, %d)",
        CFileException::OsErrorToCause(result.error), result.error);
    ErrorBox(text);
}
