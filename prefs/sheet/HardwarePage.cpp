// The Hardware page: device lists re-read on hot-plug, the removable-device
// rules, buffers and priorities, the recording side locked while a file stays
// open; and the view's removable-device detection for a record start.
#include "prefs/sheet/HardwarePage.h"

#include "base/editions/Editions.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "platform/files/SafeFiles.h"
#include "platform/text/TextCodec.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "prefs/file/PrefsRecord.h"
#include "prefs/sheet/DeviceArrayDialog.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <QString>

namespace {

// Edits the sound-device preferences and finds removable devices by name, bus or number of
// sources. SetValues gives the page its own copy in m_devices, OnInitDialog fills the controls
// from it, the view and the shared mixer, and OnOK writes the result to the view, the mixer and
// the global settings. The recording half can be locked through m_devicesEditable. Device numbers
// are positions in the combos, so the lists are checked for plugged or unplugged devices before a
// choice is used. The view's own methods at the end run the same detection without a window.
constexpr const char* kCloseQuestion =
    "You can't modify the recording devices of your currently open file.\nDo you want to close this file now?";
constexpr const char* kSourceRefused =
    "Your sound card does not support recording from this input source.  Please choose another source.";

// Goes through QString so that letters outside ASCII are raised too. Device names and listed
// fragments both pass through here, which makes their comparison ignore case.
std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// An empty part counts as contained in any text.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

BEGIN_MESSAGE_MAP(COptionSettingsDevices, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_HARDWARE_RECORD_COMBO, &COptionSettingsDevices::OnRecordDevice)
    ON_CBN_SELCHANGE(IDC_HARDWARE_SOURCE_COMBO, &COptionSettingsDevices::OnRecordSource)
    ON_CBN_SELCHANGE(IDC_HARDWARE_ARRAY_COMBO, &COptionSettingsDevices::OnArrayDevice)
    ON_BN_CLICKED(IDC_HARDWARE_SET_REMOVABLE_RECORD, &COptionSettingsDevices::OnSetRemovableRecord)
    ON_BN_CLICKED(IDC_HARDWARE_SET_REMOVABLE_PLAYBACK, &COptionSettingsDevices::OnSetRemovablePlayback)
    ON_BN_CLICKED(IDC_HARDWARE_CLEAR_RECORD, &COptionSettingsDevices::OnClearRemovableRecord)
    ON_BN_CLICKED(IDC_HARDWARE_CLEAR_PLAYBACK, &COptionSettingsDevices::OnClearRemovablePlayback)
    ON_BN_CLICKED(IDC_HARDWARE_AUTO_RECORD, &COptionSettingsDevices::OnAutoRecord)
    ON_BN_CLICKED(IDC_HARDWARE_AUTO_PLAYBACK, &COptionSettingsDevices::OnAutoPlayback)
    ON_BN_CLICKED(IDC_HARDWARE_LIVE_MONITORING, &COptionSettingsDevices::OnLiveMonitoring)
    ON_BN_CLICKED(IDC_HARDWARE_FORCE_44K_PLAYBACK, &COptionSettingsDevices::OnForce44k)
    ON_BN_CLICKED(IDC_HARDWARE_FORCE_44K_RECORD, &COptionSettingsDevices::OnForce44k)
    ON_BN_CLICKED(IDC_HARDWARE_ARRAY_EDIT, &COptionSettingsDevices::OnEditArray)
    ON_CONTROL(CBN_SETFOCUS, IDC_HARDWARE_RECORD_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_DROPDOWN, IDC_HARDWARE_RECORD_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_SETFOCUS, IDC_HARDWARE_ARRAY_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_DROPDOWN, IDC_HARDWARE_ARRAY_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_SETFOCUS, IDC_HARDWARE_PLAYBACK_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_DROPDOWN, IDC_HARDWARE_PLAYBACK_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_SETFOCUS, IDC_HARDWARE_SOURCE_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_DROPDOWN, IDC_HARDWARE_SOURCE_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_SETFOCUS, IDC_HARDWARE_MONITOR_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
    ON_CONTROL(CBN_DROPDOWN, IDC_HARDWARE_MONITOR_COMBO, &COptionSettingsDevices::OnDeviceComboActivated)
END_MESSAGE_MAP()

COptionSettingsDevices::COptionSettingsDevices(CMixerControls* mixer)
    : CPropertyPage(IDD), m_pMixer(mixer)
{
}

// Must come before the page is shown. The level control has no parameter and starts switched on
// each time.
void COptionSettingsDevices::SetValues(const DevicePreferences& devices, int micInput, int lineInput,
    float monitorDelay)
{
    m_devices = devices;
    m_micInput = micInput;
    m_lineInput = lineInput;
    m_levelControl = 1;
    m_monitorDelay = monitorDelay;
}

// The -1 starts the search at the top of the list. Letter case is ignored, unlike in
// CEditDeviceArray::FindExact. A missing combo gives the same -1 as a missing text.
int COptionSettingsDevices::FindComboString(int comboId, const CString& text)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(comboId));
    return combo ? combo->FindStringExact(-1, text) : -1;
}

// Read anew for each detection, so edits to the text file take effect at once. The list is emptied
// first: without the file there are no fragments, and only the other detection rules apply.
void COptionSettingsDevices::LoadRemovableNames()
{
    m_removableNames.clear();
    const auto bytes = platform::ReadWholeFile(ProgramDirString.str() + "/RemovableDevices.txt");
    if (!bytes)
        return;
    const std::string text = textcodec::DecodeTextFile(std::string_view(reinterpret_cast<const char*>(bytes->data()),
        bytes->size()));
    for (const std::string& line : textcodec::SplitTextLines(text))
        m_removableNames.push_back(Upper(line));
}

// Looks through the input devices in up to two passes and leaves the names in m_devices. The first
// goes by listed name fragments and by USB; the second runs only when the first found nothing.
// Returns 1 when something was found; otherwise the earlier names stay.
int COptionSettingsDevices::DetectRemovableRecordingDevice(CSndEditView* view)
{
    LoadRemovableNames();
    CMixerControls devices;
    devices.Init(0, 0);
    int found = 0;
    if (devices.GetNumInputDevs() == 0) {
        // With no input device at all only the source is set, and this counts as found.
        m_devices.record.removableSource = "internal";
        found = 1;
    } else {
        for (int i = 0; i < devices.GetNumInputDevs(); ++i) {
            const DevEntry& device = devices.GetInputDevs()[static_cast<size_t>(i)];
            // A separate mixer object opens this one device. The one holding the lists is not set
            // up again, so the reference into its list stays valid.
            CMixerControls one;
            one.Init(i, 0, 0, 0);
            // The device's own first source; a card without sources has none.
            std::string source;
            one.GetRecordSourceName(0, source);
            const std::string upper = Upper(device.name);
            std::string text = upper;
            // A fragment match is only provisional, as the break ends just the fragment loop. With
            // the fragment DESK and the devices "Desk Mic" and "USB Headset", the first is noted,
            // then replaced by the second, which ends the search. A later fragment match also
            // replaces an earlier one.
            for (const std::string& fragment : m_removableNames) {
                if (Contains(upper, fragment)) {
                    m_devices.record.removableDevice = CString(device.name);
                    m_devices.record.removableSource = CString(source);
                    // After a fragment match the USB test below looks at the source name, not at
                    // the device name.
                    text = source;
                    found = 1;
                    break;
                }
            }
            if (Contains(text, "USB") || device.usbBus) {
                m_devices.record.removableDevice = CString(device.name);
                m_devices.record.removableSource = CString(source);
                found = 1;
                break;
            }
        }
        // Second pass: the first device with exactly one source and no controls is taken as
        // removable.
        if (!found) {
            for (int i = 0; i < devices.GetNumInputDevs(); ++i) {
                CMixerControls one;
                one.Init(i, 0, 0, 0);
                // Starting at -1 keeps values that the call did not fill in from passing the test
                // below.
                int count = -1, controls = -1;
                one.GetRecordSourceCount(count, controls);
                if (count == 1 && controls == 0) {
                    std::string source;
                    one.GetRecordSourceName(0, source);
                    m_devices.record.removableDevice = CString(devices.GetInputDevs()[static_cast<size_t>(i)].name);
                    m_devices.record.removableSource = CString(source);
                    found = 1;
                    break;
                }
            }
        }
    }
    // The page passes no view, so a detection there stays in its own copy until OK. The record
    // start passes one and gets the names at once.
    if (found && view) {
        view->m_devices.record.removableDevice = m_devices.record.removableDevice;
        view->m_devices.record.removableSource = m_devices.record.removableSource;
    }
    return found;
}

// Follows the first pass of the recording detection, but has no source to note and always tests
// the device name for USB.
int COptionSettingsDevices::DetectRemovablePlaybackDevice(CSndEditView* view)
{
    LoadRemovableNames();
    CMixerControls devices;
    devices.Init(0, 0);
    int found = 0;
    if (devices.GetNumOutputDevs() == 0)
        return 1;
    for (int i = 0; i < devices.GetNumOutputDevs(); ++i) {
        const DevEntry& device = devices.GetOutputDevs()[static_cast<size_t>(i)];
        const std::string upper = Upper(device.name);
        for (const std::string& fragment : m_removableNames) {
            if (Contains(upper, fragment)) {
                m_devices.playback.removableDevice = CString(device.name);
                found = 1;
                break;
            }
        }
        // USB again outranks a fragment match: it replaces the name noted before and ends the
        // search.
        if (Contains(upper, "USB") || device.usbBus) {
            m_devices.playback.removableDevice = CString(device.name);
            found = 1;
            break;
        }
    }
    if (!found) {
        for (int i = 0; i < devices.GetNumOutputDevs(); ++i) {
            CMixerControls one;
            one.Init(i, 0, 0, 0);
            int count = -1, controls = -1;
            one.GetRecordSourceCount(count, controls);
            if (count == 1 && controls == 0) {
                m_devices.playback.removableDevice = CString(devices.GetOutputDevs()[static_cast<size_t>(i)].name);
                found = 1;
                break;
            }
        }
    }
    if (found && view)
        view->m_devices.playback.removableDevice = m_devices.playback.removableDevice;
    return found;
}

// Detects hot-plugging by comparing the present numbers of input, output and mixer devices with
// those that FillDevices noted. Equal numbers leave the combos and their selections alone. Without
// a window there is nothing to refill.
void COptionSettingsDevices::RefreshDeviceLists()
{
    if (m_refilling || !GetSafeHwnd())
        return;
    CMixerControls devices;
    devices.Init(0, 0);
    if (devices.GetNumInputDevs() == m_numInputs && devices.GetNumOutputDevs() == m_numOutputs
        && devices.GetNumMixerDevs() == m_numMixers)
        return;
    // The flag stops a second refill from starting inside this one. It also tells OnInitDialog not
    // to ask about the open file again, so the user's first answer stays in force.
    m_refilling = true;
    OnInitDialog();
    UpdateData(FALSE);
    m_refilling = false;
}

// Runs when a device combo gets the focus or drops down, so the list is up to date before the user
// picks from it.
void COptionSettingsDevices::OnDeviceComboActivated() { RefreshDeviceLists(); }

// Copies check boxes and text fields in either direction. The combos are not included:
// OnInitDialog fills them, and OnOK or their own handlers read them.
void COptionSettingsDevices::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_HARDWARE_MIC_INPUT, m_micInput);
    DDX_Check(dx, IDC_HARDWARE_LINE_INPUT, m_lineInput);
    DDX_Check(dx, IDC_HARDWARE_LEVEL_CONTROL, m_levelControl);
    DDX_Text(dx, IDC_HARDWARE_DISK_UPDATE, m_devices.record.diskUpdateMs);
    DDX_Text(dx, IDC_HARDWARE_REMOVABLE_SOURCE, m_devices.record.removableSource);
    DDX_Text(dx, IDC_HARDWARE_REMOVABLE_RECORD, m_devices.record.removableDevice);
    DDX_Text(dx, IDC_HARDWARE_REMOVABLE_PLAYBACK, m_devices.playback.removableDevice);
    DDX_Check(dx, IDC_HARDWARE_USE_REMOVABLE_RECORD, m_devices.record.useRemovable);
    DDX_Check(dx, IDC_HARDWARE_AUTO_RECORD, m_devices.record.autoRemovable);
    DDX_Check(dx, IDC_HARDWARE_USE_REMOVABLE_PLAYBACK, m_devices.playback.useRemovable);
    DDX_Check(dx, IDC_HARDWARE_AUTO_PLAYBACK, m_devices.playback.autoRemovable);
    DDX_Text(dx, IDC_HARDWARE_ARRAY_COUNT, m_devices.record.arrayCount);
    DDX_Text(dx, IDC_HARDWARE_MONITOR_DELAY, m_monitorDelay);
    DDX_Check(dx, IDC_HARDWARE_FORCE_44K_PLAYBACK, m_devices.playback.force44k);
    DDX_Check(dx, IDC_HARDWARE_FORCE_44K_RECORD, m_devices.record.force44k);
    DDX_Check(dx, IDC_HARDWARE_ALLOW_SPEAKER, m_devices.playback.allowSpeakerSelect);
    DDX_Check(dx, IDC_HARDWARE_LIVE_MONITORING, m_devices.playback.liveMonitoring);
}

// Each id must exist in the dialog, as the control is used without a test; the same holds for
// Show.
void COptionSettingsDevices::Enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE);
}

void COptionSettingsDevices::Show(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// The result is empty when nothing is selected.
CString COptionSettingsDevices::SelectedText(int comboId)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(comboId));
    CString text;
    if (combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

void COptionSettingsDevices::FillDevices()
{
    CMixerControls& mixer = *m_pMixer;
    // RefreshDeviceLists compares against these three numbers.
    m_numInputs = mixer.GetNumInputDevs();
    m_numOutputs = mixer.GetNumOutputDevs();
    m_numMixers = mixer.GetNumMixerDevs();
    // Items are added in list order, so a combo position is also the device number. A wanted
    // device that is missing falls back to the first item.
    auto fill = [this](int id, const std::vector<DevEntry>& list, const CString& wanted) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        combo->ResetContent();
        for (const DevEntry& d : list)
            combo->AddString(CString(d.name));
        const int at = FindComboString(id, wanted);
        combo->SetCurSel(at >= 0 ? at : 0);
    };
    // With a view its preferences decide the selection, otherwise the page's copy does. The array
    // combo always goes by the page's own first array name.
    fill(IDC_HARDWARE_RECORD_COMBO, mixer.GetInputDevs(), m_pView ? m_pView->m_devices.record.device : m_devices.record.device);
    fill(IDC_HARDWARE_ARRAY_COMBO, mixer.GetInputDevs(), m_devices.record.arrayNames[0]);
    fill(IDC_HARDWARE_PLAYBACK_COMBO, mixer.GetOutputDevs(),
        m_pView ? m_pView->m_devices.playback.device : m_devices.playback.device);
    fill(IDC_HARDWARE_MONITOR_COMBO, mixer.GetOutputDevs(),
        m_pView ? m_pView->m_devices.playback.monitorDevice : m_devices.playback.monitorDevice);
}

// Lists the sources of the device the shared mixer is set to, so the mixer has to be initialised
// for the chosen device first.
void COptionSettingsDevices::FillSources()
{
    CMixerControls& mixer = *m_pMixer;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_SOURCE_COMBO));
    combo->ResetContent();
    int count = 0, controls = 0;
    mixer.GetRecordSourceCount(count, controls);
    for (int n = 0; n < count; ++n) {
        std::string name;
        mixer.GetRecordSourceName(n, name);
        combo->AddString(CString(name));
    }
    // A device without selectable sources shows a fixed text in a disabled combo.
    if (combo->GetCount() == 0) {
        combo->AddString("Not user selectable");
        combo->SetCurSel(0);
        combo->EnableWindow(FALSE);
        return;
    }
    // Needed because an earlier device without sources may have left the combo disabled.
    combo->EnableWindow(TRUE);
    // A reference on purpose: the fallback below writes the replacement straight into the
    // preference it came from.
    CString& source = m_pView ? m_pView->m_devices.record.source : m_devices.record.source;
    const int at = FindComboString(IDC_HARDWARE_SOURCE_COMBO, source);
    if (at >= 0) {
        combo->SetCurSel(at);
        return;
    }
    // The stored source does not exist on this device, so the first one is selected in the mixer
    // and its name becomes the preference.
    mixer.SelectRecordSource(0);
    source = CString(mixer.RecordSourceName);
    combo->SetCurSel(std::max(0, FindComboString(IDC_HARDWARE_SOURCE_COMBO, source)));
}

// Sets the common state first and then lets the edition change it. It has to run after
// FillSources, which enables the source combo again.
void COptionSettingsDevices::EnableByEdition()
{
    Show({ IDC_HARDWARE_ARRAY_EDIT }, false);
    Enable({ IDC_HARDWARE_LIVE_MONITORING }, true);
    Enable({ IDC_HARDWARE_MONITOR_COMBO }, m_pView ? m_pView->m_devices.playback.liveMonitoring != 0 : m_devices.playback.liveMonitoring != 0);
    switch (EditionCode) {
    case EDITION_HALDEN:
        Show({ IDC_HARDWARE_ARRAY_COMBO, IDC_HARDWARE_ARRAY_LABEL, IDC_HARDWARE_ARRAY_EDIT }, true);
        Enable({ IDC_HARDWARE_MONITOR_COMBO, IDC_HARDWARE_LIVE_MONITORING }, false);
        break;
    case EDITION_VANTREL:
        Show({ IDC_HARDWARE_LIVE_MONITORING }, false);
        // The check box is hidden in this edition, so live monitoring is switched on in both the
        // page's copy and the view.
        m_devices.playback.liveMonitoring = 1;
        if (m_pView)
            m_pView->m_devices.playback.liveMonitoring = 1;
        Enable({ IDC_HARDWARE_MONITOR_COMBO }, true);
        Enable({ IDC_HARDWARE_RECORD_COMBO, IDC_HARDWARE_ARRAY_COMBO }, false);
        Show({ IDC_HARDWARE_ARRAY_EDIT }, false);
        Enable({ IDC_HARDWARE_SOURCE_COMBO, IDC_HARDWARE_USE_REMOVABLE_RECORD, IDC_HARDWARE_RECORD_BUFFER,
                   IDC_HARDWARE_ARRAY_COUNT, IDC_HARDWARE_CLEAR_RECORD, IDC_HARDWARE_REMOVABLE_RECORD,
                   IDC_HARDWARE_REMOVABLE_SOURCE, IDC_HARDWARE_SET_REMOVABLE_RECORD,
                   IDC_HARDWARE_FORCE_44K_RECORD, IDC_HARDWARE_AUTO_RECORD, IDC_HARDWARE_PRIORITY,
                   IDC_HARDWARE_DISK_UPDATE },
            false);
        break;
    case EDITION_POMBREY:
        Show({ IDC_HARDWARE_ARRAY_COMBO, IDC_HARDWARE_ARRAY_LABEL, IDC_HARDWARE_ARRAY_EDIT }, true);
        break;
    case EDITION_LISKET:
    case EDITION_TOBRIN:
        Enable({ IDC_HARDWARE_ARRAY_COMBO, IDC_HARDWARE_ARRAY_COUNT, IDC_HARDWARE_SOURCE_COMBO,
                   IDC_HARDWARE_RECORD_COMBO },
            false);
        break;
    default:
        break;
    }
}

// Runs when the page opens and again for each refill. The order matters: the removable names are
// detected first, then the mixer is set to the view's devices, then the lists are filled from it,
// and the restrictions come last.
BOOL COptionSettingsDevices::OnInitDialog()
{
    if (!m_pMixer)
        return FALSE;
    // The lists are still empty, so the mixer has probably not been set up; a first Init reads the
    // devices.
    if (m_pMixer->GetNumInputDevs() == 0 && m_pMixer->GetNumOutputDevs() == 0)
        m_pMixer->Init(0, 0, 0, 0);
    // Detected before the fields are exchanged, so they show the new names. Passing no view leaves
    // the view's preferences alone until OK.
    if (m_pView && m_pView->m_devices.record.autoRemovable)
        DetectRemovableRecordingDevice(nullptr);
    if (m_pView && m_pView->m_devices.playback.autoRemovable)
        DetectRemovablePlaybackDevice(nullptr);
    // Sets the mixer to the view's chosen devices by name; FillSources then lists the sources of
    // that recording device.
    if (m_pView)
        m_pMixer->Init(m_pView->m_devices.record.device.str(), m_pView->m_devices.playback.device.str(), 0, 0);
    CPropertyPage::OnInitDialog();

    FillDevices();
    FillSources();

    auto list = [this](int id, std::vector<CString> items, int selected) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        combo->ResetContent();
        for (const CString& item : items)
            combo->AddString(item);
        // A stored position outside the list selects the first item.
        combo->SetCurSel(selected >= 0 && selected < combo->GetCount() ? selected : 0);
    };
    std::vector<CString> buffers, sizes;
    for (int n = 2; n <= 14; n += 2)
        buffers.push_back(CString(std::to_string(n) + " buffers"));
    for (int ms = 125; ms <= 1000; ms += 125)
        sizes.push_back(CString(std::to_string(ms) + " mSec."));
    // Turns the number into a position: 6 buffers give 6 / 2 - 1 = 2, the third item.
    list(IDC_HARDWARE_PLAY_BUFFERS, buffers, PlayBufferCount.load() / 2 - 1);
    // In the same way 500 ms give 500 / 125 - 1 = 3, the item "500 mSec.".
    list(IDC_HARDWARE_PLAY_BUFFER_MS, sizes, PlayBufferMs.load() / 125 - 1);
    list(IDC_HARDWARE_PRIORITY, { "Medium", "High" }, RecordPriority);
    list(IDC_HARDWARE_RECORD_BUFFER, { "Automatic", "50 mSec.", "100 mSec.", "250 mSec." },
        RecordBufferIndex.load());

    EnableByEdition();

    // The question is put only on a real opening, and only while a file is open. Yes closes the
    // file and leaves the recording side editable; No locks it until the page is opened again.
    if (!m_refilling) {
        m_devicesEditable = 1;
        if (!CurrentFilePath.IsEmpty()) {
            if (platform::MessageBox(GetWidget(), kCloseQuestion, "Tamberlyn Confirmation", MB_YESNO) == IDYES) {
                if (m_pView)
                    m_pView->CloseCurrentFile();
                m_devicesEditable = 1;
            } else {
                m_devicesEditable = 0;
            }
        }
    }
    // Comes after the edition's rules because it only disables: it can narrow what they allow but
    // not widen it.
    if (m_devicesEditable == 0)
        Enable(
            { IDC_HARDWARE_ARRAY_COMBO, IDC_HARDWARE_ARRAY_COUNT, IDC_HARDWARE_SOURCE_COMBO,
                IDC_HARDWARE_RECORD_COMBO, IDC_HARDWARE_PRIORITY, IDC_HARDWARE_RECORD_BUFFER,
                IDC_HARDWARE_USE_REMOVABLE_RECORD, IDC_HARDWARE_AUTO_RECORD, IDC_HARDWARE_DISK_UPDATE,
                IDC_HARDWARE_FORCE_44K_RECORD, IDC_HARDWARE_SET_REMOVABLE_RECORD, IDC_HARDWARE_CLEAR_RECORD },
            false);
    UpdateData(FALSE);
    return TRUE;
}

// A new device has other sources, so the mixer is set to it, its first source is selected and the
// source list is rebuilt.
void COptionSettingsDevices::OnRecordDevice()
{
    RefreshDeviceLists();
    auto* record = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_RECORD_COMBO));
    auto* playback = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_PLAYBACK_COMBO));
    // The combo positions serve as device numbers here; a missing playback selection counts as
    // device 0.
    m_pMixer->Init(record->GetCurSel(), std::max(0, playback->GetCurSel()), 0, 0);
    m_pMixer->SelectRecordSource(0);
    // The view must get the new source now, because FillSources reads the view's preference when
    // there is a view.
    if (m_pView)
        m_pView->m_devices.record.source = CString(m_pMixer->RecordSourceName);
    m_devices.record.source = CString(m_pMixer->RecordSourceName);
    FillSources();
}

// Tries the source in the mixer at once, so a refusal is reported while the page is still open.
// The preference itself is set in OnOK.
void COptionSettingsDevices::OnRecordSource()
{
    RefreshDeviceLists();
    const CString chosen = SelectedText(IDC_HARDWARE_SOURCE_COMBO);
    if (!m_pMixer->SelectRecordSourceByName(chosen.str()))
        platform::MessageBox(GetWidget(), kSourceRefused, "Tamberlyn Warning", MB_OK | MB_ICONWARNING);
}

// The combo stands for the first place of the array only; the other places are edited in the array
// dialog.
void COptionSettingsDevices::OnArrayDevice()
{
    RefreshDeviceLists();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_ARRAY_COMBO));
    m_devices.record.arrayNames[0] = SelectedText(IDC_HARDWARE_ARRAY_COMBO);
    m_devices.record.arrayIds[0] = combo->GetCurSel();
}

// The fields are read in first, because the closing UpdateData(FALSE) would otherwise overwrite
// the user's unsaved edits with older values. The handlers below keep the same order.
void COptionSettingsDevices::OnSetRemovableRecord()
{
    UpdateData(TRUE);
    m_devices.record.removableSource = SelectedText(IDC_HARDWARE_SOURCE_COMBO);
    m_devices.record.removableDevice = SelectedText(IDC_HARDWARE_RECORD_COMBO);
    UpdateData(FALSE);
}

void COptionSettingsDevices::OnSetRemovablePlayback()
{
    UpdateData(TRUE);
    m_devices.playback.removableDevice = SelectedText(IDC_HARDWARE_PLAYBACK_COMBO);
    UpdateData(FALSE);
}

// Device and source are cleared together, since the source belongs to that device.
void COptionSettingsDevices::OnClearRemovableRecord()
{
    UpdateData(TRUE);
    m_devices.record.removableDevice.Empty();
    m_devices.record.removableSource.Empty();
    UpdateData(FALSE);
}

void COptionSettingsDevices::OnClearRemovablePlayback()
{
    UpdateData(TRUE);
    m_devices.playback.removableDevice.Empty();
    UpdateData(FALSE);
}

// Detects only when the box has just been switched on; switching it off keeps the names found so
// far.
void COptionSettingsDevices::OnAutoRecord()
{
    UpdateData(TRUE);
    if (m_devices.record.autoRemovable)
        DetectRemovableRecordingDevice(nullptr);
    UpdateData(FALSE);
}

void COptionSettingsDevices::OnAutoPlayback()
{
    UpdateData(TRUE);
    if (m_devices.playback.autoRemovable)
        DetectRemovablePlaybackDevice(nullptr);
    UpdateData(FALSE);
}

// Only enables or greys the monitor combo. The check box itself reaches m_devices with the next
// UpdateData(TRUE).
void COptionSettingsDevices::OnLiveMonitoring()
{
    Enable({ IDC_HARDWARE_MONITOR_COMBO }, IsDlgButtonChecked(IDC_HARDWARE_LIVE_MONITORING) != 0);
}

void COptionSettingsDevices::OnForce44k() { UpdateData(TRUE); }

// Passes the array names through the dialog and back. After Cancel they come back unchanged, so
// the result of DoModal need not be tested. kArrayEntries must not exceed the dialog's six
// entries.
void COptionSettingsDevices::OnEditArray()
{
    CEditDeviceArray dialog(this);
    for (int k = 0; k < kArrayEntries; ++k)
        dialog.m_names[static_cast<size_t>(k)] = m_devices.record.arrayNames[static_cast<size_t>(k)];
    dialog.DoModal();
    for (int k = 0; k < kArrayEntries; ++k)
        m_devices.record.arrayNames[static_cast<size_t>(k)] = dialog.m_names[static_cast<size_t>(k)];
    // The page's combo shows the first array name, which may have changed in the dialog.
    const int at = FindComboString(IDC_HARDWARE_ARRAY_COMBO, m_devices.record.arrayNames[0]);
    static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_ARRAY_COMBO))->SetCurSel(at >= 0 ? at : 0);
}

// Saves in two halves. Playback and buffer settings are always stored; the recording settings only
// when the recording side is not locked.
void COptionSettingsDevices::OnOK()
{
    // Done first, because the selections read below are used as device numbers.
    RefreshDeviceLists();
    UpdateData(TRUE);
    // Set before the early return below, so it also holds when the recording half is skipped.
    m_okRan = true;
    auto* playback = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_PLAYBACK_COMBO));
    if (playback->GetCurSel() >= 0) {
        // Both ids change together, so the mixer's playback device follows the selection at once.
        m_pMixer->SoundOutID = m_pMixer->CurSoundOutID = playback->GetCurSel();
        m_devices.playback.device = SelectedText(IDC_HARDWARE_PLAYBACK_COMBO);
    }
    if (static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_MONITOR_COMBO))->GetCurSel() >= 0)
        m_devices.playback.monitorDevice = SelectedText(IDC_HARDWARE_MONITOR_COMBO);
    // The reverse of the calculation in OnInitDialog: position 2 gives 2 * 2 + 2 = 6 buffers. No
    // selection counts as position 0 and gives 2.
    PlayBufferCount
        = 2 * std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_PLAY_BUFFERS))->GetCurSel()) + 2;
    // Position 3 gives 125 * 3 + 125 = 500 ms; without a selection the result is 125 ms.
    PlayBufferMs
        = 125 * std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_PLAY_BUFFER_MS))->GetCurSel())
        + 125;
    if (m_pView) {
        m_pView->m_devices.playback = m_devices.playback;
        m_pView->m_replaySeconds = m_monitorDelay;
    }
    // With the recording side locked, the view's recording preferences, the mixer's input device
    // and the recording globals all stay as they are.
    if (m_devicesEditable == 0)
        return;
    auto* record = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_RECORD_COMBO));
    if (record->GetCurSel() >= 0) {
        m_pMixer->SoundInID = m_pMixer->CurSoundInID = record->GetCurSel();
        m_devices.record.device = SelectedText(IDC_HARDWARE_RECORD_COMBO);
        const CString source = SelectedText(IDC_HARDWARE_SOURCE_COMBO);
        // An empty source is stored as "unknown", so the preference is not left blank.
        m_devices.record.source = source.IsEmpty() ? CString("unknown") : source;
    }
    auto* array = static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_ARRAY_COMBO));
    if (array->GetCurSel() >= 0) {
        m_devices.record.arrayIds[0] = array->GetCurSel();
        m_devices.record.arrayNames[0] = SelectedText(IDC_HARDWARE_ARRAY_COMBO);
    }
    MicInput = IsDlgButtonChecked(IDC_HARDWARE_MIC_INPUT) ? 1 : 0;
    LineInput = IsDlgButtonChecked(IDC_HARDWARE_LINE_INPUT) ? 1 : 0;
    // Priority and recording buffer are stored as plain list positions, so the order of the items
    // in OnInitDialog must not change.
    RecordPriority = std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_PRIORITY))->GetCurSel());
    RecordBufferIndex
        = std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_HARDWARE_RECORD_BUFFER))->GetCurSel());
    // Comes last, so the view receives the recording preferences with every change made above.
    if (m_pView)
        m_pView->m_devices.record = m_devices.record;
}

// ---- The record start's detection, without a window: the page's passes with
// the view given, then the names into the settings the selection works on.

bool CSndEditView::DetectRemovablePlaybackDevice(SoundDeviceSettings& settings)
{
    // This page object never gets a window; the detection works with mixer objects of its own and
    // the page's data only.
    COptionSettingsDevices detection(m_pMixer.get());
    const int found = detection.DetectRemovablePlaybackDevice(this);
    // Read from the view, which the detection has updated. If nothing was found, this is the name
    // the view had before.
    settings.m_removablePlaybackDevice = m_devices.playback.removableDevice.str();
    // Also true when there is no output device at all, as the detection returns 1 for that.
    return found != 0;
}

// Gives no result to the caller: when nothing is found, the settings simply receive the view's
// earlier device and source.
void CSndEditView::DetectRemovableRecordingDevice(SoundDeviceSettings& settings)
{
    COptionSettingsDevices detection(m_pMixer.get());
    detection.DetectRemovableRecordingDevice(this);
    settings.m_removableRecordDevice = m_devices.record.removableDevice.str();
    settings.m_removableRecordSource = m_devices.record.removableSource.str();
}
