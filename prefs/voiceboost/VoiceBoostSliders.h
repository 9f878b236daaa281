// The seven VoiceBoost sliders that the real-time options and the recording
// preferences share: each a trackbar of 0..100 with an edit beside it, and the
// conversions between a position and a value.
#pragma once

#include "engine/records/CVoiceBoost.h"

#include "platform/win/WinDefs.h"

class CDialog;
class CWnd;

namespace voiceboost {

enum SliderIndex { kNoiseGate, kVolume, kRumble, kMidGain, kHighFilter, kSlowDown, kSpeedUp, kSliderCount };

struct SliderSpec {
    int slider;
    int edit;
    double offset;
    double span;    // value = offset + p / 100 x span
    double divisor; // position = (value - offset) / divisor x 100
    double low, high; // the values the positions 0..100 reach
};

const SliderSpec& Slider(int index);
// The slider with control id `id`, or -1.
int SliderIndexOf(int id);

float ValueFromPosition(int index, int position);
int PositionFromValue(int index, float value);
// The value brought into the slider's range.
float ClampToSlider(int index, float value);

// The slider a trackbar notification says was released, or -1.
int ReleasedSlider(UINT code, CWnd* scrollBar);

// Sets up the seven trackbars (range 0..100).
void InitSliders(CDialog& dialog);
// Sets the seven positions from the values.
void SetPositions(CDialog& dialog, const float values[kSliderCount]);

// The low-pass cutoff a bit-rate class edits: 0 low, 1 medium, any other high.
std::atomic<float> CVoiceBoost::* LowPassField(int bitrateClass);
float VoiceBoostValues::* LowPassPlain(int bitrateClass);

} // namespace voiceboost
