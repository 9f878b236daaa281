// The stream handle, its kinds, format codes and error codes; format
// descriptors; constructors, accessors, reading, seeking and positions.
// Included through sndxio.h.
#pragma once

#include <cstdint>
#include <cstdio>

// Error codes; the text of each is in AudioObjectErrorTable (52 entries).
enum AudioObjectError : int32_t {
    QL_SUCCESS = 0,
    QL_FAILURE = 1,
    QL_OUT_OF_MEMORY = 2,
    QL_CALLER_ERROR = 4,
    QL_INTERNAL_ERROR = 5,
    QL_FILE_IO_ERROR = 6,
    QL_MALFORMED_INPUT = 7,
    QL_UNSUPPORTED_FORMAT = 9,
    QL_NO_SOUND_DATA = 10,
    QL_HARDWARE_ERROR = 11,
    QL_END_OF_FILE = 12,
    QL_DROPPED_SAMPLES = 13,
    QL_NULL_POINTER = 14,
    QL_PARAMETER_OUT_OF_RANGE = 15,
    QL_WRONG_CODEC_VERSION = 23,
    QL_COMPRESSED_READ_ERROR = 25,
    QL_FORMAT_NOT_SUPPORTED_BY_DEVICE = 37,
};
constexpr int QL_ERROR_COUNT = 52;
extern const char* const AudioObjectErrorTable[QL_ERROR_COUNT];

enum AudioObjectKind : int32_t {
    QL_KIND_MEM_WRITE = 0,
    QL_KIND_MEM_READ = 1,
    QL_KIND_FILE_WRITE = 2,
    QL_KIND_FILE_UPDATE = 3,
    QL_KIND_FILE_READ = 4,
    QL_KIND_RAW_READ = 5,
    QL_KIND_PLAY = 6,
    QL_KIND_CAPTURE = 7,
};

// Format codes, one bit per format; -1 means "detect".
using AudioObjectFormatCode = int16_t;
constexpr AudioObjectFormatCode QL_FORMAT_DETECT = -1;
constexpr AudioObjectFormatCode QL_FORMAT_AIFF = 1;
constexpr AudioObjectFormatCode QL_FORMAT_WAV = 2;
constexpr AudioObjectFormatCode QL_FORMAT_AU = 4;
constexpr AudioObjectFormatCode QL_FORMAT_SF = 8;
constexpr AudioObjectFormatCode QL_FORMAT_AIFC = 16;
constexpr AudioObjectFormatCode QL_FORMAT_MEM = 32;
constexpr AudioObjectFormatCode QL_FORMAT_SD2 = 64;
constexpr AudioObjectFormatCode QL_FORMAT_RA = 128;
constexpr AudioObjectFormatCode QL_FORMAT_MP3 = 256;
constexpr AudioObjectFormatCode QL_FORMAT_RAW = 512;

enum AudioObjectSampleStyle : int32_t {
    QL_STYLE_UNSPECIFIED = -1,
    QL_STYLE_UNSIGNED = 1,
    QL_STYLE_SIGNED = 2,
    QL_STYLE_ULAW = 3,
    QL_STYLE_ALAW = 4,
};

enum AudioObjectPlayRouting : int32_t {
    QL_ROUTE_BOTH = 0,
    QL_ROUTE_LEFT = 1,
    QL_ROUTE_RIGHT = 2,
};

// How the samples of a stream are stored.
struct AudioObjectFormat {
    float rate;              // samples per second per channel; 0 while unknown
    int16_t bytesPerSample;  // 1 to 4; -1 unknown
    int32_t style;           // AudioObjectSampleStyle; -1 unspecified
    int32_t channels;        // 1, 2 or 4; -1 unknown
};

struct AudioObject;  // opaque stream handle

// Called by long copy, convert and append loops with the fraction done (0..1)
// and the last code.
using AudioObjectProgressCallback = void (*)(float fraction, int code);

// Format descriptors.
AudioObjectFormat* AudioObjectFormatNew();
AudioObjectFormat* AudioObjectFormatCopy(const AudioObjectFormat* format);
void AudioObjectFormatFree(AudioObjectFormat* format);
int AudioObjectFormatSet(AudioObjectFormat* format, float rate, int bytesPerSample, int style, int channels);
float AudioObjectFormatGetRate(const AudioObjectFormat* format);
int AudioObjectFormatGetBytesPerSample(const AudioObjectFormat* format);
int AudioObjectFormatGetStyle(const AudioObjectFormat* format);
int AudioObjectFormatGetChannels(const AudioObjectFormat* format);
bool AudioObjectFormatEqual(const AudioObjectFormat* a, const AudioObjectFormat* b);

// Constructors and destructor. A null result means the record itself could not
// be made; every other failure leaves its code in the returned stream.
AudioObject* AudioObjectOpenFile(const char* path);
AudioObject* AudioObjectOpenStream(const char* name, FILE* file, AudioObjectFormatCode code);
AudioObject* AudioObjectCreateFile(const AudioObjectFormat* format, const char* path, AudioObjectFormatCode code);
AudioObject* AudioObjectOpenUpdate(const char* path);
AudioObject* AudioObjectOpenUpdateStream(const char* name, FILE* file, AudioObjectFormatCode code);
AudioObject* AudioObjectOpenCapture(const AudioObjectFormat* format, int card);
void AudioObjectFree(AudioObject* stream);
int AudioObjectFinish(AudioObject* stream);

// Kinds and formats.
bool AudioObjectIsFileKind(int kind);
bool AudioObjectIsLiveKind(int kind);
bool AudioObjectIsFrameSeekable(const AudioObject* stream);
bool AudioObjectIsWritableFormat(const AudioObject* stream);
AudioObjectFormatCode AudioObjectSwapFormatCode(AudioObject* stream, AudioObjectFormatCode code);

// Accessors and setters.
AudioObjectFormatCode AudioObjectGetFormatCode(const AudioObject* stream);
AudioObjectFormat* AudioObjectGetFormat(AudioObject* stream);
float AudioObjectGetRate(const AudioObject* stream);
int AudioObjectGetBytesPerSample(const AudioObject* stream);
int AudioObjectGetChannels(const AudioObject* stream);
int64_t AudioObjectGetSamples(const AudioObject* stream);
int64_t AudioObjectGetFrames(const AudioObject* stream);
float AudioObjectGetDuration(const AudioObject* stream);
int AudioObjectGetError(const AudioObject* stream);
const char* AudioObjectGetErrorText(const AudioObject* stream);
int AudioObjectGetKind(const AudioObject* stream);
const char* AudioObjectGetFileName(const AudioObject* stream);
void* AudioObjectGetMemBuffer(const AudioObject* stream);
int AudioObjectGetBufferCount(const AudioObject* stream);
int AudioObjectSetBitrate(AudioObject* stream, int bitsPerSecond);
int AudioObjectGetBitrate(const AudioObject* stream, int* bitsPerSecond);
void AudioObjectSetProgress(AudioObject* stream, AudioObjectProgressCallback routine);
void AudioObjectSetCancel(AudioObject* stream, int flag);
int AudioObjectSetPlayRouting(int routing, AudioObject* stream);
int AudioObjectSetMonoMix(int choice, AudioObject* stream);
int AudioObjectSetStopAtEnd(AudioObject* stream, int flag);
// Sets the length in samples (all channels), for a file that another writer
// is still extending: reads stop with the end of data where the bytes on disk
// end. 4 for a null stream or a negative length.
int AudioObjectSetSamples(AudioObject* stream, int64_t samples);
// Sets the stream's stored error code back to 0.
void AudioObjectClearError(AudioObject* stream);

// Reading (count and got are samples of all channels), seeking and positions.
int AudioObjectRead(AudioObject* stream, int32_t* buffer, int64_t count, int64_t* got);
int AudioObjectReadOne(AudioObject* stream, int32_t* sample);
int AudioObjectSeekFrame(AudioObject* stream, int64_t frame);
int AudioObjectSeekSeconds(AudioObject* stream, double seconds);
int64_t AudioObjectGetPositionFrame(AudioObject* stream);
float AudioObjectGetPosition(AudioObject* stream);
int AudioObjectStop(AudioObject* stream);
// Hands what a file stream has buffered to the operating system: 0, or 6 when
// the write fails. Other kinds of stream have nothing to hand over.
int AudioObjectFlush(AudioObject* stream);
