// The Hardware preferences as one value: the view keeps them, the Hardware
// page edits a copy and the preferences file stores them. The recording side
// and the playback side are separate parts because the page hands back the
// recording side only when the recording devices could be changed (no file
// kept open).
#pragma once

#include "platform/text/CString.h"

#include <array>

struct RecordingDevicePreferences {
    // The extra cards of a recording array, by name and by index.
    static constexpr int kArrayEntries = 6;

    CString device;
    CString source;
    // The removable device and source named for recording; empty: none.
    CString removableDevice;
    CString removableSource;
    int useRemovable = 0; // "Always use Removable"
    int autoRemovable = 0; // "Automatic Removable Selection"
    int arrayCount = 0;
    std::array<CString, kArrayEntries> arrayNames;
    std::array<int, kArrayEntries> arrayIds {};
    int force44k = 0;
    int diskUpdateMs = 0;
};

struct PlaybackDevicePreferences {
    CString device;
    CString removableDevice;
    int useRemovable = 0;
    int autoRemovable = 0;
    // The headphones that live monitoring plays through.
    CString monitorDevice;
    int force44k = 0;
    int allowSpeakerSelect = 0;
    int liveMonitoring = 0;
};

struct DevicePreferences {
    RecordingDevicePreferences record;
    PlaybackDevicePreferences playback;
};
