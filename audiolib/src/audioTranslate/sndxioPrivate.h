// The stream record and the format-handler row, shared by the library's own
// sources only. Callers see AudioObject as an opaque handle (sndxio.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "sndxio.h"

struct AudioObjectHandler;
struct AudioObjectCaptureDevice;  // capture device of a capture stream
struct AudioObjectMp3Decoder;     // MP3 decoder state of an MP3 stream being read
struct AudioObjectMp3Encoder;     // MP3 encoder state of an MP3 stream being written

// Size of the private state a format handler may keep in the stream.
constexpr int QL_HANDLER_STATE_BYTES = 100;

struct AudioObject {
    AudioObjectFormat* format;        // owned; the samples as stored
    char* fileName;                   // owned copy of the path of a file stream
    FILE* file;                       // open file of a file stream
    void* memBuffer;                  // sample buffer of a memory stream, in the stream's format
    uint64_t dataOffset;              // byte offset of the first sample in the file
    int64_t memCapacity;              // capacity of the memory buffer in samples
    int64_t position;                 // current position in samples (all channels)
    bool bufferOwned;                 // memBuffer is freed with the stream
    bool opened;                      // the constructor succeeded
    int32_t kind;                     // AudioObjectKind
    AudioObjectFormatCode requestedCode;  // asked for when writing, or set by detection
    AudioObjectFormatCode actualCode;     // code of the handler in use; -1 while none
    char* handlerName;                // owned
    const AudioObjectHandler* handler;
    uint8_t byteSwap;                 // samples in the file are big-endian
    int64_t totalSamples;             // length in samples (all channels)
    int32_t error;                    // AudioObjectError of the last operation
    bool writeFailed;                 // a write to the file failed; finishing reports it
    bool mergeFinished;               // a stereo merge ran the file's close routine: no further merge
    alignas(8) uint8_t handlerState[QL_HANDLER_STATE_BYTES];
    AudioObjectCaptureDevice* device; // capture device of a capture stream
    bool started;                     // capture started
    AudioObject* pendingBlock;        // capture: collected samples not yet handed out
    AudioObjectProgressCallback progress;
    // The next two are set on one thread and polled on another: every access
    // while a copy may run goes through std::atomic_ref.
    int32_t cancel;                   // polled by copy, convert and append loops
    int32_t copyFinished;             // 0 while a copy into this stream runs
    AudioObjectMp3Decoder* mp3Decoder;  // owned
    AudioObjectMp3Encoder* mp3Encoder;  // owned
    int32_t bitRate;                  // MP3 bit rate in bit/s
    int32_t playRouting;              // AudioObjectPlayRouting
    bool keepReading;                 // reading a file that is still growing
    int32_t bufferCount;              // device buffers delivered by the last capture read
    int32_t monoMix;                  // stereo-to-mono choice: 1 left, 2 right, other average
};

// One row of the format handler table. Read samples returns the number of
// samples read; the other routines return a code and leave it in the stream.
struct AudioObjectHandler {
    const char* const* names;  // null-terminated
    int (*readHeader)(AudioObject* stream);
    int64_t (*readSamples)(AudioObject* stream, int32_t* buffer, int64_t count);
    int (*openWrite)(AudioObject* stream);
    int (*writeSamples)(AudioObject* stream, const int32_t* buffer, int64_t count);
    int (*close)(AudioObject* stream);
};

// The cancel flag is set by another thread (a progress dialog's Stop) while a
// copy or processing loop polls it.
inline bool AudioObjectIsCancelled(AudioObject* stream)
{
    return std::atomic_ref<int32_t>(stream->cancel).load(std::memory_order_relaxed) != 0;
}
