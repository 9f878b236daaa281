// The Foot Pedal page (254) and the three VoiceBoost dialogs: the values (242),
// the real-time options (283) and the recording and export preferences (284).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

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
    // Every y is relative to top, so a group moves as a whole. The lowest control, the key list,
    // starts at top + 53 and its closed field stays inside the frame's 70 units.
    auto& c = d.controls;
    c.push_back({ group, K::GroupBox, title, 7, top, 292, 70 });
    c.push_back({ enable, K::CheckBox, "Enable", 13, top + 12, 40, 10 });
    // StyleGroup opens a radio group that runs on to the next control with that style, so the
    // second radio must follow without it. As each pedal opens its own group, a choice for one
    // pedal does not clear another's.
    c.push_back({ radioA, K::RadioButton, textA, 60, top + 12, 134, 10, StyleGroup });
    c.push_back({ radioB, K::RadioButton, textB, 60, top + 24, 134, 10 });
    c.push_back({ -1, K::Label, secondsLabel, 60, top + 39, 100, 8 });
    c.push_back({ seconds, K::Edit, "", 162, top + 37, 24, 12, StyleAutoHScroll });
    c.push_back({ -1, K::Label, "While recording:", 200, top + 12, 90, 8 });
    // As in Win32 templates, the height of a drop list counts the opened list, so 70 here and 90
    // for the keys may reach past the frame.
    c.push_back({ action, K::DropList, "", 200, top + 22, 92, 70 });
    c.push_back({ -1, K::Label, "Virtual key:", 13, top + 55, 44, 8 });
    c.push_back({ keyCombo, K::DropList, "", 60, top + 53, 72, 90, StyleVScroll });
    c.push_back({ ctrl, K::CheckBox, "Ctrl", 140, top + 54, 30, 10 });
    c.push_back({ shift, K::CheckBox, "Shift", 174, top + 54, 32, 10 });
}

// Stacks three equal groups 74 units apart: tops of 4, 78 and 152 with frames 70 high leave gaps
// of 4, and the last frame ends at 222, above the row at the bottom.
DialogTemplate FootPedalPage()
{
    DialogTemplate d;
    d.id = IDD_PEDAL;
    d.caption = "Foot Pedal";
    d.w = 306;
    d.h = 248;
    // The ids and the top are all plain ints, so the compiler does not notice two swapped
    // arguments; check the order against PedalGroup. The two radio ids each stand directly before
    // their text.
    PedalGroup(d, IDC_PEDAL_CENTER_GROUP, 4, "Center Pedal", IDC_PEDAL_CENTER_ENABLE,
        IDC_PEDAL_CENTER_UNTIL_NEXT, "Play audio until next pedal press", IDC_PEDAL_CENTER_WHILE_PRESSED,
        "Play audio while pedal pressed", "Rewind on stop (seconds):", IDC_PEDAL_AUTO_REWIND,
        IDC_PEDAL_CENTER_ACTION, IDC_PEDAL_CENTER_KEY_COMBO, IDC_PEDAL_CENTER_CTRL, IDC_PEDAL_CENTER_SHIFT);
    PedalGroup(d, IDC_PEDAL_LEFT_GROUP, 78, "Left Pedal", IDC_PEDAL_LEFT_ENABLE, IDC_PEDAL_LEFT_TOGGLE,
        "Left/Right Toggle", IDC_PEDAL_LEFT_REWIND, "Rewind Audio",
        "Rewind (seconds):", IDC_PEDAL_LEFT_SECONDS, IDC_PEDAL_LEFT_ACTION, IDC_PEDAL_LEFT_KEY_COMBO,
        IDC_PEDAL_LEFT_CTRL, IDC_PEDAL_LEFT_SHIFT);
    PedalGroup(d, IDC_PEDAL_RIGHT_GROUP, 152, "Right Pedal", IDC_PEDAL_RIGHT_ENABLE, IDC_PEDAL_RIGHT_TOGGLE,
        "Left/Right Toggle", IDC_PEDAL_RIGHT_FORWARD, "Fast Forward", "Fast forward (seconds):",
        IDC_PEDAL_RIGHT_SECONDS, IDC_PEDAL_RIGHT_ACTION, IDC_PEDAL_RIGHT_KEY_COMBO, IDC_PEDAL_RIGHT_CTRL,
        IDC_PEDAL_RIGHT_SHIFT);
    // These two controls serve the page as a whole and so stand below the frames; the button ends
    // at 199 + 100 = 299, in line with the frames' right edge.
    d.controls.push_back(
        { IDC_PEDAL_VIRTUAL_KEYS, K::CheckBox, "Enable Virtual Foot Pedal Keys", 7, 230, 130, 10 });
    d.controls.push_back(
        { IDC_PEDAL_TEST_BUTTON, K::PushButton, "Test X-keys Foot Pedal", 199, 228, 100, 14 });
    // Comes after the last push_back, so that it is given the complete list of controls. No
    // overlap pairs are written by hand for the frames in these dialogs.
    AllowFramedControls(d);
    return d;
}

// A group of labelled edits of dialog 242: rows of 14 units from top + 12.
void ValueGroup(DialogTemplate& d, int group, int x, int top, const char* title,
    std::vector<std::pair<int, const char*>> rows)
{
    // The frame grows with its rows: two rows give 14 + 28 = 42. Their edits start at top + 12 and
    // top + 26, and the last ends at top + 38, 4 units above the frame's bottom. An empty list
    // leaves a bare frame 14 high.
    const int h = 14 + 14 * static_cast<int>(rows.size());
    d.controls.push_back({ group, K::GroupBox, title, x, top, 130, h });
    int y = top + 12;
    for (const auto& [id, label] : rows) {
        // Two units down centres the label, 8 high, on its edit, 12 high. The label has no id of
        // its own; only the edit can be addressed.
        d.controls.push_back({ -1, K::Label, label, x + 6, y + 2, 72, 8 });
        d.controls.push_back({ id, K::Edit, "", x + 80, y, 44, 12, StyleAutoHScroll });
        y += 14;
    }
}

// Three columns start at 7, 142 and 277. ValueGroup fills the first two with frames 130 wide; the
// speed group and the buttons make up the third.
DialogTemplate VoiceBoostValues()
{
    DialogTemplate d;
    d.id = IDD_EDIT_VOICEBOOST;
    d.caption = "VoiceBoost Values:";
    d.w = 386;
    d.h = 232;
    // The tops are worked out by hand from ValueGroup's heights with gaps of 3: one row ends at 7
    // + 28 = 35, so the next group starts at 38; its five rows end at 38 + 84 = 122, so the next
    // starts at 125. A row added to a group means moving each group below it by 14.
    ValueGroup(d, IDC_EDIT_VOICEBOOST_DC_GROUP, 7, 7, "DC Removal",
        { { IDC_EDIT_VOICEBOOST_DC_TIME_CONST, "Time Const:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_AGC_GROUP, 7, 38, "AGC",
        { { IDC_EDIT_VOICEBOOST_AGC_TIME_CONST, "Time Const:" },
            { IDC_EDIT_VOICEBOOST_AGC_THRESHOLD, "Threshold:" },
            { IDC_EDIT_VOICEBOOST_AGC2_GAIN, "AGC-2 Gain:" }, { IDC_EDIT_VOICEBOOST_DE_ESSER, "De-Esser:" },
            { IDC_EDIT_VOICEBOOST_NOISE_SUPPRESSION, "Noise Suppression:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_LIMITER_GROUP, 7, 125, "Peak Limiter",
        { { IDC_EDIT_VOICEBOOST_LIMITER_DOWN, "Downsample:" },
            { IDC_EDIT_VOICEBOOST_LIMITER_UP, "Upsample:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_LOW_PASS_GROUP, 7, 170, "Lo Pass Cutoff",
        { { IDC_EDIT_VOICEBOOST_LOW_PASS_LOW, "Freq. Lo-Bitrate" },
            { IDC_EDIT_VOICEBOOST_LOW_PASS_MEDIUM, "Freq. Med-Bitrate" },
            { IDC_EDIT_VOICEBOOST_LOW_PASS_HIGH, "Freq. Hi-Bitrate" } });
    // The second column starts again at the top and follows the same sum; its last group, with
    // four rows, ends at 128 + 70 = 198.
    ValueGroup(d, IDC_EDIT_VOICEBOOST_RUMBLE_GROUP, 142, 7, "Rumble Filter (Far Mic. only)",
        { { IDC_EDIT_VOICEBOOST_RUMBLE_FREQ, "High Pass Freq.:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_BASS_GROUP, 142, 38, "Bass Boost (Close Mic. only)",
        { { IDC_EDIT_VOICEBOOST_BASS_FREQ, "Freq 1:" }, { IDC_EDIT_VOICEBOOST_AGC1_GAIN, "AGC-1 Gain:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_MID_GROUP, 142, 83, "Mid-Range Band Pass",
        { { IDC_EDIT_VOICEBOOST_MID_FREQ, "Freq 2:" }, { IDC_EDIT_VOICEBOOST_MID_GAIN, "Gain:" } });
    ValueGroup(d, IDC_EDIT_VOICEBOOST_HI_GROUP, 142, 128, "Hi-Range BandPass",
        { { IDC_EDIT_VOICEBOOST_HI_FREQ, "Freq 3:" }, { IDC_EDIT_VOICEBOOST_HI_GAIN_LOW, "Gain Lo-Bitrate:" },
            { IDC_EDIT_VOICEBOOST_HI_GAIN_MEDIUM, "Gain Med-Bitrate:" },
            { IDC_EDIT_VOICEBOOST_HI_GAIN_HIGH, "Gain Hi-Bitrate" } });
    auto& c = d.controls;
    c.push_back({ IDC_EDIT_VOICEBOOST_SPEED_GROUP, K::GroupBox, "Speed", 277, 7, 102, 82 });
    // The radio group starts here; Slow and Fast follow directly and without the style, so the
    // three exclude one another.
    c.push_back({ IDC_EDIT_VOICEBOOST_NORMAL, K::RadioButton, "Normal", 283, 19, 50, 10, StyleGroup });
    c.push_back({ IDC_EDIT_VOICEBOOST_SLOW, K::RadioButton, "Slow", 283, 31, 50, 10 });
    c.push_back({ IDC_EDIT_VOICEBOOST_FAST, K::RadioButton, "Fast", 283, 43, 50, 10 });
    c.push_back({ -1, K::Label, "Speed Up", 283, 59, 40, 8 });
    c.push_back({ IDC_EDIT_VOICEBOOST_SPEED_UP, K::Edit, "", 329, 57, 44, 12, StyleAutoHScroll });
    c.push_back({ -1, K::Label, "Slow Down", 283, 73, 40, 8 });
    c.push_back({ IDC_EDIT_VOICEBOOST_SLOW_DOWN, K::Edit, "", 329, 71, 44, 12, StyleAutoHScroll });
    // The default button is this one and not OK, so Enter presses Update. OK and Cancel keep the
    // ids 1 and 2 but are plain buttons.
    c.push_back({ IDC_EDIT_VOICEBOOST_UPDATE, K::DefPushButton, "Update", 303, 98, 76, 14 });
    c.push_back(
        { IDC_EDIT_VOICEBOOST_FACTORY_DEFAULTS, K::PushButton, "Factory Defaults", 303, 116, 76, 14 });
    c.push_back({ IDC_EDIT_VOICEBOOST_SAVE, K::PushButton, "Save", 303, 134, 76, 14 });
    c.push_back({ IDC_EDIT_VOICEBOOST_LOAD, K::PushButton, "Load", 303, 152, 76, 14 });
    c.push_back({ 1, K::PushButton, "OK", 303, 186, 76, 14 });
    c.push_back({ 2, K::PushButton, "Cancel", 303, 204, 76, 14 });
    AllowFramedControls(d);
    return d;
}

// One slider row of dialogs 283 and 284: label, trackbar 0..100, value edit.
void SliderRow(DialogTemplate& d, int top, int labelId, const char* label, int slider, int edit, bool readOnly)
{
    // The offsets line up three heights on one row: the label (8) starts 4 units down and the edit
    // (12) 1 unit down beside a trackbar 15 high. Callers space the rows 18 apart, which leaves 3
    // units between trackbars.
    d.controls.push_back({ labelId, K::Label, label, 14, top + 4, 52, 8 });
    d.controls.push_back({ slider, K::Trackbar, "", 68, top, 130, 15, StyleNoTicks });
    // The inner brackets are needed: | binds tighter than ?:, so without them the style flag would
    // become part of the condition and each edit would turn out read-only.
    d.controls.push_back({ edit, K::Edit, "", 202, top + 1, 44, 12,
        StyleAutoHScroll | (readOnly ? StyleReadOnly : StyleNone) });
}

// Values can be typed here as well as set by slider, since each SliderRow call passes false for
// readOnly. There is no OK or Cancel among the controls, just Defaults.
DialogTemplate RealTimeOptions()
{
    DialogTemplate d;
    d.id = IDD_LIVE_VOICEBOOST;
    d.caption = "VoiceBoost Options";
    d.w = 260;
    d.h = 214;
    // A reference to the vector itself, not to an element, so it stays valid while SliderRow adds
    // to the same list through d.
    auto& c = d.controls;
    c.push_back(
        { IDC_LIVE_VOICEBOOST_VOICEBOOST_CONTROLS, K::GroupBox, "VoiceBoost Controls", 7, 7, 246, 118 });
    c.push_back({ IDC_LIVE_VOICEBOOST_CLOSE_MIC, K::RadioButton, "Close Mic", 14, 19, 50, 10, StyleGroup });
    c.push_back({ IDC_LIVE_VOICEBOOST_FAR_MIC, K::RadioButton, "Far Mic", 70, 19, 50, 10 });
    // Five rows from 33 to 105 in steps of 18; the last trackbar ends at 120, inside the frame
    // that ends at 125. A sixth row needs a taller frame and a shift of everything below.
    SliderRow(
        d, 33, -1, "Noise Gate", IDC_VOICEBOOST_SLIDER_NOISE_GATE, IDC_VOICEBOOST_VALUE_NOISE_GATE, false);
    SliderRow(d, 51, -1, "Volume", IDC_VOICEBOOST_SLIDER_VOLUME, IDC_VOICEBOOST_VALUE_VOLUME, false);
    SliderRow(d, 69, -1, "Rumble Filter", IDC_VOICEBOOST_SLIDER_RUMBLE, IDC_VOICEBOOST_VALUE_RUMBLE, false);
    SliderRow(d, 87, -1, "Mid. Gain", IDC_VOICEBOOST_SLIDER_MID_GAIN, IDC_VOICEBOOST_VALUE_MID_GAIN, false);
    SliderRow(d, 105, -1, "High Filter", IDC_VOICEBOOST_SLIDER_HIGH_FILTER, IDC_VOICEBOOST_VALUE_HIGH_FILTER,
        false);
    c.push_back({ IDC_LIVE_VOICEBOOST_SPEED_CONTROLS, K::GroupBox, "Speed Controls", 7, 129, 246, 62 });
    c.push_back({ IDC_LIVE_VOICEBOOST_HALF_SPEED, K::CheckBox, "1/2 speed playback", 14, 141, 100, 10 });
    SliderRow(
        d, 155, -1, "Slow Down", IDC_VOICEBOOST_SLIDER_SLOW_DOWN, IDC_VOICEBOOST_VALUE_SLOW_DOWN, false);
    SliderRow(d, 173, -1, "Speed Up", IDC_VOICEBOOST_SLIDER_SPEED_UP, IDC_VOICEBOOST_VALUE_SPEED_UP, false);
    // The two hidden boxes have places of their own left of Defaults, so they would cover nothing
    // if shown.
    c.push_back(
        { IDC_LIVE_VOICEBOOST_HIDDEN1, K::CheckBox, "Option 1", 7, 198, 60, 10, StyleNone, StateHidden });
    c.push_back(
        { IDC_LIVE_VOICEBOOST_HIDDEN2, K::CheckBox, "Option 2", 70, 198, 60, 10, StyleNone, StateHidden });
    c.push_back({ IDC_LIVE_VOICEBOOST_DEFAULTS, K::PushButton, "Defaults", 203, 195, 50, 14 });
    AllowFramedControls(d);
    return d;
}

// Has the same seven slider rows as RealTimeOptions but no group boxes, so there are no framed
// controls to allow for and the template is returned as it stands.
DialogTemplate VoiceBoostPreferences()
{
    DialogTemplate d;
    d.id = IDD_VOICEBOOST_PREFS;
    d.caption = "VoiceBoost Preferences";
    d.w = 260;
    d.h = 206;
    auto& c = d.controls;
    c.push_back({ IDC_VOICEBOOST_PREFS_ENABLED, K::CheckBox, "Enabled", 7, 7, 50, 10 });
    c.push_back({ IDC_VOICEBOOST_PREFS_CUSTOM, K::CheckBox, "Custom Settings", 64, 7, 80, 10 });
    c.push_back({ IDC_VOICEBOOST_PREFS_HALF_SPEED, K::CheckBox, "1/2 speed playback", 150, 7, 100, 10 });
    c.push_back({ IDC_VOICEBOOST_PREFS_CLOSE_MIC, K::RadioButton, "Close Mic", 7, 22, 50, 10, StyleGroup });
    c.push_back({ IDC_VOICEBOOST_PREFS_FAR_MIC, K::RadioButton, "Far Mic", 64, 22, 50, 10 });
    // The slider and value ids are the ones RealTimeOptions uses. An id has to be unique only
    // within its dialog, so a lookup must go through the right one. Here the edits are read-only:
    // they show a value but take no typing.
    SliderRow(
        d, 38, -1, "Noise Gate", IDC_VOICEBOOST_SLIDER_NOISE_GATE, IDC_VOICEBOOST_VALUE_NOISE_GATE, true);
    SliderRow(d, 56, -1, "Volume", IDC_VOICEBOOST_SLIDER_VOLUME, IDC_VOICEBOOST_VALUE_VOLUME, true);
    SliderRow(d, 74, -1, "Rumble Filter", IDC_VOICEBOOST_SLIDER_RUMBLE, IDC_VOICEBOOST_VALUE_RUMBLE, true);
    SliderRow(d, 92, -1, "Mid. Gain", IDC_VOICEBOOST_SLIDER_MID_GAIN, IDC_VOICEBOOST_VALUE_MID_GAIN, true);
    // This row is labelled High Cut but carries the ids of the High Filter row in RealTimeOptions.
    SliderRow(
        d, 110, -1, "High Cut", IDC_VOICEBOOST_SLIDER_HIGH_FILTER, IDC_VOICEBOOST_VALUE_HIGH_FILTER, true);
    // The labels of the two speed rows get real ids instead of -1, so they can be addressed apart
    // from their sliders; the five rows above have no such handle.
    SliderRow(d, 128, IDC_VOICEBOOST_PREFS_SLOW_DOWN_LABEL, "Slow Down", IDC_VOICEBOOST_SLIDER_SLOW_DOWN,
        IDC_VOICEBOOST_VALUE_SLOW_DOWN, true);
    SliderRow(d, 146, IDC_VOICEBOOST_PREFS_SPEED_UP_LABEL, "Speed Up", IDC_VOICEBOOST_SLIDER_SPEED_UP,
        IDC_VOICEBOOST_VALUE_SPEED_UP, true);
    c.push_back({ IDC_VOICEBOOST_PREFS_DEFAULTS, K::PushButton, "Defaults", 7, 166, 50, 14 });
    c.push_back({ IDC_VOICEBOOST_PREFS_COPY_FROM_PLAYBACK, K::PushButton, "Copy Settings from Playback", 62,
        166, 110, 14 });
    // These buttons go by named ids instead of the literal 1 and 2 used elsewhere, and both are
    // plain, so the template marks no default button for Enter.
    c.push_back({ IDC_VOICEBOOST_PREFS_OK, K::PushButton, "OK", 145, 186, 50, 14 });
    c.push_back({ IDC_VOICEBOOST_PREFS_CANCEL_BUTTON, K::PushButton, "Cancel", 203, 186, 50, 14 });
    return d;
}

} // namespace

// Each builder returns a complete template by value, and the four share no state.
void RegisterPedalVoiceBoostDialogs()
{
    RegisterDialog(FootPedalPage());
    RegisterDialog(VoiceBoostValues());
    RegisterDialog(RealTimeOptions());
    RegisterDialog(VoiceBoostPreferences());
}

} // namespace res
