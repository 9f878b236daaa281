// The Preferences sheet: its Files and Options pages, and the view's driver
// that builds the sheet with the pages of the edition, fills them from the
// view, runs it, and on OK copies every page back, applies and saves.
#include "prefs/sheet/PreferencesSheet.h"

#include "base/editions/Editions.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/records/CVoiceBoost.h"
#include "base/helpers/ExportFolders.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageMap.h"
#include "prefs/file/PrefsRecord.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"
#include "prefs/sheet/HardwarePage.h"
#include "prefs/sheet/MarkersPageSlot.h"
#include "prefs/sheet/RecordingOptionsPage.h"
#include "shell/view/CSndEditView.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Files page controls.
constexpr int kRecordDir = 1007, kBrowseRecord = 1008, kPrefix = 1042, kUseLastDir = 1144, kTimeAvailable = 1256;
constexpr int kExportGroup = 1325, kBackupLabel = 1328, kLanLabel = 1327, kWebLabel = 1326;
constexpr int kBackupDir = 1264, kBrowseBackup = 1012, kStoreInOriginal = 1262;
constexpr int kLanDir = 1011, kBrowseLan = 1263, kWebDir = 1013, kBrowseWeb = 1265;
constexpr int kAutoArchive = 1266, kPlayBrowser = 1473, kPlayProgram = 1474, kPlayBoth = 1475, kHealth = 1476;

// Options page controls.
constexpr int kLowDb = 1007, kLowSeconds = 1008, kLowNotes = 1345, kLevelDefaults = 1489;
constexpr int kSlowEdit = 1010, kSpeedEdit = 1011, kSlowSlider = 1442, kSpeedSlider = 1443, kSpeedDefaults = 1490;
constexpr int kPopup = 1521, kSmall = 1520, kTouch = 1527, kFullScreen = 1535, kAccessibility = 1541;
constexpr int kNotesMode = 1536, kLiveTranscription = 1537, kLayoutFirst = 1524, kLayoutLast = 1526, kFont = 1540;

const char* const kFontSizes[] = { "10", "11", "12", "13", "14", "16", "18" };

CString WithSlash(const CString& text)
{
    std::string s = text.str();
    if (!s.empty() && s.back() != '/')
        s += '/';
    return CString(s);
}

void MakeFolder(const CString& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder.str(), ec);
}

} // namespace

// ---- Files page

BEGIN_MESSAGE_MAP(COptionSettings, CPropertyPage)
    ON_BN_CLICKED(kStoreInOriginal, &COptionSettings::OnStoreInOriginal)
    ON_BN_CLICKED(kBrowseRecord, &COptionSettings::OnBrowseRecord)
    ON_BN_CLICKED(kBrowseLan, &COptionSettings::OnBrowseLan)
    ON_BN_CLICKED(kBrowseBackup, &COptionSettings::OnBrowseBackup)
    ON_BN_CLICKED(kBrowseWeb, &COptionSettings::OnBrowseWeb)
END_MESSAGE_MAP()

COptionSettings::COptionSettings()
    : CPropertyPage(IDD)
{
}

int COptionSettings::SetValues(const CString& recordDir, const CString& prefix, const CString& backupDir,
    const CString& lanArchiveDir, const CString& webArchiveDir, int exportToOriginalDir, int useLastDir,
    int exportPlayMode)
{
    m_recordDir = recordDir;
    m_filePrefix = prefix;
    m_backupDir = backupDir;
    m_lanArchiveDir = lanArchiveDir;
    m_webArchiveDir = webArchiveDir;
    m_exportToOriginalDir = exportToOriginalDir;
    m_useLastDir = useLastDir;
    m_exportPlayMode = exportPlayMode;
    UpdateTimeAvailable();
    return 0;
}

void COptionSettings::UpdateTimeAvailable()
{
    if (!m_pView)
        return;
    const int seconds = m_pView->GetRecordableSeconds(m_recordDir.GetString());
    m_timeAvailable = CString(std::to_string(seconds / 3600) + " hours " + std::to_string((seconds % 3600) / 60) + " minutes");
}

void COptionSettings::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, kUseLastDir, m_useLastDir);
    DDX_Text(dx, kRecordDir, m_recordDir);
    DDX_Text(dx, kPrefix, m_filePrefix);
    DDX_Text(dx, kTimeAvailable, m_timeAvailable);
    DDX_Text(dx, kLanDir, m_lanArchiveDir);
    DDX_Text(dx, kBackupDir, m_backupDir);
    DDX_Check(dx, kStoreInOriginal, m_exportToOriginalDir);
    DDX_Text(dx, kWebDir, m_webArchiveDir);
    DDX_Text(dx, kHealth, m_recordingHealth);
    DDX_Check(dx, kAutoArchive, m_autoArchiveButton);
}

BOOL COptionSettings::OnInitDialog()
{
    if (m_pView) {
        m_recordingHealth = m_pView->m_strRecordingHealth;
        m_autoArchiveButton = m_pView->m_autoArchiveButton;
    }
    CheckRadioButton(kPlayBrowser, kPlayBoth,
        m_exportPlayMode == 0 ? kPlayBrowser : m_exportPlayMode == 1 ? kPlayProgram : kPlayBoth);
    CPropertyPage::OnInitDialog();
    for (int id : { kExportGroup, kBackupLabel, kLanLabel, kWebLabel, kBackupDir, kLanDir, kWebDir, kBrowseWeb,
             kBrowseLan, kBrowseBackup })
        GetDlgItem(id)->EnableWindow(FALSE);
    auto enable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            GetDlgItem(id)->EnableWindow(TRUE);
        ApplyStoreInOriginal();
    };
    if (FeatureWebArchive)
        enable({ kExportGroup, kBackupLabel, kWebLabel, kWebDir, kBrowseWeb });
    if (FeatureCdImage)
        enable({ kExportGroup, kBackupLabel, kBackupDir, kBrowseBackup });
    if (FeatureLanArchive)
        enable({ kExportGroup, kBackupLabel, kLanLabel, kLanDir, kBrowseLan });
    if (EditionCode == EDITION_TOBRIN || EditionCode == EDITION_TESSALY)
        GetDlgItem(kAutoArchive)->ShowWindow(SW_HIDE);
    return TRUE;
}

void COptionSettings::ApplyStoreInOriginal()
{
    const BOOL on = IsDlgButtonChecked(kStoreInOriginal) ? FALSE : TRUE;
    GetDlgItem(kBackupDir)->EnableWindow(on);
    GetDlgItem(kBrowseBackup)->EnableWindow(on);
}

void COptionSettings::OnStoreInOriginal() { ApplyStoreInOriginal(); }

void COptionSettings::Browse(CString& field, const char* title)
{
    UpdateData(TRUE);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Folder;
    request.title = title;
    request.startFolder = field.str();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (chosen.ok && !chosen.path.empty())
        field = WithSlash(CString(chosen.path));
    UpdateTimeAvailable();
    UpdateData(FALSE);
}

void COptionSettings::OnBrowseRecord() { Browse(m_recordDir, "Choose default LAN Archive Export folder"); }
void COptionSettings::OnBrowseLan() { Browse(m_lanArchiveDir, "Choose LAN Archive folder"); }
void COptionSettings::OnBrowseBackup() { Browse(m_backupDir, "Choose output folder"); }
void COptionSettings::OnBrowseWeb() { Browse(m_webArchiveDir, "Choose default Webcast Archive folder"); }

void COptionSettings::OnOK()
{
    UpdateData(TRUE);
    m_lanArchiveDir = WithSlash(m_lanArchiveDir);
    m_backupDir = WithSlash(m_backupDir);
    m_recordDir = WithSlash(m_recordDir);
    const int checked = GetCheckedRadioButton(kPlayBrowser, kPlayBoth);
    m_exportPlayMode = checked == kPlayBrowser ? 0 : checked == kPlayProgram ? 1 : 2;
    if (!m_pView)
        return;
    CSndEditView& v = *m_pView;
    v.SetDefaultRecordingDir(m_recordDir.GetString());
    std::string prefix = m_filePrefix.str();
    v.SetFilePrefix(prefix.data());
    v.SetFileNameOption(m_useLastDir);
    v.m_backupDir = m_backupDir;
    v.m_lanArchiveDir = m_lanArchiveDir;
    v.m_webArchiveDir = m_webArchiveDir;
    v.m_exportToOriginalDir = m_exportToOriginalDir;
    v.m_exportPlayMode = m_exportPlayMode;
    v.m_autoArchiveButton = m_autoArchiveButton;
}

// ---- Options page

BEGIN_MESSAGE_MAP(COptionSettingsNotation, CPropertyPage)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(kSpeedDefaults, &COptionSettingsNotation::OnSpeedDefaults)
    ON_BN_CLICKED(kLevelDefaults, &COptionSettingsNotation::OnLevelDefaults)
    ON_BN_CLICKED(kLowNotes, &COptionSettingsNotation::OnLowLevelNotes)
    ON_BN_CLICKED(kPopup, &COptionSettingsNotation::OnPopup)
    ON_BN_CLICKED(kTouch, &COptionSettingsNotation::OnTouch)
    ON_BN_CLICKED(kFullScreen, &COptionSettingsNotation::OnFullScreen)
    ON_BN_CLICKED(kSmall, &COptionSettingsNotation::OnSmallWindow)
END_MESSAGE_MAP()

COptionSettingsNotation::COptionSettingsNotation()
    : CPropertyPage(IDD)
{
}

float COptionSettingsNotation::ClampSlowDown(float f) { return std::fmin(2.0f, std::fmax(1.0f, f)); }
float COptionSettingsNotation::ClampSpeedUp(float f) { return std::fmin(1.0f, std::fmax(0.5f, f)); }

void COptionSettingsNotation::LoadFromView(CSndEditView* view)
{
    m_pView = view;
    m_lowLevelDb = view->m_lowLevelDb;
    m_lowLevelSeconds = view->m_lowLevelSeconds;
    m_lowLevelNotes = view->m_lowLevelNotes;
    m_popupEnabled = view->m_popupEnabled;
    m_smallWindow = view->m_smallWindow;
    m_slowDownFactor = LiveVoiceBoost.m_slowDown;
    m_speedUpFactor = LiveVoiceBoost.m_speedUp;
    m_layoutMode = view->m_layoutMode;
    m_layoutModeBefore = m_layoutMode;
    m_touchScreen = view->m_touchScreen;
    m_fullScreenOnly = view->m_fullScreenOnly;
    m_fontSize = view->m_notesFontSize;
    m_notesListMode = view->m_notesListMode;
    m_liveTranscription = view->m_liveTranscription;
    m_accessibility = view->m_accessibility;
}

void COptionSettingsNotation::StoreToView()
{
    if (!m_pView)
        return;
    CSndEditView& v = *m_pView;
    v.m_lowLevelDb = m_lowLevelDb;
    v.m_lowLevelSeconds = m_lowLevelSeconds;
    v.m_lowLevelNotes = m_lowLevelNotes;
    v.m_popupEnabled = m_popupEnabled;
    v.m_smallWindow = m_smallWindow;
    v.m_layoutMode = m_layoutMode;
    v.m_touchScreen = m_touchScreen;
    v.m_fullScreenOnly = m_fullScreenOnly;
    v.m_notesFontSize = m_fontSize;
    v.m_notesListMode = m_notesListMode;
    v.m_liveTranscription = m_liveTranscription;
    v.m_accessibility = m_accessibility;
    v.ApplyWindowMode();
    v.ApplyNotesFont();
    const float slow = ClampSlowDown(m_slowDownFactor);
    const float fast = ClampSpeedUp(m_speedUpFactor);
    LiveVoiceBoost.m_slowDown = slow;
    LiveVoiceBoost.m_speedUp = fast;
    PlaybackVoiceBoost.m_slowDown = slow;
    PlaybackVoiceBoost.m_speedUp = fast;
    if (m_layoutMode != m_layoutModeBefore) {
        v.DestroyMarkersPanel();
        v.DestroyAgendaPanel();
    }
}

void COptionSettingsNotation::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kLowDb, m_lowLevelDb);
    DDX_Text(dx, kLowSeconds, m_lowLevelSeconds);
    DDX_Check(dx, kLowNotes, m_lowLevelNotes);
    DDX_Check(dx, kPopup, m_popupEnabled);
    DDX_Check(dx, kSmall, m_smallWindow);
    DDX_Text(dx, kSlowEdit, m_slowDownFactor);
    DDX_Text(dx, kSpeedEdit, m_speedUpFactor);
    DDX_Radio(dx, kLayoutFirst, m_layoutMode);
    DDX_Check(dx, kTouch, m_touchScreen);
    DDX_Check(dx, kFullScreen, m_fullScreenOnly);
    DDX_Check(dx, kNotesMode, m_notesListMode);
    DDX_Check(dx, kLiveTranscription, m_liveTranscription);
    DDX_Check(dx, kAccessibility, m_accessibility);
}

void COptionSettingsNotation::ShowSliders()
{
    static_cast<CSliderCtrl*>(GetDlgItem(kSpeedSlider))
        ->SetPos(static_cast<int>(std::lround((m_speedUpFactor - 1.0f) / -0.5f * 100.0f)));
    static_cast<CSliderCtrl*>(GetDlgItem(kSlowSlider))
        ->SetPos(static_cast<int>(std::lround((m_slowDownFactor - 1.0f) * 100.0f)));
}

BOOL COptionSettingsNotation::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* font = static_cast<CComboBox*>(GetDlgItem(kFont));
    font->ResetContent();
    for (const char* size : kFontSizes)
        font->AddString(size);
    int item = font->FindStringExact(-1, CString(std::to_string(m_fontSize)));
    font->SetCurSel(item >= 0 ? item : font->FindStringExact(-1, "13"));
    for (int id : { kSlowSlider, kSpeedSlider })
        static_cast<CSliderCtrl*>(GetDlgItem(id))->SetRange(0, 100);
    ShowSliders();
    UpdateData(FALSE);
    if (m_pView && !m_pView->m_checkPopup.GetCheck() && m_pView->m_checkPopup.GetSafeHwnd())
        OnPopup();
    OnTouch();
    OnFullScreen();
    OnSmallWindow();
    EnableLevelEdits();
    if (EditionCode == EDITION_HALDEN) {
        GetDlgItem(kNotesMode)->ShowWindow(SW_SHOW);
        GetDlgItem(kLiveTranscription)->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void COptionSettingsNotation::OnHScroll(UINT code, UINT /*pos*/, CWnd* scrollBar)
{
    if (code != TB_ENDTRACK || !scrollBar)
        return;
    UpdateData(TRUE);
    const int p = static_cast<CSliderCtrl*>(scrollBar)->GetPos();
    if (scrollBar->GetDlgCtrlID() == kSlowSlider)
        m_slowDownFactor = 1.0f + p / 100.0f;
    else if (scrollBar->GetDlgCtrlID() == kSpeedSlider)
        m_speedUpFactor = 1.0f - 0.5f * p / 100.0f;
    UpdateData(FALSE);
}

void COptionSettingsNotation::OnSpeedDefaults()
{
    UpdateData(TRUE);
    m_speedUpFactor = 0.55f;
    m_slowDownFactor = 1.95f;
    ShowSliders();
    UpdateData(FALSE);
}

void COptionSettingsNotation::OnLevelDefaults()
{
    UpdateData(TRUE);
    m_lowLevelNotes = 1;
    m_lowLevelDb = 50;
    m_lowLevelSeconds = 15;
    UpdateData(FALSE);
    EnableLevelEdits();
}

void COptionSettingsNotation::EnableLevelEdits()
{
    const BOOL on = IsDlgButtonChecked(kLowNotes) ? TRUE : FALSE;
    GetDlgItem(kLowDb)->EnableWindow(on);
    GetDlgItem(kLowSeconds)->EnableWindow(on);
}

void COptionSettingsNotation::OnLowLevelNotes() { EnableLevelEdits(); }

void COptionSettingsNotation::Check(int id, int& value, bool read)
{
    if (read)
        value = IsDlgButtonChecked(id) ? 1 : 0;
    else
        CheckDlgButton(id, value ? BST_CHECKED : BST_UNCHECKED);
}

// Small Popup Window needs popups and no forced full screen; full screen needs
// neither the small window nor touch; touch needs no small window.
void COptionSettingsNotation::EnableWindowOptions()
{
    int popup = 0, small = 0, touch = 0, full = 0;
    Check(kPopup, popup, true);
    Check(kSmall, small, true);
    Check(kTouch, touch, true);
    Check(kFullScreen, full, true);
    GetDlgItem(kSmall)->EnableWindow(popup && !full);
    GetDlgItem(kFullScreen)->EnableWindow(!small && !touch);
    GetDlgItem(kTouch)->EnableWindow(!small);
}

void COptionSettingsNotation::OnPopup()
{
    int popup = 0, touch = 0, full = 0, small = 0;
    Check(kPopup, popup, true);
    Check(kTouch, touch, true);
    Check(kFullScreen, full, true);
    if (!popup || full || touch)
        Check(kSmall, small, false);
    EnableWindowOptions();
}

void COptionSettingsNotation::OnTouch()
{
    int touch = 0, full = 0;
    Check(kTouch, touch, true);
    Check(kFullScreen, full, true);
    if (!full)
        Check(kFullScreen, touch, false);
    OnPopup();
}

void COptionSettingsNotation::OnFullScreen()
{
    int popup = 0, full = 0, off = 0;
    Check(kPopup, popup, true);
    Check(kFullScreen, full, true);
    GetDlgItem(kSmall)->EnableWindow(popup && !full);
    if (full)
        Check(kSmall, off, false);
    EnableWindowOptions();
}

void COptionSettingsNotation::OnSmallWindow() { EnableWindowOptions(); }

void COptionSettingsNotation::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    auto* font = static_cast<CComboBox*>(GetDlgItem(kFont));
    CString text;
    if (font->GetCurSel() >= 0)
        font->GetLBText(font->GetCurSel(), text);
    m_fontSize = std::atoi(text.GetString());
    if (m_pView) {
        m_pView->m_notesFontSize = m_fontSize;
        m_pView->ApplyNotesFont();
    }
}

// ---- The view's driver

namespace {

void PedalPageFromView(OptionSettingsFootPedal& p, const CSndEditView& v)
{
    p.m_values = v.m_pedalPrefs;
    p.m_pedalPresent = v.m_pedal ? v.m_pedal->m_pedalPresent.load() : 0;
}

void ViewFromPedalPage(CSndEditView& v, const OptionSettingsFootPedal& p)
{
    v.m_pedalPrefs = p.m_values;
    v.ApplyPedalPreferences();
    if (v.m_pedal)
        v.m_pedal->m_pedalPresent = p.m_pedalPresent.load();
}

} // namespace

int CSndEditView::RunPreferencesSheet(int startPage)
{
    // The Hardware page works on the view's mixer object; one made before creation has none yet.
    if (!m_pMixer) {
        m_pMixer = std::make_unique<CMixerControls>();
        m_pMixer->Init(0, 0);
    }
    CPropertySheet sheet("Preferences", this, static_cast<UINT>(startPage));
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    COptionSettings files;
    COptionSettingsSndAttrib recording;
    COptionSettingsDevices hardware(m_pMixer.get());
    std::unique_ptr<CPropertyPage> markers;
    COptionSettingsNotation options;
    OptionSettingsFootPedal pedal;

    // Files.
    files.SetView(this);
    if (m_backupDir.IsEmpty())
        m_backupDir = m_defaultDir;
    if (m_lanArchiveDir.IsEmpty()) {
        m_lanArchiveDir = m_defaultDir + "DravelArchive/";
        MakeFolder(m_lanArchiveDir);
    }
    if (m_webArchiveDir.IsEmpty()) {
        m_webArchiveDir = m_defaultDir + "DravelWebcast/";
        MakeFolder(m_webArchiveDir);
    }
    files.SetValues(m_defaultDirRaw.IsEmpty() ? m_defaultDir : m_defaultDirRaw, m_filePrefix, m_backupDir,
        m_lanArchiveDir, m_webArchiveDir, m_exportToOriginalDir, m_useLastDir, m_exportPlayMode);
    // Recording Options.
    recording.FillFromView(*this);
    // Hardware.
    hardware.SetView(this);
    if (m_pMixer) {
        if (m_recordDevice.IsEmpty())
            if (const char* name = m_pMixer->GetSoundInName(m_pMixer->GetCurSoundInID()))
                m_recordDevice = name;
        if (m_playbackDevice.IsEmpty())
            if (const char* name = m_pMixer->GetSoundOutName(m_pMixer->GetCurSoundOutID()))
                m_playbackDevice = name;
        if (m_recordSource.IsEmpty())
            m_recordSource = CString(m_pMixer->RecordSourceName);
    }
    hardware.SetValues(MicInput, LineInput, 0, m_diskUpdateMs, m_removableRecordDevice, m_removablePlaybackDevice,
        m_removableRecordSource, m_recordDevice, m_playbackDevice, m_recordSource, m_useRemovableRecord,
        m_autoRemovableRecord, m_useRemovablePlayback, m_autoRemovablePlayback, m_arrayDeviceCount, m_monitorDevice,
        static_cast<float>(m_replaySeconds), m_force44kPlayback, m_force44kRecord, m_allowSpeakerSelect,
        m_liveMonitoring);
    for (int k = 0; k < COptionSettingsDevices::kArrayEntries; ++k) {
        hardware.m_arrayNames[static_cast<size_t>(k)] = m_recordingArrayNames[k];
        hardware.m_arrayIds[static_cast<size_t>(k)] = m_recordingArrayID[k];
    }
    // Markers, except in the Vantrel edition.
    if (EditionCode != EDITION_VANTREL)
        markers = MakeMarkersPage(*this);
    // Options and Foot Pedal.
    options.LoadFromView(this);
    if (FeatureFootPedal)
        PedalPageFromView(pedal, *this);

    sheet.AddPage(&files);
    sheet.AddPage(&recording);
    sheet.AddPage(&hardware);
    if (markers)
        sheet.AddPage(markers.get());
    sheet.AddPage(&options);
    if (FeatureFootPedal)
        sheet.AddPage(&pedal);

    // What compact mode was entered with, to leave it with the same settings.
    const bool wasCompact = m_popupEnabled && m_smallWindow && m_checkPopup.GetSafeHwnd() && m_checkPopup.GetCheck();

    if (sheet.DoModal() != IDOK)
        return 0;

    if (m_transport.m_canPlay.load() && recording.m_recordingType == COptionSettingsSndAttrib::kCustomType
        && m_recordingType == COptionSettingsSndAttrib::kCustomType)
        CloseCurrentFile();
    BackupPath = m_backupDir;
    LanArchivePath = m_lanArchiveDir;
    WebArchivePath = m_webArchiveDir;
    recording.ApplyToView();
    LiveVoiceBoost.SetMicMode(m_micPlacement);
    if (hardware.DevicesChanged())
        RestartAudioSystem();
    if (markers)
        TakeMarkersPage(*markers, *this);
    // Compact mode is left while the view still holds the settings it was
    // entered with; only then do the new ones apply.
    if (wasCompact && (!options.m_popupEnabled || !options.m_smallWindow))
        SetCompactMode(0);
    options.StoreToView();
    if (FeatureFootPedal)
        ViewFromPedalPage(*this, pedal);
    if (EditionCode == EDITION_HALDEN) {
        ApplyDocketMode();
        UpdateTranscriptionButton();
    } else {
        UpdateControlsMenu();
    }
    return 1;
}

void CSndEditView::OnPreferences()
{
    const int smallBefore = m_smallWindow;
    if (!RunPreferencesSheet(0))
        return;
    SavePreferences();
    ShowPopupCheckBox();
    ShowArchiveOrBackupButton(m_autoArchiveButton);
    ArrangeWindows();
    if (m_smallWindow && m_checkPopup.GetSafeHwnd() && m_checkPopup.GetCheck() && m_smallWindow != smallBefore)
        SetCompactMode(1);
    UpdateUndoMenuItem();
    if (m_fileState == 2)
        SetFileRecording();
    else if (m_fileState == 1)
        SetFileLoaded();
    else
        ClearFileLoaded();
}
