// The values the audio workers, the ticker and the UI thread share: each is an
// atomic with one writer per direction, read and written without a lock.
#pragma once

#include <atomic>
#include <string>

// Sleep per worker cycle, in ms.
extern std::atomic<int> RecordThreadSleepMs;
extern std::atomic<int> PlayThreadSleepMs;
// Sleep per cycle while a worker moves audio, in ms. The devices hold far
// more than this (playback two buffers of 500 ms, live monitoring six of
// 186 ms, capture sixteen of 93 ms), and every wake-up costs the machine.
extern std::atomic<int> RecordThreadBusySleepMs;
extern std::atomic<int> PlayThreadBusySleepMs;
// Audio queued in the playback buffers, in seconds (set by PlayFrom).
extern std::atomic<double> PlayLatencySeconds;
// Recording must stop (RecordThread, the recording tick, OnRecordingFailed).
extern std::atomic<int> RecordingProblem;
// The take stopped on a capture overrun and nothing else: the one failure
// after which recording starts again by itself.
extern std::atomic<int> RecordOverrun;
// A size, length or disk limit was reached (recording tick, or a full disk).
extern std::atomic<int> FileTooBig;
// Seconds recorded so far (recording tick) and the play position shown (playback tick).
extern std::atomic<double> CurrentTime;
extern std::atomic<double> PlayTime;
// Meter values in dB (both ticks).
extern std::atomic<float> MeterLeftDb;
extern std::atomic<float> MeterRightDb;
// The center pedal started or stopped playback and has not been released.
extern std::atomic<int> PedalLatch;

// The description of the last overrun, written by RecordThread and read by the
// stop's warning note; a string cannot be one atomic store, so it is copied
// under a small lock of its own.
void SetOverrunText(const std::string& text);
std::string GetOverrunText();

// The meter value of a peak level: 20 x log10(level) above 20, else 40 dB.
float MeterDb(int level);
// A meter value as the level bars show it: whole decibels kept inside the
// bars' range 40..91, so a value outside it never freezes a bar.
int MeterBarValue(float db);
