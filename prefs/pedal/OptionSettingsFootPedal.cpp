// The Foot Pedal page and the live pedal reader: the key table, the USB
// pedal's set-up and the poll.
#include "prefs/pedal/OptionSettingsFootPedal.h"

#include "base/editions/Editions.h"
#include "platform/win/AsyncKeyState.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinDefs.h"
#include "res/ControlIds.h"

#include <cstdio>

// Turns a foot pedal, or three chosen keys in its place, into pedal events, and lets the user edit
// the preferences behind them. The same class serves as dialog page and as live reader. The page
// edits m_values through its controls; the reader gets its preferences from SetPreferences, and
// PollPedal works on the published copy. InitXkeysPedal must succeed before the USB pedal is read;
// without it, or once the device has gone, the poll can use the keys. The latches carry the
// pressed state from one poll to the next. The device list and the flags below are shared by page
// and reader.
platform::pedal::PedalEntry PedalDeviceInfo[kPedalDeviceCapacity];
std::atomic<int> PedalDeviceCount { 0 };
// Starts at 1, so PollPedal does not touch the USB pedal until a set-up has cleared it.
std::atomic<int> PedalDllMissing { 1 };
std::atomic<int> UsbUnsupported { 0 };

namespace {

// Pedal bits of report byte 1.
constexpr uint8_t kLeftBit = 0x02;
constexpr uint8_t kCenterBit = 0x04;
constexpr uint8_t kRightBit = 0x08;

// A key with a name of its own; FillKeyTable makes the digits, function keys and letters by
// counting.
struct NamedKey {
    const char* name;
    WORD code;
};
// A key preference is a position in the finished table, not a key code, so adding, removing or
// moving an entry here changes what stored preferences mean. UpArrow (38), for example, is
// position 13, after DownArrow (40). Position 0 has code 0, which counts as no key.
constexpr NamedKey kNamedKeys[] = {
    { "none", 0 }, { "Backspace", 8 }, { "Tab", 9 }, { "Enter", 13 }, { "Esc", 27 }, { "Space", 32 },
    { "PageUp", 33 }, { "PageDown", 34 }, { "End", 35 }, { "Home", 36 }, { "LeftArrow", 37 },
    { "RightArrow", 39 }, { "DownArrow", 40 }, { "UpArrow", 38 }, { "Delete", 46 }, { "Semicolon", 186 },
    { "Plus", 187 }, { "Comma", 188 }, { "Minus", 189 }, { "Period", 190 }, { "Slash", 191 },
    { "Tilde", 192 }, { "LeftBracket", 219 }, { "Backslash", 220 }, { "RightBracket", 221 },
    { "Quote", 222 },
};

// The positions equal the PedalRecordAction values, because the selected combo position is stored
// as the action.
const char* const kActions[] = { "Do Nothing", "Add Note", "Edit Note", "Add Next Agenda Item" };

} // namespace

BEGIN_MESSAGE_MAP(OptionSettingsFootPedal, CPropertyPage)
    ON_BN_CLICKED(IDC_PEDAL_CENTER_UNTIL_NEXT, &OptionSettingsFootPedal::OnCenterMode)
    ON_BN_CLICKED(IDC_PEDAL_CENTER_WHILE_PRESSED, &OptionSettingsFootPedal::OnCenterMode)
    ON_BN_CLICKED(IDC_PEDAL_LEFT_TOGGLE, &OptionSettingsFootPedal::OnLeftMode)
    ON_BN_CLICKED(IDC_PEDAL_LEFT_REWIND, &OptionSettingsFootPedal::OnLeftMode)
    ON_BN_CLICKED(IDC_PEDAL_RIGHT_TOGGLE, &OptionSettingsFootPedal::OnRightMode)
    ON_BN_CLICKED(IDC_PEDAL_RIGHT_FORWARD, &OptionSettingsFootPedal::OnRightMode)
    ON_CBN_SELCHANGE(IDC_PEDAL_LEFT_KEY_COMBO, &OptionSettingsFootPedal::OnLeftKey)
    ON_CBN_SELCHANGE(IDC_PEDAL_CENTER_KEY_COMBO, &OptionSettingsFootPedal::OnCenterKey)
    ON_CBN_SELCHANGE(IDC_PEDAL_RIGHT_KEY_COMBO, &OptionSettingsFootPedal::OnRightKey)
    ON_BN_CLICKED(IDC_PEDAL_VIRTUAL_KEYS, &OptionSettingsFootPedal::OnVirtualKeys)
    ON_BN_CLICKED(IDC_PEDAL_TEST_BUTTON, &OptionSettingsFootPedal::OnTestPedal)
END_MESSAGE_MAP()

OptionSettingsFootPedal::OptionSettingsFootPedal()
    : CPropertyPage(IDD)
{
    // The page's own starting values until the view's are copied in.
    m_values.leftRecAction = PEDAL_ACTION_NOTHING;
    m_values.autoRewindSeconds = 2;
    // No lock is needed here: no other thread can reach the object while it is being constructed.
    m_published = m_values;
    // The table is filled without a window, so a reader that is never shown can still turn key
    // positions into codes.
    FillKeyTable(0);
}

// m_values belongs to the UI thread and is set outside the lock; only the copy that the ticker
// reads needs it.
void OptionSettingsFootPedal::SetPreferences(const PedalPreferences& values)
{
    m_values = values;
    std::lock_guard<std::mutex> hold(m_publishedLock);
    m_published = values;
}

// Returns a copy made under the lock, so the caller can go on using it while newer preferences are
// published.
PedalPreferences OptionSettingsFootPedal::Published() const
{
    std::lock_guard<std::mutex> hold(m_publishedLock);
    return m_published;
}

// The order of the four runs fixes the positions: named keys 0 to 25, digits 26 to 35, F1 to F12
// 36 to 47, letters 48 to 73. "A" is therefore position 48 with code 65.
void OptionSettingsFootPedal::FillKeyTable(int addToCombos)
{
    auto add = [&](const CString& name, WORD code) {
        // Names and codes are added in pairs, so one position gives both for the same key.
        m_keyNames.Add(name);
        m_keyCodes.Add(code);
        if (addToCombos)
            for (int id : { IDC_PEDAL_LEFT_KEY_COMBO, IDC_PEDAL_CENTER_KEY_COMBO, IDC_PEDAL_RIGHT_KEY_COMBO })
                if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id)))
                    combo->AddString(name);
    };
    for (const NamedKey& k : kNamedKeys)
        add(k.name, k.code);
    char name[16];
    for (int d = 0; d <= 9; ++d) {
        std::snprintf(name, sizeof name, "%d", d);
        add(name, static_cast<WORD>(48 + d));
    }
    for (int n = 0; n < 12; ++n) {
        std::snprintf(name, sizeof name, "F%d", n + 1);
        add(name, static_cast<WORD>(112 + n));
    }
    for (int k = 0; k < 26; ++k) {
        const char letter[2] = { static_cast<char>('A' + k), '\0' };
        add(letter, static_cast<WORD>(65 + k));
    }
}

WORD OptionSettingsFootPedal::GetKeyCode(int index) const
{
    // A key index from the preferences file outside the table is no key.
    if (index < 0 || index >= m_keyCodes.GetSize())
        return 0;
    return m_keyCodes[index];
}

void OptionSettingsFootPedal::ShowMessage(int showMessages, const char* text, const char* title)
{
    if (showMessages)
        platform::MessageBox(GetWidget(), text, title, MB_OK | MB_TASKMODAL);
}

// Runs again from the start on each call, for the view's set-up, the test button and OK. Each
// early return leaves m_pedalPresent at 0, so a failed set-up also ends the use of a pedal that
// worked before.
int OptionSettingsFootPedal::InitXkeysPedal(int showMessages)
{
    constexpr const char* kWarning = "Tamberlyn Warning";
    if (UsbUnsupported.load()) {
        ShowMessage(showMessages, "USB Devices not supported on this Operating System.", kWarning);
        m_pedalPresent = 0;
        return 0;
    }
    // The pedal library is linked into the program: it is always found.
    PedalDllMissing = 0;
    // Kept before the flag is cleared, since the closing message depends on it.
    const int wasPresent = m_pedalPresent.load();
    // Cleared before the devices are listed, so that polls starting during the set-up stay away
    // from the USB pedal.
    m_pedalPresent = 0;
    m_leftLatch = m_rightLatch = m_centerLatch = 0;

    int count = 0;
    const int listed = platform::pedal::Enumerate(kPedalVendorId, PedalDeviceInfo, kPedalDeviceCapacity, &count);
    PedalDeviceCount = count;
    if (listed != 0 || count == 0) {
        ShowMessage(showMessages, "Can't find any X-keys devices.  Make sure your USB Foot Pedal is plugged in.",
            kWarning);
        return 0;
    }
    m_deviceIndex = 0;
    // Only the first device listed is used; it has to be the data interface.
    if (PedalDeviceInfo[0].usagePage != kPedalUsagePage) {
        ShowMessage(showMessages, "Error enumerating X-keys devices.", kWarning);
        return 0;
    }
    if (platform::pedal::Setup(m_deviceIndex.load()) != 0) {
        ShowMessage(showMessages, "Error calling SetupInterface...", kWarning);
        return 0;
    }
    // Set last, when device index and latches are ready, because this flag is what lets PollPedal
    // read the device.
    m_pedalPresent = 1;
    if (wasPresent == 1)
        ShowMessage(showMessages, "X-keys footpedal is operating correctly.", "Tamberlyn");
    else
        ShowMessage(showMessages,
            "Your USB footpedal is now operating correctly.  Please plug in your \nfoot pedal before starting "
            "Tamberlyn in order for it to work automatically.",
            "Tamberlyn");
    return 1;
}

// The modifiers are minimum demands: a key without them also counts while Control or Shift is
// down. Position 0, or -1 from a combo without a selection, gives code 0 and so never counts as
// pressed.
bool OptionSettingsFootPedal::KeyCondition(int key, int needCtrl, int needShift, bool ctrl, bool shift) const
{
    const WORD code = GetKeyCode(key);
    if (code == 0 || GetAsyncKeyState(code) == 0)
        return false;
    return (!needCtrl || ctrl) && (!needShift || shift);
}

// The centre key is reported on every poll while it is down and once more when it comes up; left
// and right are reported once per press. Left held for three polls gives PEDAL_LEFT, then twice
// PEDAL_NONE with handled false.
int OptionSettingsFootPedal::PollVirtualKeys(const PedalPreferences& p, bool& handled)
{
    handled = false;
    const bool ctrl = GetAsyncKeyState(VK_CONTROL) != 0;
    const bool shift = GetAsyncKeyState(VK_SHIFT) != 0;
    // The centre key comes first: while it is held, the left and right keys are not looked at and
    // their latches stay as they are.
    if (KeyCondition(p.centerKey, p.centerCtrl, p.centerShift, ctrl, shift)) {
        m_centerLatch = 1;
        handled = true;
        return PEDAL_CENTER_DOWN;
    }
    // The condition no longer holds but did on an earlier poll, so this is the release. It also
    // comes when only a required modifier is let go.
    if (m_centerLatch.load()) {
        m_centerLatch = 0;
        handled = true;
        return PEDAL_CENTER_UP;
    }
    if (KeyCondition(p.leftKey, p.leftCtrl, p.leftShift, ctrl, shift)) {
        // A latched key does not return here, so the right key is still tested while the left one
        // is held.
        if (m_leftLatch.load() == 0) {
            m_leftLatch = 1;
            handled = true;
            return PEDAL_LEFT;
        }
    } else {
        // Clearing the latch on release is what lets the next press be reported.
        m_leftLatch = 0;
    }
    if (KeyCondition(p.rightKey, p.rightCtrl, p.rightShift, ctrl, shift)) {
        if (m_rightLatch.load() == 0) {
            m_rightLatch = 1;
            handled = true;
            return PEDAL_RIGHT;
        }
    } else {
        m_rightLatch = 0;
    }
    return PEDAL_NONE;
}

// Unlike the virtual keys, the left and right pedals are reported on release. Report bytes 0x02,
// 0x02, 0x00 give PEDAL_NONE, PEDAL_NONE, PEDAL_LEFT.
int OptionSettingsFootPedal::PollUsb()
{
    uint8_t report[platform::pedal::kReportBytes] = {};
    const int result = platform::pedal::ReadLast(m_deviceIndex.load(), report);
    if (result == platform::pedal::kDeviceGone) {
        // From the next poll on, PollPedal can turn to the virtual keys; a new InitXkeysPedal is
        // needed to use the USB pedal again.
        m_pedalPresent = 0;
        platform::pedal::Close(m_deviceIndex.load());
        return PEDAL_NONE;
    }
    // Without a usable report the latches keep their state, so a press is not taken for a release.
    if (result != 0)
        return PEDAL_NONE;
    const uint8_t b = report[1];
    if (b & kCenterBit) {
        m_centerLatch = 1;
        return PEDAL_CENTER_DOWN;
    }
    if (m_centerLatch.load()) {
        m_centerLatch = 0;
        return PEDAL_CENTER_UP;
    }
    // While the left pedal is down the right one is not examined. With 0x08, 0x0A, 0x02, 0x00,
    // 0x00 the last two polls give PEDAL_LEFT and then PEDAL_RIGHT.
    if (b & kLeftBit) {
        m_leftLatch = 1;
        return PEDAL_NONE;
    }
    if (m_leftLatch.load()) {
        m_leftLatch = 0;
        return PEDAL_LEFT;
    }
    if (b & kRightBit) {
        m_rightLatch = 1;
        return PEDAL_NONE;
    }
    if (m_rightLatch.load()) {
        m_rightLatch = 0;
        return PEDAL_RIGHT;
    }
    return PEDAL_NONE;
}

int OptionSettingsFootPedal::PollPedal()
{
    // One copy serves the whole poll, so keys and modifiers come from the same set of preferences.
    const PedalPreferences p = Published();
    // The virtual keys count only while no USB pedal is present.
    if (p.virtualKeys && !m_pedalPresent.load()) {
        bool handled = false;
        const int event = PollVirtualKeys(p, handled);
        if (handled)
            return event;
    }
    if (!m_pedalPresent.load() || PedalDllMissing.load() || UsbUnsupported.load())
        return PEDAL_NONE;
    return PollUsb();
}

FootPedalSettings OptionSettingsFootPedal::Settings() const { return Published().PollSettings(); }

// Covers check boxes and seconds only. The mode buttons and the combos are read by their handlers
// and again in OnOK.
void OptionSettingsFootPedal::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    PedalPreferences& v = m_values;
    DDX_Check(dx, IDC_PEDAL_CENTER_ENABLE, v.centerEnabled);
    DDX_Check(dx, IDC_PEDAL_LEFT_ENABLE, v.leftEnabled);
    DDX_Check(dx, IDC_PEDAL_RIGHT_ENABLE, v.rightEnabled);
    DDX_Text(dx, IDC_PEDAL_LEFT_SECONDS, v.rewindSeconds);
    DDX_Text(dx, IDC_PEDAL_RIGHT_SECONDS, v.forwardSeconds);
    DDX_Text(dx, IDC_PEDAL_AUTO_REWIND, v.autoRewindSeconds);
    DDX_Check(dx, IDC_PEDAL_CENTER_CTRL, v.centerCtrl);
    DDX_Check(dx, IDC_PEDAL_CENTER_SHIFT, v.centerShift);
    DDX_Check(dx, IDC_PEDAL_LEFT_CTRL, v.leftCtrl);
    DDX_Check(dx, IDC_PEDAL_LEFT_SHIFT, v.leftShift);
    DDX_Check(dx, IDC_PEDAL_RIGHT_CTRL, v.rightCtrl);
    DDX_Check(dx, IDC_PEDAL_RIGHT_SHIFT, v.rightShift);
    DDX_Check(dx, IDC_PEDAL_VIRTUAL_KEYS, v.virtualKeys);
}

// The seconds matter only in mode 1 of each pedal, so their fields are greyed in mode 0.
void OptionSettingsFootPedal::ShowModeEdits()
{
    GetDlgItem(IDC_PEDAL_AUTO_REWIND)->EnableWindow(m_values.centerMode == 1);
    GetDlgItem(IDC_PEDAL_LEFT_SECONDS)->EnableWindow(m_values.leftMode == 1);
    GetDlgItem(IDC_PEDAL_RIGHT_SECONDS)->EnableWindow(m_values.rightMode == 1);
}

BOOL OptionSettingsFootPedal::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto combo = [this](int id) { return static_cast<CComboBox*>(GetDlgItem(id)); };
    for (int id : { IDC_PEDAL_LEFT_KEY_COMBO, IDC_PEDAL_CENTER_KEY_COMBO, IDC_PEDAL_RIGHT_KEY_COMBO })
        combo(id)->ResetContent();
    // The constructor has already filled the table; without emptying it the 74 keys would be in it
    // twice.
    m_keyNames.RemoveAll();
    m_keyCodes.RemoveAll();
    FillKeyTable(1);
    combo(IDC_PEDAL_LEFT_KEY_COMBO)->SetCurSel(m_values.leftKey);
    combo(IDC_PEDAL_CENTER_KEY_COMBO)->SetCurSel(m_values.centerKey);
    combo(IDC_PEDAL_RIGHT_KEY_COMBO)->SetCurSel(m_values.rightKey);

    for (int id : { IDC_PEDAL_LEFT_ACTION, IDC_PEDAL_CENTER_ACTION, IDC_PEDAL_RIGHT_ACTION }) {
        combo(id)->ResetContent();
        for (int a = 0; a < 3; ++a)
            combo(id)->AddString(kActions[a]);
    }
    // Only the centre pedal offers the fourth action, at position 3.
    combo(IDC_PEDAL_CENTER_ACTION)->AddString(kActions[3]);
    combo(IDC_PEDAL_CENTER_ACTION)->SetCurSel(m_values.centerRecAction);
    combo(IDC_PEDAL_RIGHT_ACTION)->SetCurSel(m_values.rightRecAction);
    combo(IDC_PEDAL_LEFT_ACTION)->SetCurSel(m_values.leftRecAction);

    CheckRadioButton(IDC_PEDAL_CENTER_UNTIL_NEXT, IDC_PEDAL_CENTER_WHILE_PRESSED, m_values.centerMode == 0 ? IDC_PEDAL_CENTER_UNTIL_NEXT : IDC_PEDAL_CENTER_WHILE_PRESSED);
    // Without this feature mode 1 is the only choice. It is set before the radio buttons are
    // checked, so they show it.
    if (!FeatureLeftRight) {
        GetDlgItem(IDC_PEDAL_LEFT_TOGGLE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_PEDAL_RIGHT_TOGGLE)->ShowWindow(SW_HIDE);
        m_values.leftMode = 1;
        m_values.rightMode = 1;
    }
    CheckRadioButton(IDC_PEDAL_LEFT_TOGGLE, IDC_PEDAL_LEFT_REWIND, m_values.leftMode == 0 ? IDC_PEDAL_LEFT_TOGGLE : IDC_PEDAL_LEFT_REWIND);
    CheckRadioButton(IDC_PEDAL_RIGHT_TOGGLE, IDC_PEDAL_RIGHT_FORWARD, m_values.rightMode == 0 ? IDC_PEDAL_RIGHT_TOGGLE : IDC_PEDAL_RIGHT_FORWARD);
    ShowModeEdits();
    return TRUE;
}

// Reads the state of the button pair instead of relying on which button sent the message, so OnOK
// can call it too.
void OptionSettingsFootPedal::OnCenterMode()
{
    m_values.centerMode = GetCheckedRadioButton(IDC_PEDAL_CENTER_UNTIL_NEXT, IDC_PEDAL_CENTER_WHILE_PRESSED) == IDC_PEDAL_CENTER_WHILE_PRESSED ? 1 : 0;
    ShowModeEdits();
}

void OptionSettingsFootPedal::OnLeftMode()
{
    m_values.leftMode = GetCheckedRadioButton(IDC_PEDAL_LEFT_TOGGLE, IDC_PEDAL_LEFT_REWIND) == IDC_PEDAL_LEFT_REWIND ? 1 : 0;
    ShowModeEdits();
}

void OptionSettingsFootPedal::OnRightMode()
{
    m_values.rightMode = GetCheckedRadioButton(IDC_PEDAL_RIGHT_TOGGLE, IDC_PEDAL_RIGHT_FORWARD) == IDC_PEDAL_RIGHT_FORWARD ? 1 : 0;
    ShowModeEdits();
}

void OptionSettingsFootPedal::OnLeftKey() { m_values.leftKey = static_cast<CComboBox*>(GetDlgItem(IDC_PEDAL_LEFT_KEY_COMBO))->GetCurSel(); }

void OptionSettingsFootPedal::OnCenterKey()
{
    m_values.centerKey = static_cast<CComboBox*>(GetDlgItem(IDC_PEDAL_CENTER_KEY_COMBO))->GetCurSel();
}

void OptionSettingsFootPedal::OnRightKey()
{
    m_values.rightKey = static_cast<CComboBox*>(GetDlgItem(IDC_PEDAL_RIGHT_KEY_COMBO))->GetCurSel();
}

// Takes in all exchanged fields and writes them back. The ticker notices nothing, as only
// SetPreferences publishes.
void OptionSettingsFootPedal::OnVirtualKeys()
{
    UpdateData(TRUE);
    UpdateData(FALSE);
}

void OptionSettingsFootPedal::OnTestPedal() { InitXkeysPedal(1); }

void OptionSettingsFootPedal::OnOK()
{
    // A field that cannot be read ends OK here, before the modes, combos and pedal are touched.
    if (!UpdateData(TRUE))
        return;
    OnCenterMode();
    OnLeftMode();
    OnRightMode();
    // Gives -1 for a combo without a selection; as a key position that means no key.
    auto selection = [this](int id) { return static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel(); };
    m_values.leftRecAction = selection(IDC_PEDAL_LEFT_ACTION);
    m_values.centerRecAction = selection(IDC_PEDAL_CENTER_ACTION);
    m_values.rightRecAction = selection(IDC_PEDAL_RIGHT_ACTION);
    m_values.leftKey = selection(IDC_PEDAL_LEFT_KEY_COMBO);
    m_values.centerKey = selection(IDC_PEDAL_CENTER_KEY_COMBO);
    m_values.rightKey = selection(IDC_PEDAL_RIGHT_KEY_COMBO);
    // Sets up the pedal for this page object without messages. The edited values stay in m_values
    // for the owner to collect.
    InitXkeysPedal(0);
}
