// DeviceSelectionHost: what choosing the sound devices needs from the window
// above the engine: the missing-card dialog, the boxes, ending the program,
// the input-source text and the removable-device detection of the Hardware
// preferences.
#pragma once

#include <cstdint>
#include <string>

struct SoundDeviceSettings;

class DeviceSelectionHost {
public:
    // Answers of the missing-card dialog.
    static constexpr int kCardFound = 1;
    static constexpr int kUseInternalDevice = 99;
    static constexpr int kCancelled = 2;

    virtual ~DeviceSelectionHost() = default;

    // Shows the missing-card dialog with the two names (playbackOnly 1: only
    // the playback device matters) and returns its answer: 1, 99 or 2.
    virtual int ShowMissingSoundCard(const std::string& recordingName, const std::string& playbackName,
        int playbackOnly) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ConfirmBox(const std::string& text) = 0;
    virtual void WarningBox(const std::string& text) = 0;
    // Ends the program (a host that cannot end it returns).
    virtual void ExitProgram() = 0;
    virtual void UpdateInputSourceText() = 0;
    // Looks for a removable playback device; true when one is connected
    // (its name is then the settings' removable playback device).
    virtual bool DetectRemovablePlaybackDevice(SoundDeviceSettings& settings) = 0;
    // Looks for a removable recording device; may change the settings'
    // removable names.
    virtual void DetectRemovableRecordingDevice(SoundDeviceSettings& settings) = 0;
    // The window mixer notifications go to.
    virtual uintptr_t MixerWindow() const { return 0; }
};
