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
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Carries settings from the view into page members, from there to the dialog controls, and back
// again after OK. The Files page writes to the view in its own OnOK, while the Options page waits
// for StoreToView, apart from the font size, which its OnOK applies at once. Button handlers read
// the controls with UpdateData(TRUE) before changing a member, so that text typed elsewhere on the
// page is not lost when the members are written back. RunPreferencesSheet returns 1 after applying
// the pages, and OnPreferences then saves and brings the main window up to date.
const char* const kFontSizes[] = { "10", "11", "12", "13", "14", "16", "18" };

// An empty path stays empty, since adding a slash would turn "no folder" into the root folder.
// "/a/b" becomes "/a/b/", and "/a/b/" comes back as it is.
CString WithSlash(const CString& text)
{
    std::string s = text.str();
    if (!s.empty() && s.back() != '/')
        s += '/';
    return CString(s);
}

void MakeFolder(const CString& folder)
{
    // The error_code overload keeps a failure from throwing. The result is dropped, so the caller
    // goes on whether or not the folder could be made.
    std::error_code ec;
    std::filesystem::create_directories(folder.str(), ec);
}

} // namespace

// ---- Files page

BEGIN_MESSAGE_MAP(COptionSettings, CPropertyPage)
    ON_BN_CLICKED(IDC_FILES_PAGE_STORE_IN_ORIGINAL, &COptionSettings::OnStoreInOriginal)
    ON_BN_CLICKED(IDC_FILES_PAGE_BROWSE_RECORD, &COptionSettings::OnBrowseRecord)
    ON_BN_CLICKED(IDC_FILES_PAGE_BROWSE_LAN, &COptionSettings::OnBrowseLan)
    ON_BN_CLICKED(IDC_FILES_PAGE_BROWSE_BACKUP, &COptionSettings::OnBrowseBackup)
    ON_BN_CLICKED(IDC_FILES_PAGE_BROWSE_WEB, &COptionSettings::OnBrowseWeb)
END_MESSAGE_MAP()

COptionSettings::COptionSettings()
    : CPropertyPage(IDD)
{
}

// Call SetView first: the time text worked out at the end needs the view, and without one it stays
// as it was. The return value is 0 whatever the input.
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

// Asks the view how long it could record into the folder held in m_recordDir and turns the seconds
// into text: 9000 gives "2 hours 30 minutes". Leftover seconds are dropped. It changes just the
// member, so a caller with an open page must follow it with UpdateData(FALSE).
void COptionSettings::UpdateTimeAvailable()
{
    if (!m_pView)
        return;
    const int seconds = m_pView->GetRecordableSeconds(m_recordDir.GetString());
    m_timeAvailable = CString(std::to_string(seconds / 3600) + " hours " + std::to_string((seconds % 3600) / 60) + " minutes");
}

// Runs in both directions, controls to members and members to controls. The play mode radio
// buttons are not in it; OnInitDialog sets them and OnOK reads them by hand.
void COptionSettings::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_FILES_PAGE_USE_LAST_DIR, m_useLastDir);
    DDX_Text(dx, IDC_FILES_PAGE_RECORD_DIR, m_recordDir);
    DDX_Text(dx, IDC_FILES_PAGE_PREFIX, m_filePrefix);
    DDX_Text(dx, IDC_FILES_PAGE_TIME_AVAILABLE, m_timeAvailable);
    DDX_Text(dx, IDC_FILES_PAGE_LAN_DIR, m_lanArchiveDir);
    DDX_Text(dx, IDC_FILES_PAGE_BACKUP_DIR, m_backupDir);
    DDX_Check(dx, IDC_FILES_PAGE_STORE_IN_ORIGINAL, m_exportToOriginalDir);
    DDX_Text(dx, IDC_FILES_PAGE_WEB_DIR, m_webArchiveDir);
    DDX_Text(dx, IDC_FILES_PAGE_HEALTH, m_recordingHealth);
    DDX_Check(dx, IDC_FILES_PAGE_AUTO_ARCHIVE, m_autoArchiveButton);
}

BOOL COptionSettings::OnInitDialog()
{
    // These two are fetched before the base OnInitDialog, which sends the members to the controls;
    // set later, they would not show.
    if (m_pView) {
        m_recordingHealth = m_pView->m_strRecordingHealth;
        m_autoArchiveButton = m_pView->m_autoArchiveButton;
    }
    // Mode 0 is the browser, 1 the program, and any other value falls to "both". OnOK maps the
    // buttons back the same way, so an odd stored value comes back as 2.
    CheckRadioButton(IDC_FILES_PAGE_PLAY_BROWSER, IDC_FILES_PAGE_PLAY_BOTH,
        m_exportPlayMode == 0       ? IDC_FILES_PAGE_PLAY_BROWSER
            : m_exportPlayMode == 1 ? IDC_FILES_PAGE_PLAY_PROGRAM
                                    : IDC_FILES_PAGE_PLAY_BOTH);
    CPropertyPage::OnInitDialog();
    // All export controls start disabled and the features below switch their own back on. The
    // features share the group box and label, so disabling per feature would let a missing one
    // undo what a present one enabled.
    for (int id : { IDC_FILES_PAGE_EXPORT_GROUP, IDC_FILES_PAGE_BACKUP_LABEL, IDC_FILES_PAGE_LAN_LABEL,
             IDC_FILES_PAGE_WEB_LABEL, IDC_FILES_PAGE_BACKUP_DIR, IDC_FILES_PAGE_LAN_DIR,
             IDC_FILES_PAGE_WEB_DIR, IDC_FILES_PAGE_BROWSE_WEB, IDC_FILES_PAGE_BROWSE_LAN,
             IDC_FILES_PAGE_BROWSE_BACKUP })
        GetDlgItem(id)->EnableWindow(FALSE);
    auto enable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            GetDlgItem(id)->EnableWindow(TRUE);
        // A list may just have enabled the backup folder controls, which must stay off while
        // "store in original" is ticked, so the checkbox is applied again after each list.
        ApplyStoreInOriginal();
    };
    if (FeatureWebArchive)
        enable({ IDC_FILES_PAGE_EXPORT_GROUP, IDC_FILES_PAGE_BACKUP_LABEL, IDC_FILES_PAGE_WEB_LABEL,
            IDC_FILES_PAGE_WEB_DIR, IDC_FILES_PAGE_BROWSE_WEB });
    if (FeatureCdImage)
        enable({ IDC_FILES_PAGE_EXPORT_GROUP, IDC_FILES_PAGE_BACKUP_LABEL, IDC_FILES_PAGE_BACKUP_DIR,
            IDC_FILES_PAGE_BROWSE_BACKUP });
    if (FeatureLanArchive)
        enable({ IDC_FILES_PAGE_EXPORT_GROUP, IDC_FILES_PAGE_BACKUP_LABEL, IDC_FILES_PAGE_LAN_LABEL,
            IDC_FILES_PAGE_LAN_DIR, IDC_FILES_PAGE_BROWSE_LAN });
    if (EditionCode == EDITION_TOBRIN || EditionCode == EDITION_TESSALY)
        GetDlgItem(IDC_FILES_PAGE_AUTO_ARCHIVE)->ShowWindow(SW_HIDE);
    return TRUE;
}

void COptionSettings::ApplyStoreInOriginal()
{
    // The sense is reversed: a ticked box means exports go beside the original, so the separate
    // backup folder and its browse button are disabled.
    const BOOL on = IsDlgButtonChecked(IDC_FILES_PAGE_STORE_IN_ORIGINAL) ? FALSE : TRUE;
    GetDlgItem(IDC_FILES_PAGE_BACKUP_DIR)->EnableWindow(on);
    GetDlgItem(IDC_FILES_PAGE_BROWSE_BACKUP)->EnableWindow(on);
}

void COptionSettings::OnStoreInOriginal() { ApplyStoreInOriginal(); }

// The field is a reference to one of the page's folder members, so one routine serves the four
// browse buttons. Cancelling, or an empty result, leaves that folder unchanged.
void COptionSettings::Browse(CString& field, const char* title)
{
    // Reads the page first, for two reasons: the dialog then starts in the folder as typed, and
    // the UpdateData(FALSE) at the end does not overwrite unsaved edits in the other fields.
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
    // Folders typed by hand may lack the closing slash that Browse adds, so it is added here
    // before the view gets them.
    m_lanArchiveDir = WithSlash(m_lanArchiveDir);
    m_backupDir = WithSlash(m_backupDir);
    m_recordDir = WithSlash(m_recordDir);
    const int checked = GetCheckedRadioButton(IDC_FILES_PAGE_PLAY_BROWSER, IDC_FILES_PAGE_PLAY_BOTH);
    m_exportPlayMode = checked == IDC_FILES_PAGE_PLAY_BROWSER ? 0
        : checked == IDC_FILES_PAGE_PLAY_PROGRAM              ? 1
                                                              : 2;
    // Without a view the page still has its members up to date, but nothing is copied further.
    if (!m_pView)
        return;
    CSndEditView& v = *m_pView;
    v.SetDefaultRecordingDir(m_recordDir.GetString());
    // A local copy gives SetFilePrefix a writable character buffer without exposing the page's own
    // string.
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
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_SPEED_DEFAULTS, &COptionSettingsNotation::OnSpeedDefaults)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_LEVEL_DEFAULTS, &COptionSettingsNotation::OnLevelDefaults)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_LOW_NOTES, &COptionSettingsNotation::OnLowLevelNotes)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_POPUP, &COptionSettingsNotation::OnPopup)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_TOUCH, &COptionSettingsNotation::OnTouch)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_FULL_SCREEN, &COptionSettingsNotation::OnFullScreen)
    ON_BN_CLICKED(IDC_DISPLAY_PAGE_SMALL, &COptionSettingsNotation::OnSmallWindow)
END_MESSAGE_MAP()

COptionSettingsNotation::COptionSettingsNotation()
    : CPropertyPage(IDD)
{
}

// Keeps the factor between 1.0 and 2.0: 2.5 gives 2.0 and 0.8 gives 1.0. As fmax prefers a number
// to a NaN, a NaN ends up as 1.0.
float COptionSettingsNotation::ClampSlowDown(float f) { return std::fmin(2.0f, std::fmax(1.0f, f)); }
// Keeps the factor between 0.5 and 1.0, so 0.3 gives 0.5; a NaN also becomes 0.5.
float COptionSettingsNotation::ClampSpeedUp(float f) { return std::fmin(1.0f, std::fmax(0.5f, f)); }

// The view must not be null here. The two speed factors come from the global LiveVoiceBoost rather
// than from the view, and the layout is kept twice so that StoreToView can tell whether it
// changed.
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

// Called by the driver after the sheet has closed with OK. The fields go in first, because
// ApplyWindowMode and ApplyNotesFont are view methods that take no arguments and so can work only
// from what the view holds.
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
    // The edit boxes take free numbers, so the limits are applied here and not while typing. Live
    // and playback boost get the same pair, which keeps them in step.
    const float slow = ClampSlowDown(m_slowDownFactor);
    const float fast = ClampSpeedUp(m_speedUpFactor);
    LiveVoiceBoost.m_slowDown = slow;
    LiveVoiceBoost.m_speedUp = fast;
    PlaybackVoiceBoost.m_slowDown = slow;
    PlaybackVoiceBoost.m_speedUp = fast;
    // The markers and agenda panels are destroyed only when the layout differs from the one
    // loaded; otherwise they stay as they are.
    if (m_layoutMode != m_layoutModeBefore) {
        v.DestroyMarkersPanel();
        v.DestroyAgendaPanel();
    }
}

// The font combo box is not part of this exchange: OnInitDialog fills and selects it and OnOK
// reads it. DDX_Radio stores the zero-based position of the chosen button in its group, so the
// order of the layout buttons defines the values of m_layoutMode.
void COptionSettingsNotation::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_DISPLAY_PAGE_LOW_DB, m_lowLevelDb);
    DDX_Text(dx, IDC_DISPLAY_PAGE_LOW_SECONDS, m_lowLevelSeconds);
    DDX_Check(dx, IDC_DISPLAY_PAGE_LOW_NOTES, m_lowLevelNotes);
    DDX_Check(dx, IDC_DISPLAY_PAGE_POPUP, m_popupEnabled);
    DDX_Check(dx, IDC_DISPLAY_PAGE_SMALL, m_smallWindow);
    DDX_Text(dx, IDC_DISPLAY_PAGE_SLOW_EDIT, m_slowDownFactor);
    DDX_Text(dx, IDC_DISPLAY_PAGE_SPEED_EDIT, m_speedUpFactor);
    DDX_Radio(dx, IDC_DISPLAY_PAGE_LAYOUT_FIRST, m_layoutMode);
    DDX_Check(dx, IDC_DISPLAY_PAGE_TOUCH, m_touchScreen);
    DDX_Check(dx, IDC_DISPLAY_PAGE_FULL_SCREEN, m_fullScreenOnly);
    DDX_Check(dx, IDC_DISPLAY_PAGE_NOTES_MODE, m_notesListMode);
    DDX_Check(dx, IDC_DISPLAY_PAGE_LIVE_TRANSCRIPTION, m_liveTranscription);
    DDX_Check(dx, IDC_DISPLAY_PAGE_ACCESSIBILITY, m_accessibility);
}

void COptionSettingsNotation::ShowSliders()
{
    // Both sliders run from 0 at normal speed to 100 at the strongest effect. A speed factor of
    // 0.55 gives -0.45 / -0.5 * 100 = 90, and a slow factor of 1.95 gives 95. Rounding matters,
    // since float results such as 89.99 would otherwise be cut to 89. OnHScroll holds the inverse
    // formulas and must change together with these.
    static_cast<CSliderCtrl*>(GetDlgItem(IDC_DISPLAY_PAGE_SPEED_SLIDER))
        ->SetPos(static_cast<int>(std::lround((m_speedUpFactor - 1.0f) / -0.5f * 100.0f)));
    static_cast<CSliderCtrl*>(GetDlgItem(IDC_DISPLAY_PAGE_SLOW_SLIDER))
        ->SetPos(static_cast<int>(std::lround((m_slowDownFactor - 1.0f) * 100.0f)));
}

BOOL COptionSettingsNotation::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* font = static_cast<CComboBox*>(GetDlgItem(IDC_DISPLAY_PAGE_FONT));
    font->ResetContent();
    for (const char* size : kFontSizes)
        font->AddString(size);
    // A stored size that is not in the list, such as 15, selects "13" instead. Some entry is
    // therefore selected from the start, which OnOK relies on to read a size.
    int item = font->FindStringExact(-1, CString(std::to_string(m_fontSize)));
    font->SetCurSel(item >= 0 ? item : font->FindStringExact(-1, "13"));
    for (int id : { IDC_DISPLAY_PAGE_SLOW_SLIDER, IDC_DISPLAY_PAGE_SPEED_SLIDER })
        static_cast<CSliderCtrl*>(GetDlgItem(id))->SetRange(0, 100);
    ShowSliders();
    UpdateData(FALSE);
    if (m_pView && !m_pView->m_checkPopup.GetCheck() && m_pView->m_checkPopup.GetSafeHwnd())
        OnPopup();
    // These handlers are run as if the boxes had been clicked, to bring a stored combination into
    // line with the rules. With touch and small window both stored as on, OnTouch ticks full
    // screen and the small window is unticked. They read the controls, so they must come after the
    // members have been sent there.
    OnTouch();
    OnFullScreen();
    OnSmallWindow();
    EnableLevelEdits();
    if (EditionCode == EDITION_HALDEN) {
        GetDlgItem(IDC_DISPLAY_PAGE_NOTES_MODE)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_DISPLAY_PAGE_LIVE_TRANSCRIPTION)->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void COptionSettingsNotation::OnHScroll(UINT code, UINT /*pos*/, CWnd* scrollBar)
{
    // Acts once, when the slider movement ends, so the factor does not follow the thumb during a
    // drag.
    if (code != TB_ENDTRACK || !scrollBar)
        return;
    UpdateData(TRUE);
    const int p = static_cast<CSliderCtrl*>(scrollBar)->GetPos();
    // Position 40 means 1.4 on the slow slider and 1.0 - 0.5 * 0.4 = 0.8 on the speed slider.
    // Another scroll bar changes neither factor.
    if (scrollBar->GetDlgCtrlID() == IDC_DISPLAY_PAGE_SLOW_SLIDER)
        m_slowDownFactor = 1.0f + p / 100.0f;
    else if (scrollBar->GetDlgCtrlID() == IDC_DISPLAY_PAGE_SPEED_SLIDER)
        m_speedUpFactor = 1.0f - 0.5f * p / 100.0f;
    UpdateData(FALSE);
}

void COptionSettingsNotation::OnSpeedDefaults()
{
    UpdateData(TRUE);
    // These values put the sliders at 90 and 95. ShowSliders must be called separately, since
    // UpdateData moves only the edit boxes.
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
    // The members must reach the controls before EnableLevelEdits, which looks at the checkbox
    // itself and not at m_lowLevelNotes.
    UpdateData(FALSE);
    EnableLevelEdits();
}

void COptionSettingsNotation::EnableLevelEdits()
{
    const BOOL on = IsDlgButtonChecked(IDC_DISPLAY_PAGE_LOW_NOTES) ? TRUE : FALSE;
    GetDlgItem(IDC_DISPLAY_PAGE_LOW_DB)->EnableWindow(on);
    GetDlgItem(IDC_DISPLAY_PAGE_LOW_SECONDS)->EnableWindow(on);
}

void COptionSettingsNotation::OnLowLevelNotes() { EnableLevelEdits(); }

// With read true the box goes into value as 0 or 1; with read false value goes to the box and is
// left unchanged. It bypasses the page's members, which catch up at the next UpdateData(TRUE).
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
    Check(IDC_DISPLAY_PAGE_POPUP, popup, true);
    Check(IDC_DISPLAY_PAGE_SMALL, small, true);
    Check(IDC_DISPLAY_PAGE_TOUCH, touch, true);
    Check(IDC_DISPLAY_PAGE_FULL_SCREEN, full, true);
    // Changes just which boxes can be clicked, never their ticks. With popup and small window
    // ticked, full screen and touch are disabled until the small window is unticked. With touch
    // ticked, full screen cannot be clicked, so touch has to be cleared first.
    GetDlgItem(IDC_DISPLAY_PAGE_SMALL)->EnableWindow(popup && !full);
    GetDlgItem(IDC_DISPLAY_PAGE_FULL_SCREEN)->EnableWindow(!small && !touch);
    GetDlgItem(IDC_DISPLAY_PAGE_TOUCH)->EnableWindow(!small);
}

void COptionSettingsNotation::OnPopup()
{
    int popup = 0, touch = 0, full = 0, small = 0;
    Check(IDC_DISPLAY_PAGE_POPUP, popup, true);
    Check(IDC_DISPLAY_PAGE_TOUCH, touch, true);
    Check(IDC_DISPLAY_PAGE_FULL_SCREEN, full, true);
    // small is still 0 here, so this unticks the box. It has to happen before EnableWindowOptions,
    // which would otherwise see the old tick and keep full screen and touch disabled.
    if (!popup || full || touch)
        Check(IDC_DISPLAY_PAGE_SMALL, small, false);
    EnableWindowOptions();
}

void COptionSettingsNotation::OnTouch()
{
    int touch = 0, full = 0;
    Check(IDC_DISPLAY_PAGE_TOUCH, touch, true);
    Check(IDC_DISPLAY_PAGE_FULL_SCREEN, full, true);
    // Ticking touch also ticks full screen. Unticking touch while full screen is on leaves full
    // screen on, and the user can then clear it separately.
    if (!full)
        Check(IDC_DISPLAY_PAGE_FULL_SCREEN, touch, false);
    OnPopup();
}

void COptionSettingsNotation::OnFullScreen()
{
    int popup = 0, full = 0, off = 0;
    Check(IDC_DISPLAY_PAGE_POPUP, popup, true);
    Check(IDC_DISPLAY_PAGE_FULL_SCREEN, full, true);
    GetDlgItem(IDC_DISPLAY_PAGE_SMALL)->EnableWindow(popup && !full);
    // Without this, a ticked small window together with full screen would disable all three boxes
    // in EnableWindowOptions, and the user could not get out of that state.
    if (full)
        Check(IDC_DISPLAY_PAGE_SMALL, off, false);
    EnableWindowOptions();
}

void COptionSettingsNotation::OnSmallWindow() { EnableWindowOptions(); }

void COptionSettingsNotation::OnOK()
{
    // If a field cannot be read as its type, the method stops and neither the font size nor the
    // view is touched.
    if (!UpdateData(TRUE))
        return;
    auto* font = static_cast<CComboBox*>(GetDlgItem(IDC_DISPLAY_PAGE_FONT));
    CString text;
    if (font->GetCurSel() >= 0)
        font->GetLBText(font->GetCurSel(), text);
    // With nothing selected the text would be empty and atoi would give 0; the selection made in
    // OnInitDialog prevents that.
    m_fontSize = std::atoi(text.GetString());
    if (m_pView) {
        m_pView->m_notesFontSize = m_fontSize;
        m_pView->ApplyNotesFont();
    }
}

// ---- The view's driver

namespace {

// The presence flag is atomic, hence the explicit load. A view without a pedal object shows as 0,
// "not present".
void PedalPageFromView(OptionSettingsFootPedal& p, const CSndEditView& v)
{
    p.m_values = v.m_pedalPrefs;
    p.m_pedalPresent = v.m_pedal ? v.m_pedal->m_pedalPresent.load() : 0;
}

// The preferences go back even without a pedal object; the presence flag needs one and is skipped
// otherwise.
void ViewFromPedalPage(CSndEditView& v, const OptionSettingsFootPedal& p)
{
    v.m_pedalPrefs = p.m_values;
    v.ApplyPedalPreferences();
    if (v.m_pedal)
        v.m_pedal->m_pedalPresent = p.m_pedalPresent.load();
}

} // namespace

// startPage counts from 0 in the order of the AddPage calls below. The Markers page can be
// missing, so Options is page 4 with it and 3 without it. The result is 1 after OK with the
// settings applied, and 0 otherwise; saving is left to the caller.
int CSndEditView::RunPreferencesSheet(int startPage)
{
    // The Hardware page works on the view's mixer object; one made before creation has none yet.
    if (!m_pMixer) {
        m_pMixer = std::make_unique<CMixerControls>();
        m_pMixer->Init(0, 0);
    }
    CPropertySheet sheet("Preferences", this, static_cast<UINT>(startPage));
    // Removes the Apply button, so the copying after DoModal has to deal with a single OK. The
    // flag must be set before the sheet runs.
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
        // The subfolder name is joined on directly, so m_defaultDir has to end with a slash.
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
        // Empty device names are filled from the mixer's current devices, so the page opens with a
        // real choice. The name may be null, in which case the field stays empty.
        if (m_devices.record.device.IsEmpty())
            if (const char* name = m_pMixer->GetSoundInName(m_pMixer->GetCurSoundInID()))
                m_devices.record.device = name;
        if (m_devices.playback.device.IsEmpty())
            if (const char* name = m_pMixer->GetSoundOutName(m_pMixer->GetCurSoundOutID()))
                m_devices.playback.device = name;
        if (m_devices.record.source.IsEmpty())
            m_devices.record.source = CString(m_pMixer->RecordSourceName);
    }
    hardware.SetValues(m_devices, MicInput, LineInput, static_cast<float>(m_replaySeconds));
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

    // Cancelling drops what was edited in the pages, but the folder and device defaults filled in
    // above remain in the view.
    if (sheet.DoModal() != IDOK)
        return 0;

    // A playable file is closed when the type was custom and still is, as the custom settings may
    // differ under the same type. The test comes before ApplyToView so that it compares the page
    // with the view's earlier type.
    if (m_transport.m_canPlay.load() && recording.m_recordingType == COptionSettingsSndAttrib::kCustomType
        && m_recordingType == COptionSettingsSndAttrib::kCustomType)
        CloseCurrentFile();
    // Taken after DoModal, because the Files page's OnOK puts the chosen folders into these view
    // fields.
    BackupPath = m_backupDir;
    LanArchivePath = m_lanArchiveDir;
    WebArchivePath = m_webArchiveDir;
    recording.ApplyToView();
    // Must follow ApplyToView, so that the live boost gets the microphone placement just chosen.
    LiveVoiceBoost.SetMicMode(m_recordFormat.micPlacement);
    // DevicesChanged is true once the page's OK has run with the devices editable; it does not
    // compare old and new names, so a restart can follow an OK that left them alike.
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
    // Remembered before the sheet runs, because StoreToView overwrites m_smallWindow.
    const int smallBefore = m_smallWindow;
    if (!RunPreferencesSheet(0))
        return;
    SavePreferences();
    ShowPopupCheckBox();
    ShowArchiveOrBackupButton(m_autoArchiveButton);
    ArrangeWindows();
    // Enters compact mode only when this run switched the small window on while the popup box is
    // ticked. Going from 0 to 1 enters it; 1 to 1 does nothing, as the mode was not left. Leaving
    // is handled inside RunPreferencesSheet.
    if (m_smallWindow && m_checkPopup.GetSafeHwnd() && m_checkPopup.GetCheck() && m_smallWindow != smallBefore)
        SetCompactMode(1);
    UpdateUndoMenuItem();
    // Runs the routine for the current file state again, so the window matches it after the
    // changes: 2 is recording, 1 is loaded, and any other value counts as no file.
    if (m_fileState == 2)
        SetFileRecording();
    else if (m_fileState == 1)
        SetFileLoaded();
    else
        ClearFileLoaded();
}
