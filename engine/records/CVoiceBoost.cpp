// CVoiceBoost: factory values, clamps, copies, the pushed set and the stored
// form; the five global sets.
#include "engine/records/CVoiceBoost.h"

#include <cmath>

// Holds sets of VoiceBoost values that can be read while another thread changes them. Tables tie
// each atomic field to its plain twin in VoiceBoostValues, and loops over them do the resetting,
// copying, clamping and storing. Methods ending in Locked expect the caller to hold m_writeLock;
// the public ones take it, and since std::mutex is not recursive they must not be called with it
// held. Copies go through a Snapshot of the source, so one set's values belong together. The
// tables are constexpr, so they are ready when these globals are constructed.
CVoiceBoost LiveVoiceBoost;
CVoiceBoost PlaybackVoiceBoost;
CVoiceBoost RecordVoiceBoost;
CVoiceBoost ExportVoiceBoost;
CVoiceBoost InlineVoiceBoost;

namespace {

using FloatField = std::atomic<float> CVoiceBoost::*;
using IntField = std::atomic<int> CVoiceBoost::*;
using PlainFloat = float VoiceBoostValues::*;
using PlainInt = int VoiceBoostValues::*;

// One row per float, so reset, snapshot and load all work from the same list. A float missing from
// kFloats would be skipped by all three.
struct FloatValue {
    FloatField field;
    float factory;
    PlainFloat plain;
};

#define VB_FLOAT(name, factory) { &CVoiceBoost::name, factory, &VoiceBoostValues::name }

// Every float with its factory value: first the twenty filter and gain
// parameters in their stored order, then the two speeds and the spare.
constexpr FloatValue kFloats[] = {
    VB_FLOAT(m_dcTimeConst, 0.01f),
    VB_FLOAT(m_deEsser, 0.6f),
    VB_FLOAT(m_noiseSuppression, 0.3f),
    VB_FLOAT(m_agc2Gain, 0.18f),
    VB_FLOAT(m_agcTimeConst, 0.15f),
    VB_FLOAT(m_agcThreshold, 0.3f),
    VB_FLOAT(m_bassFreq, 200.0f),
    VB_FLOAT(m_midFreq, 1300.0f),
    VB_FLOAT(m_hiFreq, 2500.0f),
    VB_FLOAT(m_agc1Gain, 0.2f),
    VB_FLOAT(m_midGain, 0.5f),
    VB_FLOAT(m_hiGainHigh, 0.0f),
    VB_FLOAT(m_hiGainLow, 1.0f),
    VB_FLOAT(m_hiGainMedium, 0.0f),
    VB_FLOAT(m_lowPassHigh, 22000.0f),
    VB_FLOAT(m_lowPassLow, 3800.0f),
    VB_FLOAT(m_lowPassMedium, 6700.0f),
    VB_FLOAT(m_limiterDown, 0.8f),
    VB_FLOAT(m_limiterUp, 0.9f),
    VB_FLOAT(m_rumbleFreq, 100.0f),
    VB_FLOAT(m_speedUp, 0.55f),
    VB_FLOAT(m_slowDown, 1.95f),
    VB_FLOAT(m_spareFloat, 0.0f),
};
constexpr size_t kParamCount = 20; // m_dcTimeConst .. m_rumbleFreq
// Format 1 ends before m_rumbleFreq, which is therefore kFloats[19].
constexpr size_t kAlwaysStored = 19; // m_dcTimeConst .. m_limiterUp
// Positions in kFloats of the entries after the twenty parameters; they must move with the table.
constexpr size_t kSpeedUp = 20, kSlowDown = 21, kSpareFloat = 22;

struct IntValue {
    IntField field;
    PlainInt plain;
};
#define VB_INT(name) { &CVoiceBoost::name, &VoiceBoostValues::name }

// The four ints after the pushed state.
constexpr IntValue kTrailingInts[] = { VB_INT(m_spareInt), VB_INT(m_hiddenOption1), VB_INT(m_hiddenOption2),
    VB_INT(m_halfSpeed) };
// The other ints, in the order of the record.
constexpr IntValue kLeadingInts[] = { VB_INT(m_farMic), VB_INT(m_speedMode), VB_INT(m_processingOn),
    VB_INT(m_enabled), VB_INT(m_customSettings) };

// Fields without a row here have no limits, and Clamped returns them unchanged.
struct ClampRange {
    FloatField field;
    double low;
    double high;
    PlainFloat plain;
};
#define VB_CLAMP(name, low, high) { &CVoiceBoost::name, low, high, &VoiceBoostValues::name }

constexpr ClampRange kClamps[] = {
    VB_CLAMP(m_noiseSuppression, 0.0, 0.95),
    VB_CLAMP(m_agc2Gain, 0.05, 0.66),
    VB_CLAMP(m_speedUp, 0.5, 1.0),
    VB_CLAMP(m_slowDown, 1.0, 2.0),
    VB_CLAMP(m_rumbleFreq, 50.0, 400.0),
    VB_CLAMP(m_midGain, 0.1, 5.0),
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
        // For example, an m_slowDown of 2.5 becomes 2.0, and an m_agc2Gain of 0.01 is raised to
        // 0.05 by the test above.
        if (v > c.high)
            return static_cast<float>(c.high);
    }
    return value;
}

void LoadFloat(CArchive& ar, CVoiceBoost& vb, const FloatValue& stored)
{
    float value;
    ar >> value;
    // Replaced before clamping, because a NaN compares false with both bounds and would pass
    // through Clamped.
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

VoiceBoostValues CVoiceBoost::ReadLocked() const
{
    VoiceBoostValues v {};
    for (const auto& value : kFloats)
        v.*value.plain = (this->*value.field).load();
    for (const auto& value : kLeadingInts)
        v.*value.plain = (this->*value.field).load();
    for (const auto& value : kTrailingInts)
        v.*value.plain = (this->*value.field).load();
    return v;
}

VoiceBoostValues CVoiceBoost::Snapshot() const
{
    // Each field is atomic by itself; the lock keeps a copy or reset in progress from being seen
    // half done.
    std::lock_guard<std::mutex> hold(m_writeLock);
    return ReadLocked();
}

// Works on the caller's own copy, so it needs no lock. Values that are not finite get their
// factory value first, for the same reason as in LoadFloat.
void CVoiceBoost::ClampSnapshot(VoiceBoostValues& values)
{
    for (const auto& value : kFloats)
        if (!std::isfinite(values.*value.plain))
            values.*value.plain = value.factory;
    for (const auto& c : kClamps)
        values.*c.plain = Clamped(c.field, values.*c.plain);
}

void CVoiceBoost::SetFactoryDefaults()
{
    std::lock_guard<std::mutex> hold(m_writeLock);
    FactoryLocked();
}

void CVoiceBoost::FactoryLocked()
{
    for (const auto& value : kFloats)
        (this->*value.field).store(value.factory);
    // Writes m_noiseSuppression again, with the same 0.3 as the table; the two have to be changed
    // together.
    MicModeLocked(1);
    m_speedMode = VB_SPEED_NORMAL;
    m_processingOn = 0;
    m_enabled = 0;
    m_customSettings = 0;
    // Forgets a pushed set: a later PopTemporary then does nothing, and the factory values stay.
    m_pushed = 0;
    for (const auto& value : kTrailingInts)
        (this->*value.field).store(0);
}

void CVoiceBoost::SetMicMode(int far)
{
    std::lock_guard<std::mutex> hold(m_writeLock);
    MicModeLocked(far);
}

void CVoiceBoost::MicModeLocked(int far)
{
    // Only 1 counts as far; any other value selects the close settings.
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
    std::lock_guard<std::mutex> hold(m_writeLock);
    ClampLocked();
}

void CVoiceBoost::ClampLocked()
{
    for (const auto& c : kClamps)
        (this->*c.field).store(Clamped(c.field, (this->*c.field).load()));
}

// Copies the filter and gain parameters, the microphone mode and the trailing ints. The speeds,
// the spare float and the enabled and custom switches stay as they are.
void CVoiceBoost::CopyParamsLocked(const VoiceBoostValues& from)
{
    for (size_t i = 0; i < kParamCount; ++i)
        (this->*kFloats[i].field).store(from.*kFloats[i].plain);
    m_farMic = from.m_farMic;
    for (const auto& value : kTrailingInts)
        (this->*value.field).store(from.*value.plain);
    ClampLocked();
}

// Adds the speeds and switches to the parameters, but leaves m_processingOn and m_pushed alone, so
// a copy does not alter the push state.
void CVoiceBoost::CopyLocked(const VoiceBoostValues& from)
{
    CopyParamsLocked(from);
    m_speedMode = from.m_speedMode;
    m_speedUp = from.m_speedUp;
    m_slowDown = from.m_slowDown;
    m_spareFloat = from.m_spareFloat;
    m_enabled = from.m_enabled;
    m_customSettings = from.m_customSettings;
    // Needed again, as the speeds were stored after the clamp in CopyParamsLocked.
    ClampLocked();
}

void CVoiceBoost::CopyParamsFrom(const CVoiceBoost& other)
{
    // The source's lock is released before this one is taken. Two sets copying from each other
    // cannot deadlock, and a set may be copied onto itself.
    const VoiceBoostValues from = other.Snapshot();
    std::lock_guard<std::mutex> hold(m_writeLock);
    CopyParamsLocked(from);
}

void CVoiceBoost::CopyFrom(const CVoiceBoost& other)
{
    const VoiceBoostValues from = other.Snapshot();
    std::lock_guard<std::mutex> hold(m_writeLock);
    CopyLocked(from);
}

void CVoiceBoost::CopyFrom(const VoiceBoostValues& values)
{
    std::lock_guard<std::mutex> hold(m_writeLock);
    CopyLocked(values);
}

// Returns 1 when the values were put in place and 0 when a pushed set is already there. Only one
// level is kept, as a second push would overwrite the backup with temporary values.
int CVoiceBoost::PushTemporary(const CVoiceBoost& values)
{
    const VoiceBoostValues from = values.Snapshot();
    std::lock_guard<std::mutex> hold(m_writeLock);
    if (m_pushed)
        return 0;
    auto backup = std::make_unique<CVoiceBoost>();
    // The backup's lock is not needed, since no other thread can reach the new object yet.
    backup->CopyLocked(ReadLocked());
    m_backup = std::move(backup);
    CopyLocked(from);
    m_pushed = 1;
    return 1;
}

void CVoiceBoost::PopTemporary()
{
    std::lock_guard<std::mutex> hold(m_writeLock);
    if (!m_pushed)
        return;
    // m_backup exists whenever m_pushed is set, because PushTemporary fills it first. Snapshot
    // takes the backup's own lock, not the one held here.
    CopyLocked(m_backup->Snapshot());
    m_pushed = 0;
}

void CVoiceBoost::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const VoiceBoostValues v = Snapshot();
        m_schema = kFormatVersion;
        ar << m_schema;
        for (size_t i = 0; i < kParamCount; ++i)
            ar << v.*kFloats[i].plain;
        // This order must match the version steps of the loading part below.
        ar << v.m_farMic << v.m_speedUp << v.m_slowDown << v.m_spareFloat << v.m_customSettings << v.m_enabled
           << v.m_spareInt;
        return;
    }

    // Held for the whole load, so a Snapshot waits until the set is complete. The Load helpers
    // store into the atomics directly and take no lock.
    std::lock_guard<std::mutex> hold(m_writeLock);
    ar >> m_schema;
    for (size_t i = 0; i < kAlwaysStored; ++i)
        LoadFloat(ar, *this, kFloats[i]);
    // Each version adds to the end of the one before. A version 4 record is read up to
    // m_spareFloat; the fields it lacks keep what the object already held, which in a new object
    // is the factory value.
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
