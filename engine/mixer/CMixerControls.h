// CMixerControls: the program's view of the sound hardware apart from the
// streams: device and mixer lists with numbered names, the current recording
// and playback devices, format checks, and the record, general and playback
// mixer lines (record source, volumes, mutes). No mixer error leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/mixer/CMixLine.h"
#include "platform/sound/WaveDevice.h"

// 1 when the system reports major version 6; the platform layer reports 5.1,
// so the playback line is the "Wave" source of the mixer named like the
// playback device.
extern int OsIsVista;

struct DevEntry {
    int id = 0; // its position in the list, also its open number
    std::string name;
    int supported = 0;
    int usbBus = 0; // the card sits on the USB bus
};

class CMixerControls {
public:
    // The format checks IsOutputSupported makes, in place for tests.
    struct OutputProbe {
        std::function<sound::Result(int device, const sound::WaveFormat&, bool mapped)> query;
        std::function<sound::Result(const sound::WaveFormat&)> openDefault; // a real open, closed at once
    };
    static void SetOutputProbe(OutputProbe probe); // empty functions: the sound layer's

    CMixerControls();
    ~CMixerControls();
    CMixerControls(const CMixerControls&) = delete;
    CMixerControls& operator=(const CMixerControls&) = delete;

    void Init(uintptr_t window, uintptr_t instance);
    void Init(int soundInID, int soundOutID, uintptr_t window, uintptr_t instance);
    int Init(const std::string& soundInName, const std::string& soundOutName, uintptr_t window, uintptr_t instance);
    bool DevicesPresent();

    int GetSoundInIDFromName(const std::string& name) const;
    int GetSoundOutIDFromName(const std::string& name) const;
    int GetMixerIDFromName(const std::string& name) const;
    const char* GetSoundInName(int n) const;
    const char* GetSoundOutName(int n) const;
    const char* GetMixerName(int n) const;
    const std::vector<DevEntry>& GetInputDevs() const { return InputDevs; }
    const std::vector<DevEntry>& GetOutputDevs() const { return OutputDevs; }
    const std::vector<DevEntry>& GetMixerDevs() const { return MixerDevs; }
    int GetNumInputDevs() const { return numInputDevs; }
    int GetNumOutputDevs() const { return numOutputDevs; }
    int GetNumMixerDevs() const { return numMixerDevs; }
    int GetSoundInID() const { return SoundInID; }
    int GetSoundOutID() const { return SoundOutID; }
    int GetCurSoundInID() const { return CurSoundInID; }
    int GetCurSoundOutID() const { return CurSoundOutID; }
    void SetCurSoundInID(int n) { CurSoundInID = n; }
    void SetOutMixerID(int n) { OutMixerID = n; }
    CMixLine* GetMixLine() const { return pMixLine.get(); }

    // 0 when the playback device (or the system's mapping) can play the
    // format, 1 when not. fileType 4 (AU) with 8 bits asks for mu-law.
    int IsOutputSupported(int fileType, int channels, int rate, int bitsPerSample, int device);

    int GetRecordSourceCount(int& count, int& controls);
    int GetRecordSourceName(int n, std::string& name);
    int SelectRecordSource(int sourceCode);
    int SelectRecordSourceByName(const std::string& name);

    bool HasRecordVolume() const;
    bool PlaybackVolumeAvailable() const;
    void SetRecordVolume(int v);
    int GetRecordVolume();
    void SetPlaybackVolume(int v);
    int GetPlaybackVolume();
    void SetPlaybackMute(int mute);
    bool SetSpeakersMute(uint32_t value);
    bool SetMasterVolume(uint16_t v);
    bool GetMasterVolume(uint16_t& v);

    void FreeDeviceLists();
    void FreeMixLines();

    uintptr_t CallbackWnd = 0;
    uintptr_t CallbackInstance = 0;
    int MixerID = 0;
    int SoundInID = 0;
    int SoundOutID = 0;
    int OutMixerID = 0;
    int CurSoundInID = 0;
    int CurSoundOutID = 0;
    std::string RecordSourceName;
    std::string SoundInName;
    std::string SoundOutName;
    int RecordSourceCode = 0;
    std::unique_ptr<CMixLine> pRecordLine, pMixLine, pPlaybackLine;
    std::vector<DevEntry> InputDevs;
    int numInputDevs = 0;
    std::vector<DevEntry> OutputDevs;
    int numOutputDevs = 0;
    std::vector<DevEntry> MixerDevs;
    int numMixerDevs = 0;

private:
    int BeginInit(uintptr_t window, uintptr_t instance);
    void Reset();
    int EnumInputDevs();
    int EnumOutputDevs();
    bool EnumMixers();
    void NameMixers();
    static void MakeNamesUnique(std::vector<DevEntry>& list);
    int OpenRecordLine(const std::function<void(CMixLine&, int mixer)>& open);
    // The speakers destination's first control of this type on the mixer.
    bool SpeakersControl(HMIXER mixer, uint32_t type, sound::MixerControl& control);
    // That control and its value, read before it is set or handed back.
    bool ReadSpeakers(HMIXER mixer, uint32_t type, sound::MixerControl& control, uint32_t& value);
    // The playback line's mixer, else the general line's.
    HMIXER MasterMixer() const;
};
