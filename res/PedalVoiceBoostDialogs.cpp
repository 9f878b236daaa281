// The Foot Pedal page (254) and the three VoiceBoost dialogs: the values (242),
// the real-time options (283) and the recording and export preferences (284).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

#include <algorithm>

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// One pedal's group of page 254 at `top`: enable, the two mode radios, the
// seconds edit, the action while recording, the virtual key and its modifiers.
void PedalGroup(DialogTemplate& d, int group, int top, const char* title, int enable, int radioA, const char* textA,
    int radioB, const char* textB, const char* secondsLabel, int seconds, int action, int keyCombo, int ctrl,
    int shift)
{
    auto& c = d.controls;
    c.push_back({ group, K::GroupBox, title, 7, top, 292, 70 });
    c.push_back({ enable, K::CheckBox, "Enable", 13, top + 12, 40, 10 });
    c.push_back({ radioA, K::RadioButton, textA, 60, top + 12, 134, 10, StyleGroup });
    c.push_back({ radioB, K::RadioButton, textB, 60, top + 24, 134, 10 });
    c.push_back({ -1, K::Label, secondsLabel, 60, top + 39, 100, 8 });
    c.push_back({ seconds, K::Edit, "", 162, top + 37, 24, 12, StyleAutoHScroll });
    c.push_back({ -1, K::Label, "While recording:", 200, top + 12, 90, 8 });
    c.push_back({ action, K::DropList, "", 200, top + 22, 92, 70 });
    c.push_back({ -1, K::Label, "Virtual key:", 13, top + 55, 44, 8 });
    c.push_back({ keyCombo, K::DropList, "", 60, top + 53, 72, 90, StyleVScroll });
    c.push_back({ ctrl, K::CheckBox, "Ctrl", 140, top + 54, 30, 10 });
    c.push_back({ shift, K::CheckBox, "Shift", 174, top + 54, 32, 10 });
}

DialogTemplate FootPedalPage()
{
    DialogTemplate d;
    d.id = 254;
    d.caption = "Foot Pedal";
    d.w = 306;
    d.h = 248;
    PedalGroup(d, 1611, 4, "Center Pedal", 1262, 1005, "Play audio until next pedal press", 1006,
        "Play audio while pedal pressed", "Rewind on stop (seconds):", 1283, 1307, 1301, 1300, 1298);
    PedalGroup(d, 1612, 78, "Left Pedal", 1261, 1314, "Left/Right Toggle", 1315, "Rewind Audio",
        "Rewind (seconds):", 1007, 1306, 1299, 1297, 1296);
    PedalGroup(d, 1613, 152, "Right Pedal", 1263, 1319, "Left/Right Toggle", 1320, "Fast Forward",
        "Fast forward (seconds):", 1009, 1308, 1304, 1303, 1302);
    d.controls.push_back({ 1305, K::CheckBox, "Enable Virtual Foot Pedal Keys", 7, 230, 130, 10 });
    d.controls.push_back({ 1008, K::PushButton, "Test X-keys Foot Pedal", 199, 228, 100, 14 });
    AllowFramedControls(d);
    return d;
}

// A group of labelled edits of dialog 242: rows of 14 units from top + 12.
void ValueGroup(DialogTemplate& d, int group, int x, int top, const char* title,
    std::vector<std::pair<int, const char*>> rows)
{
    const int h = 14 + 14 * static_cast<int>(rows.size());
    d.controls.push_back({ group, K::GroupBox, title, x, top, 130, h });
    int y = top + 12;
    for (const auto& [id, label] : rows) {
        d.controls.push_back({ -1, K::Label, label, x + 6, y + 2, 72, 8 });
        d.controls.push_back({ id, K::Edit, "", x + 80, y, 44, 12, StyleAutoHScroll });
        y += 14;
    }
}

DialogTemplate VoiceBoostValues()
{
    DialogTemplate d;
    d.id = 242;
    d.caption = "VoiceBoost Values:";
    d.w = 386;
    d.h = 232;
    ValueGroup(d, 1601, 7, 7, "DC Removal", { { 1014, "Time Const:" } });
    ValueGroup(d, 1602, 7, 38, "AGC",
        { { 1209, "Time Const:" }, { 1008, "Threshold:" }, { 1009, "AGC-2 Gain:" }, { 1010, "De-Esser:" },
            { 1013, "Noise Suppression:" } });
    ValueGroup(d, 1603, 7, 125, "Peak Limiter", { { 1011, "Downsample:" }, { 1012, "Upsample:" } });
    ValueGroup(d, 1604, 7, 170, "Lo Pass Cutoff",
        { { 1206, "Freq. Lo-Bitrate" }, { 1207, "Freq. Med-Bitrate" }, { 1208, "Freq. Hi-Bitrate" } });
    ValueGroup(d, 1605, 142, 7, "Rumble Filter (Far Mic. only)", { { 1007, "High Pass Freq.:" } });
    ValueGroup(d, 1606, 142, 38, "Bass Boost (Close Mic. only)", { { 1198, "Freq 1:" }, { 1199, "AGC-1 Gain:" } });
    ValueGroup(d, 1607, 142, 83, "Mid-Range Band Pass", { { 1200, "Freq 2:" }, { 1201, "Gain:" } });
    ValueGroup(d, 1608, 142, 128, "Hi-Range BandPass",
        { { 1202, "Freq 3:" }, { 1203, "Gain Lo-Bitrate:" }, { 1204, "Gain Med-Bitrate:" },
            { 1205, "Gain Hi-Bitrate" } });
    auto& c = d.controls;
    c.push_back({ 1609, K::GroupBox, "Speed", 277, 7, 102, 82 });
    c.push_back({ 1447, K::RadioButton, "Normal", 283, 19, 50, 10, StyleGroup });
    c.push_back({ 1448, K::RadioButton, "Slow", 283, 31, 50, 10 });
    c.push_back({ 1449, K::RadioButton, "Fast", 283, 43, 50, 10 });
    c.push_back({ -1, K::Label, "Speed Up", 283, 59, 40, 8 });
    c.push_back({ 1434, K::Edit, "", 329, 57, 44, 12, StyleAutoHScroll });
    c.push_back({ -1, K::Label, "Slow Down", 283, 73, 40, 8 });
    c.push_back({ 1435, K::Edit, "", 329, 71, 44, 12, StyleAutoHScroll });
    c.push_back({ 1432, K::DefPushButton, "Update", 303, 98, 76, 14 });
    c.push_back({ 1211, K::PushButton, "Factory Defaults", 303, 116, 76, 14 });
    c.push_back({ 1212, K::PushButton, "Save", 303, 134, 76, 14 });
    c.push_back({ 1213, K::PushButton, "Load", 303, 152, 76, 14 });
    c.push_back({ 1, K::PushButton, "OK", 303, 186, 76, 14 });
    c.push_back({ 2, K::PushButton, "Cancel", 303, 204, 76, 14 });
    AllowFramedControls(d);
    return d;
}

// One slider row of dialogs 283 and 284: label, trackbar 0..100, value edit.
void SliderRow(DialogTemplate& d, int top, int labelId, const char* label, int slider, int edit, bool readOnly)
{
    d.controls.push_back({ labelId, K::Label, label, 14, top + 4, 52, 8 });
    d.controls.push_back({ slider, K::Trackbar, "", 68, top, 130, 15, StyleNoTicks });
    d.controls.push_back({ edit, K::Edit, "", 202, top + 1, 44, 12,
        StyleAutoHScroll | (readOnly ? StyleReadOnly : StyleNone) });
}

DialogTemplate RealTimeOptions()
{
    DialogTemplate d;
    d.id = 283;
    d.caption = "VoiceBoost Options";
    d.w = 260;
    d.h = 214;
    auto& c = d.controls;
    c.push_back({ 1621, K::GroupBox, "VoiceBoost Controls", 7, 7, 246, 118 });
    c.push_back({ 1005, K::RadioButton, "Close Mic", 14, 19, 50, 10, StyleGroup });
    c.push_back({ 1006, K::RadioButton, "Far Mic", 70, 19, 50, 10 });
    SliderRow(d, 33, -1, "Noise Gate", 1439, 1007, false);
    SliderRow(d, 51, -1, "Volume", 1440, 1008, false);
    SliderRow(d, 69, -1, "Rumble Filter", 1441, 1009, false);
    SliderRow(d, 87, -1, "Mid. Gain", 1448, 1013, false);
    SliderRow(d, 105, -1, "High Filter", 1447, 1012, false);
    c.push_back({ 1622, K::GroupBox, "Speed Controls", 7, 129, 246, 62 });
    c.push_back({ 1420, K::CheckBox, "1/2 speed playback", 14, 141, 100, 10 });
    SliderRow(d, 155, -1, "Slow Down", 1442, 1010, false);
    SliderRow(d, 173, -1, "Speed Up", 1443, 1011, false);
    c.push_back({ 1495, K::CheckBox, "Option 1", 7, 198, 60, 10, StyleNone, StateHidden });
    c.push_back({ 1496, K::CheckBox, "Option 2", 70, 198, 60, 10, StyleNone, StateHidden });
    c.push_back({ 1446, K::PushButton, "Defaults", 203, 195, 50, 14 });
    AllowFramedControls(d);
    return d;
}

DialogTemplate VoiceBoostPreferences()
{
    DialogTemplate d;
    d.id = 284;
    d.caption = "VoiceBoost Preferences";
    d.w = 260;
    d.h = 206;
    auto& c = d.controls;
    c.push_back({ 1486, K::CheckBox, "Enabled", 7, 7, 50, 10 });
    c.push_back({ 1470, K::CheckBox, "Custom Settings", 64, 7, 80, 10 });
    c.push_back({ 1420, K::CheckBox, "1/2 speed playback", 150, 7, 100, 10 });
    c.push_back({ 1005, K::RadioButton, "Close Mic", 7, 22, 50, 10, StyleGroup });
    c.push_back({ 1006, K::RadioButton, "Far Mic", 64, 22, 50, 10 });
    SliderRow(d, 38, -1, "Noise Gate", 1439, 1007, true);
    SliderRow(d, 56, -1, "Volume", 1440, 1008, true);
    SliderRow(d, 74, -1, "Rumble Filter", 1441, 1009, true);
    SliderRow(d, 92, -1, "Mid. Gain", 1448, 1013, true);
    SliderRow(d, 110, -1, "High Cut", 1447, 1012, true);
    SliderRow(d, 128, 1488, "Slow Down", 1442, 1010, true);
    SliderRow(d, 146, 1487, "Speed Up", 1443, 1011, true);
    c.push_back({ 1211, K::PushButton, "Defaults", 7, 166, 50, 14 });
    c.push_back({ 1498, K::PushButton, "Copy Settings from Playback", 62, 166, 110, 14 });
    c.push_back({ 1467, K::PushButton, "OK", 145, 186, 50, 14 });
    c.push_back({ 1468, K::PushButton, "Cancel", 203, 186, 50, 14 });
    return d;
}

} // namespace

void RegisterPedalVoiceBoostDialogs()
{
    RegisterDialog(FootPedalPage());
    RegisterDialog(VoiceBoostValues());
    RegisterDialog(RealTimeOptions());
    RegisterDialog(VoiceBoostPreferences());
}

} // namespace res
