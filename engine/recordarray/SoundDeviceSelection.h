// SelectSoundDevices: finds the recording and playback devices by their saved
// names, with the removable-device switches and the missing-card dialog, and
// hands the devices chosen to the play object and the record array.
#pragma once

#include <memory>
#include <string>

#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/DeviceSelectionHost.h"
#include "engine/recordarray/RecordArray.h"

// The device names and switches of the Hardware preferences.
struct SoundDeviceSettings {
    std::string m_recordDevice;
    std::string m_recordSource;
    std::string m_playbackDevice;
    std::string m_removableRecordDevice; // empty: none named
    std::string m_removableRecordSource;
    std::string m_removablePlaybackDevice;
    std::string m_monitorDevice; // headphones
    int m_useRemovableRecord = 0; // "Always use Removable"
    int m_autoRemovableRecord = 0; // "Automatic Removable Selection"
    int m_useRemovablePlayback = 0;
    int m_autoRemovablePlayback = 0;
    int m_bSpeakers = 0; // play through the speakers device
};

inline constexpr const char* kNoRecordingDeviceQuestion =
    "You don't have any Recording Device currently plugged in.\nDo you want to EXIT Tamberlyn now and restart "
    "after plugging in your Recording Device(s)?";
inline constexpr const char* kArrayBadDeviceWarning =
    "You don't have enough recording devices\nafter your starting device number. \nPlease change this from the "
    "Preferences Dialog.";
inline constexpr const char* kArraySameDeviceWarning =
    "One of your Recording Array sound cards\nis the same as your Default Recording card.\nPlease change this "
    "from the Preferences Dialog.";

// What the selection works on: the view's settings, its mixer object (made
// anew), its play object and its record array.
struct SoundDeviceSelection {
    SoundDeviceSettings& settings;
    std::unique_ptr<CMixerControls>& mixer;
    CAudioObjectRecord* playObject;
    CRecordArray& array;
    DeviceSelectionHost& host;
};

// 1 when the devices are chosen, 0 when not (the caller then does not start).
int SelectSoundDevices(SoundDeviceSelection& s, int forPlayback);
