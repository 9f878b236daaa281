// OptionSettingsFootPedal: the "Foot Pedal" page of the preferences (dialog 254),
// and, as the view's member m_pedal that is never shown, the live pedal reader
// the ticker polls every 20 ms: the USB pedal through platform/pedal, else the
// three virtual pedal keys with their Control and Shift requirements.
#pragma once

#include "engine/workers/FootPedalPoll.h"
#include "engine/workers/PedalPreferences.h"
#include "engine/workers/WorkerHost.h"
#include "platform/archive/Arrays.h"
#include "platform/pedal/PedalDevice.h"
#include "platform/win/PropertySheet.h"
#include "res/ControlIds.h"

#include <atomic>
#include <mutex>

// What a recording pedal does (PedalRecordAction).
enum PedalRecordAction {
    PEDAL_ACTION_NOTHING = 0,
    PEDAL_ACTION_ADD_NOTE = 1,
    PEDAL_ACTION_EDIT_NOTE = 2,
    PEDAL_ACTION_NEXT_AGENDA = 3,
};

constexpr int kPedalDeviceCapacity = 25;
constexpr uint32_t kPedalVendorId = 0x05F3;
// The usage page of the pedal's data interface.
constexpr uint32_t kPedalUsagePage = 12;

// The devices of the last enumeration.
extern platform::pedal::PedalEntry PedalDeviceInfo[kPedalDeviceCapacity];
extern std::atomic<int> PedalDeviceCount;
// 1 when a set-up did not find the pedal library; the library is linked, so a
// set-up always finds it.
extern std::atomic<int> PedalDllMissing;
// 1 when the system gives no HID devices (set by the view's initial update).
extern std::atomic<int> UsbUnsupported;

class OptionSettingsFootPedal : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_PEDAL;
    static constexpr int kKeyCount = 74;

    OptionSettingsFootPedal();

    // Appends the 74 keys to the key table; with addToCombos also to the three
    // key combos (left, centre, right for each key).
    void FillKeyTable(int addToCombos);
    // The virtual-key code of key `index` (0 for an index outside the table).
    WORD GetKeyCode(int index) const;
    // Sets up the USB pedal; 1 when it answers. Messages only with showMessages.
    int InitXkeysPedal(int showMessages);
    // One poll (ticker): a PedalEvent.
    int PollPedal();
    // The published settings the pedal poll acts on.
    FootPedalSettings Settings() const;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The preferences the page shows and edits (UI thread).
    PedalPreferences m_values;
    // Takes new preferences and publishes them to the ticker as one update
    // (UI thread): a poll sees all of them or none.
    void SetPreferences(const PedalPreferences& values);
    // The preferences last published, at one moment (any thread).
    PedalPreferences Published() const;

    // Latches and the USB pedal: atomic, written on the UI thread and the
    // ticker, read by both.
    std::atomic<int> m_leftLatch { 0 };
    std::atomic<int> m_rightLatch { 0 };
    std::atomic<int> m_centerLatch { 0 };
    std::atomic<int> m_pedalPresent { 0 };
    std::atomic<int> m_deviceIndex { 0 };
    CStringArray m_keyNames;
    CWordArray m_keyCodes;

private:
    // A virtual pedal's condition: its key down and its requirements met.
    bool KeyCondition(int key, int needCtrl, int needShift, bool ctrl, bool shift) const;
    int PollVirtualKeys(const PedalPreferences& p, bool& handled);
    int PollUsb();
    void ShowMessage(int showMessages, const char* text, const char* title);
    void ShowModeEdits();

    void OnCenterMode();
    void OnLeftMode();
    void OnRightMode();
    void OnLeftKey();
    void OnCenterKey();
    void OnRightKey();
    void OnVirtualKeys();
    void OnTestPedal();
    DECLARE_MESSAGE_MAP()

    mutable std::mutex m_publishedLock;
    PedalPreferences m_published;
};
