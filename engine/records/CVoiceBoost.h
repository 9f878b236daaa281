// CVoiceBoost: one set of VoiceBoost parameters (filters, AGC, limiter, noise
// suppression, microphone placement, playback speeds), its stored form and the
// five global sets the program works with.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/archive/CArchive.h"
#include "platform/archive/CObject.h"

enum VoiceBoostSpeedMode {
    VB_SPEED_NORMAL = 0,
    VB_SPEED_SLOW = 1,
    VB_SPEED_FAST = 2,
};

// All values of a record at one moment, as plain numbers: what a chain reads
// once per buffer so that every stage of that buffer sees the same set.
struct VoiceBoostValues {
    float m_dcTimeConst, m_deEsser, m_noiseSuppression, m_agc2Gain, m_agcTimeConst, m_agcThreshold;
    float m_bassFreq, m_midFreq, m_hiFreq, m_agc1Gain, m_midGain;
    float m_hiGainHigh, m_hiGainLow, m_hiGainMedium, m_lowPassHigh, m_lowPassLow, m_lowPassMedium;
    float m_limiterDown, m_limiterUp, m_rumbleFreq, m_speedUp, m_slowDown, m_spareFloat;
    int m_farMic, m_speedMode, m_processingOn, m_enabled, m_customSettings;
    int m_spareInt, m_hiddenOption1, m_hiddenOption2, m_halfSpeed;

    bool operator==(const VoiceBoostValues&) const = default;
};

// The chains read these values at every buffer while the dialogs change them
// on the UI thread. Every value is atomic, so a single field may be stored on
// its own at any time; the writers of several fields at once (copies, the
// pushed set, factory values, microphone mode, clamping, loading) hold the
// record's lock, and Snapshot takes the same lock, so no snapshot ever holds
// half of such a change.
class CVoiceBoost : public CObject {
public:
    static constexpr WORD kFormatVersion = 7;
    static constexpr size_t kStoredBytes = 110;

    CVoiceBoost();
    ~CVoiceBoost() override;
    CVoiceBoost(const CVoiceBoost&) = delete;
    CVoiceBoost& operator=(const CVoiceBoost&) = delete;

    static std::unique_ptr<CVoiceBoost> CreateObject();

    void SetFactoryDefaults();
    // 1 far microphone; any other value close microphone.
    void SetMicMode(int far);
    void ClampValues();
    // Everything stored plus the speed mode and the four trailing ints; not the
    // processing switch or the pushed state. Clamps afterwards.
    void CopyFrom(const CVoiceBoost& other);
    void CopyFrom(const VoiceBoostValues& values);
    // The filter and gain parameters, the microphone and the four trailing
    // ints; not the speeds or the switches. Clamps afterwards.
    void CopyParamsFrom(const CVoiceBoost& other);
    // Saves this record's values and takes the given ones; 0 when a set is
    // already pushed (nothing changes then).
    int PushTemporary(const CVoiceBoost& values);
    void PopTemporary();

    // Every value at one moment; never half of a multi-field change.
    VoiceBoostValues Snapshot() const;
    // Changes several values as one update: `change` gets every value at one
    // moment, and what it leaves is taken (as CopyFrom takes it, clamped) under
    // the record's lock, so a snapshot sees all of the change or none.
    template <typename Change> void Update(Change change)
    {
        std::lock_guard<std::mutex> hold(m_writeLock);
        VoiceBoostValues values = ReadLocked();
        change(values);
        CopyLocked(values);
    }
    // Clamps a snapshot as ClampValues clamps the record, and gives every value
    // that is not a finite number its factory value.
    static void ClampSnapshot(VoiceBoostValues& values);

    // Stores format 7; loads formats 1 to 7, a field missing from an older
    // format keeping the value the record held. Values read are clamped, and a
    // value that is not a finite number takes its factory value.
    void Serialize(CArchive& ar) override;

    WORD m_schema = kFormatVersion;
    std::atomic<float> m_dcTimeConst;
    std::atomic<float> m_deEsser;
    std::atomic<float> m_noiseSuppression;
    std::atomic<float> m_agc2Gain;
    std::atomic<float> m_agcTimeConst;
    std::atomic<float> m_agcThreshold;
    std::atomic<float> m_bassFreq;
    std::atomic<float> m_midFreq;
    std::atomic<float> m_hiFreq;
    std::atomic<float> m_agc1Gain;
    std::atomic<float> m_midGain;
    std::atomic<float> m_hiGainHigh;
    std::atomic<float> m_hiGainLow;
    std::atomic<float> m_hiGainMedium;
    std::atomic<float> m_lowPassHigh;
    std::atomic<float> m_lowPassLow;
    std::atomic<float> m_lowPassMedium;
    std::atomic<float> m_limiterDown;
    std::atomic<float> m_limiterUp;
    std::atomic<float> m_rumbleFreq;
    std::atomic<float> m_speedUp;
    std::atomic<float> m_slowDown;
    std::atomic<float> m_spareFloat;
    std::atomic<int> m_farMic;
    std::atomic<int> m_speedMode; // VoiceBoostSpeedMode
    std::atomic<int> m_processingOn;
    std::atomic<int> m_enabled;
    std::atomic<int> m_customSettings;
    int m_pushed = 0;
    std::unique_ptr<CVoiceBoost> m_backup;
    std::atomic<int> m_spareInt;
    std::atomic<int> m_hiddenOption1;
    std::atomic<int> m_hiddenOption2;
    std::atomic<int> m_halfSpeed;

private:
    VoiceBoostValues ReadLocked() const;
    void FactoryLocked();
    void MicModeLocked(int far);
    void ClampLocked();
    void CopyParamsLocked(const VoiceBoostValues& from);
    void CopyLocked(const VoiceBoostValues& from);

    mutable std::mutex m_writeLock;
};

// The values in use, read by both chains.
extern CVoiceBoost LiveVoiceBoost;
// The user's playback settings.
extern CVoiceBoost PlaybackVoiceBoost;
// The recording settings of the custom recording type.
extern CVoiceBoost RecordVoiceBoost;
// The settings exports push into LiveVoiceBoost.
extern CVoiceBoost ExportVoiceBoost;
// The inline chain's copy of the values its stages were built with.
extern CVoiceBoost InlineVoiceBoost;
