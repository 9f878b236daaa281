// CMixLine: one source line of one destination of one mixer, with the
// controls the program uses on it (source volume and mute, destination volume
// and mute, selection list, peak meter), found by source code or by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/Mixer.h"

// The mixer handle a line holds (null while closed).
using HMIXER = sound::Mixer*;

class CMixLine {
public:
    // Every failure is thrown by value as ErrMixer (code below, and the
    // system's result or 0); opening, closing and reading the capabilities
    // throw ErrMMSysErr, code 4.
    struct ErrMixer {
        int code;
        int result;
    };
    struct ErrMMSysErr : ErrMixer {
        explicit ErrMMSysErr(sound::MixerResult r)
            : ErrMixer { 4, static_cast<int>(r) }
        {
        }
    };
    // Error codes.
    static constexpr int kNoDefaultMixer = 3;
    static constexpr int kSystemCall = 4;
    static constexpr int kNoMemory = 5;
    static constexpr int kBadSource = 8;
    static constexpr int kBadDestination = 9;
    static constexpr int kNoControl = 10;
    // srcType and dstType of a line without one.
    static constexpr int kNone = 15;

    struct Caps {
        uint16_t wMid = 0;
        uint16_t wPid = 0;
        uint32_t vDriverVersion = 0;
        // The mixer's name: the name of its device, numbered like the device
        // lists, so it may be longer than the 31 bytes of a device's own name.
        std::string szPname;
        uint32_t fdwSupport = 0;
        uint32_t cDestinations = 0;
    };
    // A control slot; empty while `filled` is false.
    struct Slot {
        bool filled = false;
        sound::MixerControl control;
    };

    CMixLine();
    ~CMixLine();
    CMixLine(const CMixLine&) = delete;
    CMixLine& operator=(const CMixLine&) = delete;

    void Reset();
    // Opens mixer `mixerID` (-1: the default recording device's mixer); with
    // a window, control changes made elsewhere are posted to it.
    void Open(int mixerID, uintptr_t window, uintptr_t instance);
    void OpenMixer(int mixerID, uintptr_t window, uintptr_t instance) { Open(mixerID, window, instance); }
    // Opens the mixer and the source of that code on that destination; `name`
    // receives the source's name.
    void OpenLine(int sourceCode, int destinationCode, int mixerID, uintptr_t window, uintptr_t instance,
        std::string& name);
    void OpenLineByName(
        const std::string& sourceName, int destinationCode, int mixerID, uintptr_t window, uintptr_t instance);
    // 1 with the destination's connections and the first microphone's
    // control count; 0 when either is missing.
    int enumerateDestSourceCount(int destinationCode, int& connections, int& controls);
    // The component type of source n (its name into `name`); 15 when there
    // is no source n; 0 when the destination cannot be read.
    int getDestSourceName(int destinationCode, int n, std::string& name);
    void Close(bool noThrow);

    static int GetNumDevs();
    void ReadCaps(int mixerID);
    const char* GetName() const { return caps.szPname.c_str(); }
    HMIXER GetHandle() const { return hMixer.get(); }

    bool HasVolumeControl() const { return volumeControl.filled; }
    void SetVolume(uint32_t value);
    int GetVolume();
    int GetLineVolume();
    void SelectInMux(uint8_t select);
    bool IsSelectedInMux();

    // The live lines, newest first.
    static CMixLine* FirstLive();
    CMixLine* NextLive() const { return m_next; }

    // The line's state, as the mixer controls and the tests read it.
    int mixerID;
    std::unique_ptr<sound::Mixer> hMixer;
    int srcType;
    int dstType;
    sound::MixerLine dstLine;
    sound::MixerLine srcLine;
    Slot volumeControl; // 0: source volume
    Slot muteControl; // 1: source mute
    Slot masterVolControl; // 2: destination volume
    Slot masterMuteControl; // 3: destination mute
    Slot muxControl; // 4: destination single-select list
    Slot mixerControl; // 5: destination multiple-select list
    Slot peakMeterControl; // 6: destination peak meter
    Caps caps;

private:
    void OpenChecked(int mixerID, uintptr_t window);
    uint32_t CheckDestination(int destinationCode) const;
    void FillSlots(const sound::MixerLine& line, bool source);
    void initLineControls(int sourceCode, int destinationCode, std::string& name);
    void initLineControls(const std::string& sourceName, int destinationCode);
    void FindDestination(int destinationCode);
    uint32_t ReadValue(const sound::MixerControl& c);
    void WriteValue(const sound::MixerControl& c, uint32_t value);

    CMixLine* m_prev = nullptr;
    CMixLine* m_next = nullptr;
};
