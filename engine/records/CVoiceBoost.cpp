// CVoiceBoost: factory values, clamps, copies, the pushed set and the stored
// form; the five global sets.
#include "engine/records/CVoiceBoost.h"

#include <cmath>

CVoiceBoost LiveVoiceBoost;
CVoiceBoost PlaybackVoiceBoost;
CVoiceBoost RecordVoiceBoost;
CVoiceBoost ExportVoiceBoost;
CVoiceBoost InlineVoiceBoost;

namespace {

using FloatField = std::atomic<float> CVoiceBoost::*;
using IntField = std::atomic<int> CVoiceBoost::*;

struct FloatValue {
    FloatField field;
    float factory;
};

// Every float with its factory value: first the twenty filter and gain
// parameters in their stored order, then the two speeds and the spare.
constexpr FloatValue kFloats[] = {
    { &CVoiceBoost::m_dcTimeConst, 0.01f },
    { &CVoiceBoost::m_deEsser, 0.6f },
    { &CVoiceBoost::m_noiseSuppression, 0.3f },
    { &CVoiceBoost::m_agc2Gain, 0.18f },
    { &CVoiceBoost::m_agcTimeConst, 0.15f },
    { &CVoiceBoost::m_agcThreshold, 0.3f },
    { &CVoiceBoost::m_bassFreq, 200.0f },
    { &CVoiceBoost::m_midFreq, 1300.0f },
    { &CVoiceBoost::m_hiFreq, 2500.0f },
    { &CVoiceBoost::m_agc1Gain, 0.2f },
    { &CVoiceBoost::m_midGain, 0.5f },
    { &CVoiceBoost::m_hiGainHigh, 0.0f },
    { &CVoiceBoost::m_hiGainLow, 1.0f },
    { &CVoiceBoost::m_hiGainMedium, 0.0f },
    { &CVoiceBoost::m_lowPassHigh, 22000.0f },
    { &CVoiceBoost::m_lowPassLow, 3800.0f },
    { &CVoiceBoost::m_lowPassMedium, 6700.0f },
    { &CVoiceBoost::m_limiterDown, 0.8f },
    { &CVoiceBoost::m_limiterUp, 0.9f },
    { &CVoiceBoost::m_rumbleFreq, 100.0f },
    { &CVoiceBoost::m_speedUp, 0.55f },
    { &CVoiceBoost::m_slowDown, 1.95f },
    { &CVoiceBoost::m_spareFloat, 0.0f },
};
constexpr size_t kParamCount = 20; // m_dcTimeConst .. m_rumbleFreq
constexpr size_t kAlwaysStored = 19; // m_dcTimeConst .. m_limiterUp
constexpr size_t kSpeedUp = 20, kSlowDown = 21, kSpareFloat = 22;

// The four ints after the pushed state.
constexpr IntField kTrailingInts[] = { &CVoiceBoost::m_spareInt, &CVoiceBoost::m_hiddenOption1,
    &CVoiceBoost::m_hiddenOption2, &CVoiceBoost::m_halfSpeed };

struct ClampRange {
    FloatField field;
    double low;
    double high;
};

constexpr ClampRange kClamps[] = {
    { &CVoiceBoost::m_noiseSuppression, 0.0, 0.95 },
    { &CVoiceBoost::m_agc2Gain, 0.05, 0.66 },
    { &CVoiceBoost::m_speedUp, 0.5, 1.0 },
    { &CVoiceBoost::m_slowDown, 1.0, 2.0 },
    { &CVoiceBoost::m_rumbleFreq, 50.0, 400.0 },
    { &CVoiceBoost::m_midGain, 0.1, 5.0 },
};

// Compared as doubles, so the float nearest a bound that lies inside it stays
// as it is.
float Clamped(FloatField field, float value)
{
    for (const auto& c : kClamps) {
        if (c.field != field)
            continue;
        double v = value;
        if (v < c.low)
            return static_cast<float>(c.low);
        if (v > c.high)
            return static_cast<float>(c.high);
    }
    return value;
}

template <typename T> void CopyValue(std::atomic<T>& to, const std::atomic<T>& from)
{
    to.store(from.load());
}

void LoadFloat(CArchive& ar, CVoiceBoost& vb, const FloatValue& stored)
{
    float value;
    ar >> value;
    if (!std::isfinite(value))
        value = stored.factory;
    (vb.*stored.field).store(Clamped(stored.field, value));
}

void LoadInt(CArchive& ar, std::atomic<int>& field)
{
    int value;
    ar >> value;
    field.store(value);
}

} // namespace

CVoiceBoost::CVoiceBoost()
{
    SetFactoryDefaults();
}

CVoiceBoost::~CVoiceBoost() = default;

std::unique_ptr<CVoiceBoost> CVoiceBoost::CreateObject()
{
    return std::make_unique<CVoiceBoost>();
}

void CVoiceBoost::SetFactoryDefaults()
{
    for (const auto& value : kFloats)
        (this->*value.field).store(value.factory);
    SetMicMode(1);
    m_speedMode = VB_SPEED_NORMAL;
    m_processingOn = 0;
    m_enabled = 0;
    m_customSettings = 0;
    m_pushed = 0;
    for (IntField field : kTrailingInts)
        (this->*field).store(0);
}

void CVoiceBoost::SetMicMode(int far)
{
    if (far == 1) {
        m_noiseSuppression = 0.3f;
        m_farMic = 1;
    } else {
        m_noiseSuppression = 0.5f;
        m_farMic = 0;
    }
}

void CVoiceBoost::ClampValues()
{
    for (const auto& c : kClamps)
        (this->*c.field).store(Clamped(c.field, (this->*c.field).load()));
}

void CVoiceBoost::CopyParamsFrom(const CVoiceBoost& other)
{
    for (size_t i = 0; i < kParamCount; ++i)
        CopyValue(this->*kFloats[i].field, other.*kFloats[i].field);
    CopyValue(m_farMic, other.m_farMic);
    for (IntField field : kTrailingInts)
        CopyValue(this->*field, other.*field);
    ClampValues();
}

void CVoiceBoost::CopyFrom(const CVoiceBoost& other)
{
    CopyParamsFrom(other);
    CopyValue(m_speedMode, other.m_speedMode);
    CopyValue(m_speedUp, other.m_speedUp);
    CopyValue(m_slowDown, other.m_slowDown);
    CopyValue(m_spareFloat, other.m_spareFloat);
    CopyValue(m_enabled, other.m_enabled);
    CopyValue(m_customSettings, other.m_customSettings);
    ClampValues();
}

int CVoiceBoost::PushTemporary(const CVoiceBoost& values)
{
    if (m_pushed)
        return 0;
    m_backup = std::make_unique<CVoiceBoost>();
    m_backup->CopyFrom(*this);
    CopyFrom(values);
    m_pushed = 1;
    return 1;
}

void CVoiceBoost::PopTemporary()
{
    if (!m_pushed)
        return;
    CopyFrom(*m_backup);
    m_pushed = 0;
}

void CVoiceBoost::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_schema = kFormatVersion;
        ar << m_schema;
        for (size_t i = 0; i < kParamCount; ++i)
            ar << (this->*kFloats[i].field).load();
        ar << m_farMic.load() << m_speedUp.load() << m_slowDown.load() << m_spareFloat.load()
           << m_customSettings.load() << m_enabled.load() << m_spareInt.load();
        return;
    }

    ar >> m_schema;
    for (size_t i = 0; i < kAlwaysStored; ++i)
        LoadFloat(ar, *this, kFloats[i]);
    if (m_schema >= 2) {
        LoadFloat(ar, *this, kFloats[kAlwaysStored]); // m_rumbleFreq
        LoadInt(ar, m_farMic);
    }
    if (m_schema >= 3) {
        LoadFloat(ar, *this, kFloats[kSpeedUp]);
        LoadFloat(ar, *this, kFloats[kSlowDown]);
    }
    if (m_schema >= 4)
        LoadFloat(ar, *this, kFloats[kSpareFloat]);
    if (m_schema >= 5)
        LoadInt(ar, m_customSettings);
    if (m_schema >= 6)
        LoadInt(ar, m_enabled);
    if (m_schema >= 7)
        LoadInt(ar, m_spareInt);
}
