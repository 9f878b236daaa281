// The slider table of the VoiceBoost dialogs and its conversions.
#include "prefs/voiceboost/VoiceBoostSliders.h"

#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <algorithm>

namespace voiceboost {

namespace {

// The divisors of 0.95, 0.61 and 4.9 are their single-precision values, so a
// value maps to the position the stored float gives.
constexpr SliderSpec kSliders[kSliderCount] = {
    { IDC_VOICEBOOST_SLIDER_NOISE_GATE, IDC_VOICEBOOST_VALUE_NOISE_GATE, 0.0, 0.95,
        static_cast<double>(0.95f), 0.0, 0.95 },
    { IDC_VOICEBOOST_SLIDER_VOLUME, IDC_VOICEBOOST_VALUE_VOLUME, 0.05, 0.61, static_cast<double>(0.61f), 0.05,
        0.66 },
    { IDC_VOICEBOOST_SLIDER_RUMBLE, IDC_VOICEBOOST_VALUE_RUMBLE, 50.0, 350.0, 350.0, 50.0, 400.0 },
    { IDC_VOICEBOOST_SLIDER_MID_GAIN, IDC_VOICEBOOST_VALUE_MID_GAIN, 0.1, 4.9, static_cast<double>(4.9f), 0.1,
        5.0 },
    { IDC_VOICEBOOST_SLIDER_HIGH_FILTER, IDC_VOICEBOOST_VALUE_HIGH_FILTER, 1000.0, 21050.0, 21050.0, 1000.0,
        22050.0 },
    { IDC_VOICEBOOST_SLIDER_SLOW_DOWN, IDC_VOICEBOOST_VALUE_SLOW_DOWN, 1.0, 1.0, 1.0, 1.0, 2.0 },
    { IDC_VOICEBOOST_SLIDER_SPEED_UP, IDC_VOICEBOOST_VALUE_SPEED_UP, 1.0, -0.5, -0.5, 0.5, 1.0 },
};

} // namespace

// The index goes straight into the table unchecked, so it must lie in 0..kSliderCount - 1; a -1
// from SliderIndexOf or ReleasedSlider has to be filtered out by the caller first.
const SliderSpec& Slider(int index) { return kSliders[index]; }

int SliderIndexOf(int id)
{
    for (int i = 0; i < kSliderCount; ++i)
        if (kSliders[i].slider == id)
            return i;
    return -1;
}

// Linear map from a trackbar position to a value: Rumble at 25 gives 50 + 0.25 x 350 = 137.5.
// Speed-up has a negative span, so position 0 gives 1.0 and position 100 gives 0.5.
float ValueFromPosition(int index, int position)
{
    const SliderSpec& s = kSliders[index];
    return static_cast<float>(s.offset + position / 100.0 * s.span);
}

int PositionFromValue(int index, float value)
{
    const SliderSpec& s = kSliders[index];
    // The quotient is narrowed to float before scaling, and the fraction is later dropped rather
    // than rounded: Rumble 200 gives 150 / 350 = 0.428..., so position 42.
    const float quotient = static_cast<float>((static_cast<double>(value) - s.offset) / s.divisor);
    const double position = static_cast<double>(quotient) * 100.0;
    // The inner clamp comes before the cast because converting a double beyond int's range is
    // undefined; the outer one then turns -1 and 101 into the end stops 0 and 100.
    return std::clamp(static_cast<int>(std::clamp(position, -1.0, 101.0)), 0, 100);
}

float ClampToSlider(int index, float value)
{
    const SliderSpec& s = kSliders[index];
    const double v = value;
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends up at
    // the low limit.
    if (!(v >= s.low))
        return static_cast<float>(s.low);
    if (v > s.high)
        return static_cast<float>(s.high);
    return value;
}

int ReleasedSlider(UINT code, CWnd* scrollBar)
{
    // A slider acts when its thumb is let go, not while it moves.
    if (code != TB_ENDTRACK || !scrollBar)
        return -1;
    return SliderIndexOf(scrollBar->GetDlgCtrlID());
}

void InitSliders(CDialog& dialog)
{
    for (const SliderSpec& s : kSliders)
        if (auto* slider = dynamic_cast<CSliderCtrl*>(dialog.GetDlgItem(s.slider)))
            slider->SetRange(0, 100);
}

void SetPositions(CDialog& dialog, const float values[kSliderCount])
{
    // The values must be in SliderIndex order, the order of the table rows; a control that is
    // absent or no slider is skipped.
    for (int i = 0; i < kSliderCount; ++i)
        if (auto* slider = dynamic_cast<CSliderCtrl*>(dialog.GetDlgItem(kSliders[i].slider)))
            slider->SetPos(PositionFromValue(i, values[i]));
}

// Returns a pointer to member, so the caller picks the record it applies to.
std::atomic<float> CVoiceBoost::* LowPassField(int bitrateClass)
{
    switch (bitrateClass) {
    case 0:
        return &CVoiceBoost::m_lowPassLow;
    case 1:
        return &CVoiceBoost::m_lowPassMedium;
    default:
        return &CVoiceBoost::m_lowPassHigh;
    }
}

// The same choice for the plain copy of the values; its cases must stay in step with LowPassField,
// or the two would edit different cutoffs for one class.
float VoiceBoostValues::* LowPassPlain(int bitrateClass)
{
    switch (bitrateClass) {
    case 0:
        return &VoiceBoostValues::m_lowPassLow;
    case 1:
        return &VoiceBoostValues::m_lowPassMedium;
    default:
        return &VoiceBoostValues::m_lowPassHigh;
    }
}

} // namespace voiceboost
