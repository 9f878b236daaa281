// The stream handle: set-up, constructors and destructor, accessors and
// setters, reading, seeking and positions.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture_win32.h"
#include "formatHandlers.h"
#include "mp3-thomson.h"
#include "platform/files/SafeFiles.h"
#include "sndxio/fileend.h"

namespace {

// Minimum total buffering of a capture device, in seconds.
constexpr float kCaptureMinSeconds = 0.49f;

// Memory streams have no file offset, so seeking and position code uses this test to work from
// stream->position instead.
bool IsMemKind(int kind)
{
    return kind == QL_KIND_MEM_WRITE || kind == QL_KIND_MEM_READ;
}

// Marks a file as open here: a shared lock that programs moving or removing
// recordings test with an exclusive one. Taken without waiting; a file that
// cannot be locked (another holds it exclusively, the file system has no
// locks) still opens.
void HoldSharedLock(FILE* file)
{
    // The lock belongs to the open file and goes when it is closed, so nothing here unlocks it.
    // The result is ignored on purpose, and the standard streams are left alone because they are
    // not this code's to close either.
    if (file && file != stdin && file != stdout)
        ::flock(fileno(file), LOCK_SH | LOCK_NB);
}

// A read or update stream over an open file; the format is detected.
AudioObject* OpenOverFile(int kind, const char* name, FILE* file, AudioObjectFormatCode code)
{
    // Takes over the file: it is closed here if no record can be made, and by AudioObjectFree
    // otherwise. Null comes back only when the record cannot be allocated; other failures return a
    // stream whose error is set and whose opened flag is still false, so callers must check the
    // error.
    HoldSharedLock(file);
    AudioObject* stream = AudioObjectNewRecord();
    if (!stream) {
        if (file && file != stdin && file != stdout)
            std::fclose(file);
        return nullptr;
    }
    stream->kind = kind;
    // Stored before the steps that can fail, so that AudioObjectFree closes the file whichever of
    // them does.
    stream->file = file;
    if (name && !(stream->fileName = AudioObjectCopyText(name)))
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    // Tested after the name is copied, so a stream for a file that could not be opened still knows
    // its name.
    if (!file)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR), stream;
    stream->format = AudioObjectFormatNew();
    if (!stream->format)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    // Placeholders for a format not known yet, so that nothing looks like a real rate, size or
    // channel count before detection.
    stream->format->rate = 0.0f;
    stream->format->bytesPerSample = -1;
    stream->format->style = QL_STYLE_UNSPECIFIED;
    stream->format->channels = -1;
    stream->actualCode = code;
    // The result can be dropped here because AudioObjectSetup also records it in the stream's
    // error and opened fields.
    AudioObjectSetup(stream);
    return stream;
}

// True when an existing file at path is marked read-only: such a file is
// never replaced.
bool IsReadOnlyFile(const char* path)
{
    struct stat st;
    // A path that does not exist, or that stat cannot examine, counts as not read-only, so
    // creation goes on. The test is needed because rename asks for write permission on the
    // directory, not on the file it replaces.
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

} // namespace

char* AudioObjectCopyText(const char* text)
{
    if (!text)
        return nullptr;
    // The extra byte is for the terminating zero. The caller owns the copy and releases it with
    // free; null means either null text or no memory, so callers that need to tell them apart test
    // the text first.
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

AudioObject* AudioObjectNewRecord()
{
    // Zeroed memory leaves every pointer null and opened false, which lets AudioObjectFree take a
    // record at any stage of its construction.
    auto* stream = static_cast<AudioObject*>(std::calloc(1, sizeof(AudioObject)));
    if (stream)
        stream->actualCode = QL_FORMAT_DETECT;
    return stream;
}

// Brings a record to its working state: shared fields are reset, then the kind decides how a
// handler is found and where the samples begin. The kind must be set beforehand, and for file
// kinds the file and format too. The outcome is returned and also kept in error and opened.
int AudioObjectSetup(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    stream->position = 0;
    stream->dataOffset = 0;
    // The buffer and codec pointers are overwritten, not freed, so the record must not own any of
    // them when it gets here.
    stream->memBuffer = nullptr;
    stream->memCapacity = 0;
    stream->bufferOwned = false;
    stream->progress = nullptr;
    stream->cancel = 0;
    stream->mp3Decoder = nullptr;
    stream->mp3Encoder = nullptr;
    stream->playRouting = QL_ROUTE_BOTH;
    stream->keepReading = false;
    stream->bufferCount = 0;
    stream->error = QL_SUCCESS;

    int code = QL_SUCCESS;
    switch (stream->kind) {
    case QL_KIND_FILE_WRITE:
        code = AudioObjectSelectHandler(stream);
        if (code != QL_SUCCESS)
            break;
        // For AU, samples wider than one byte are made signed before openWrite sees the format.
        if (stream->actualCode == QL_FORMAT_AU && stream->format->bytesPerSample > 1)
            stream->format->style = QL_STYLE_SIGNED;
        code = stream->handler->openWrite(stream);
        // The file now stands just past the header, and this offset becomes byte zero for later
        // seeks and positions. With the 1024-byte IRCAM header it is 1024.
        if (code == QL_SUCCESS)
            stream->dataOffset = static_cast<uint64_t>(ftello(stream->file));
        break;
    case QL_KIND_FILE_UPDATE:
    case QL_KIND_FILE_READ: {
        const bool update = stream->kind == QL_KIND_FILE_UPDATE;
        // An update stream is a write stream from here on: AudioObjectFinish will have its handler
        // complete the header, and AudioObjectRead will refuse it.
        if (update)
            stream->kind = QL_KIND_FILE_WRITE;
        // An earlier choice of handler is cleared so that detection starts from the file's
        // contents. The name is freed before its pointer is reset, as the record owns it.
        stream->requestedCode = 0;
        std::free(stream->handlerName);
        stream->handlerName = nullptr;
        stream->handler = nullptr;
        code = AudioObjectDetectFormat(stream);
        if (code != QL_SUCCESS)
            break;
        const off_t at = ftello(stream->file);
        // The samples start wherever detection left the file. If the position cannot be told, as
        // on a pipe, zero is used in place of the -1 from ftello, which would turn into a huge
        // unsigned offset.
        stream->dataOffset = static_cast<uint64_t>(at < 0 ? 0 : at);
        if (stream->actualCode == QL_FORMAT_AU && stream->format->bytesPerSample > 1)
            stream->format->style = QL_STYLE_SIGNED;
        // The file switches from reading to writing here; stdio asks for a seek between.
        if (update && fseeko(stream->file, 0, SEEK_CUR) != 0)
            code = QL_FILE_IO_ERROR;
        break;
    }
    case QL_KIND_RAW_READ:
        stream->requestedCode = QL_FORMAT_RAW;
        code = AudioObjectSelectHandler(stream);
        // Raw data has no header, so samples are counted from the first byte.
        stream->dataOffset = 0;
        break;
    // Memory streams come here, and so do capture streams, whose device is opened afterwards by
    // AudioObjectOpenCapture. The file pointer is dropped without closing it, so none should be
    // set for these kinds.
    default:
        stream->requestedCode = QL_FORMAT_MEM;
        stream->actualCode = QL_FORMAT_MEM;
        stream->file = nullptr;
        std::free(stream->fileName);
        stream->fileName = nullptr;
        code = AudioObjectSetHandlerName(stream, "mem");
        if (code == QL_SUCCESS)
            code = AudioObjectFindHandler(stream);
        break;
    }
    AudioObjectSetError(stream, code);
    // AudioObjectFree finishes a stream only when this is set, so a handler is not asked to
    // complete a file whose set-up failed.
    stream->opened = code == QL_SUCCESS;
    return code;
}

// ---- Constructors and destructor ----

AudioObject* AudioObjectOpenFile(const char* path)
{
    // A null path or a failed fopen is passed on as a null file, so the caller gets a stream
    // holding QL_FILE_IO_ERROR rather than a null pointer.
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    return AudioObjectOpenStream(path, file, QL_FORMAT_DETECT);
}

// The file belongs to the stream from this call on, even when opening fails; only stdin and stdout
// are left open when the stream is freed.
AudioObject* AudioObjectOpenStream(const char* name, FILE* file, AudioObjectFormatCode code)
{
    return OpenOverFile(QL_KIND_FILE_READ, name, file, code);
}

AudioObject* AudioObjectOpenUpdate(const char* path)
{
    // The mode "rb+" needs an existing file and does not truncate it. Unlike AudioObjectOpenFile,
    // a file that cannot be opened gives null here, not a stream with an error.
    FILE* file = path ? std::fopen(path, "rb+") : nullptr;
    if (!file)
        return nullptr;
    // An update has to move about in the file, so one that cannot seek is turned away. It is
    // closed here because no stream owns it yet.
    if (fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return AudioObjectOpenUpdateStream(path, file, QL_FORMAT_DETECT);
}

AudioObject* AudioObjectOpenUpdateStream(const char* name, FILE* file, AudioObjectFormatCode code)
{
    return OpenOverFile(QL_KIND_FILE_UPDATE, name, file, code);
}

// Null is returned for a null format or when no record can be allocated. Later failures return a
// stream carrying the error, which the caller must check and still free.
AudioObject* AudioObjectCreateFile(
    const AudioObjectFormat* format, const char* path, AudioObjectFormatCode code)
{
    if (!format)
        return nullptr;
    AudioObject* stream = AudioObjectNewRecord();
    if (!stream)
        return nullptr;
    stream->kind = QL_KIND_FILE_WRITE;
    if (!path)
        return AudioObjectSetError(stream, QL_NULL_POINTER), stream;
    if (!(stream->fileName = AudioObjectCopyText(path)))
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    if (IsReadOnlyFile(path))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR), stream;
    stream->requestedCode = code;
    // A private copy, because set-up and the handlers may change the format: the IRCAM handler
    // forces two-byte signed samples.
    stream->format = AudioObjectFormatCopy(format);
    if (!stream->format)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    // The new file is made beside the old one and replaces it only once its
    // header is written: a format no handler takes, or a full disk, leaves an
    // existing recording as it was.
    std::string temp;
    int error = 0;
    // Being beside the target matters for the rename below, which cannot move a file from one file
    // system to another.
    const int fd = platform::CreateFileBeside(path, &temp, &error);
    if (fd < 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR), stream;
    stream->file = fdopen(fd, "wb");
    // Until fdopen succeeds nothing else owns the descriptor, so it is closed by hand; afterwards
    // fclose closes it with the stream.
    if (!stream->file) {
        close(fd);
        unlink(temp.c_str());
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR), stream;
    }
    // The lock is tied to the open file and not to its name, so it still holds after the rename.
    HoldSharedLock(stream->file);
    int result = AudioObjectSetup(stream);
    // The rename waits for a successful set-up. Writing goes on through the same FILE afterwards,
    // since renaming does not disturb an open file.
    if (result == QL_SUCCESS && std::rename(temp.c_str(), path) != 0)
        result = QL_FILE_IO_ERROR;
    // A failed rename comes after AudioObjectSetup has already set opened and cleared the error,
    // so both are put right here. Clearing the file pointer keeps AudioObjectFree from closing it
    // twice, and clearing opened keeps it from finishing a header with no file.
    if (result != QL_SUCCESS) {
        std::fclose(stream->file);
        stream->file = nullptr;
        unlink(temp.c_str());
        AudioObjectSetError(stream, result);
        stream->opened = false;
    }
    return stream;
}

AudioObject* AudioObjectOpenCapture(const AudioObjectFormat* format, int card)
{
    AudioObject* stream = AudioObjectNewRecord();
    if (!stream)
        return nullptr;
    stream->kind = QL_KIND_CAPTURE;
    if (!format)
        return AudioObjectSetError(stream, QL_NULL_POINTER), stream;
    stream->format = AudioObjectFormatCopy(format);
    if (!stream->format)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    // This prepares the record only. It leaves opened true before any device exists, so the result
    // of AudioObjectCaptureOpen overwrites both the error and opened below.
    if (AudioObjectSetup(stream) != QL_SUCCESS)
        return stream;
    const int code = AudioObjectCaptureOpen(&stream->device, stream->format, kCaptureMinSeconds, card);
    AudioObjectSetError(stream, code);
    stream->opened = code == QL_SUCCESS;
    return stream;
}

// AudioObjectFree discards this result, so a caller that needs to know whether the header was
// completed must call here first. The opened flag stays set, which means the handler's close runs
// again when the stream is freed.
int AudioObjectFinish(AudioObject* stream)
{
    // A header that could not be finished is reported: the file's sizes are wrong.
    if (stream && stream->kind == QL_KIND_FILE_WRITE && stream->handler)
        return stream->handler->close(stream);
    return QL_SUCCESS;
}

void AudioObjectFree(AudioObject* stream)
{
    if (!stream)
        return;
    // Finishing comes first because the handler may need the format, the file and the buffers
    // released below.
    if (stream->opened)
        AudioObjectFinish(stream);
    AudioObjectFormatFree(stream->format);
    std::free(stream->fileName);
    std::free(stream->handlerName);
    // A buffer that is not marked as owned belongs to someone else and is left to them.
    if (stream->bufferOwned)
        std::free(stream->memBuffer);
    AudioObjectMp3FreeCodecs(stream);
    if (stream->file && stream->file != stdin && stream->file != stdout)
        std::fclose(stream->file);
    // The device is stopped before it is closed. The pending block is a stream of its own, so it
    // is freed by this same function, which accepts null when there is none.
    if (stream->kind == QL_KIND_CAPTURE) {
        if (stream->started)
            AudioObjectCaptureStop(stream->device);
        AudioObjectFree(stream->pendingBlock);
        AudioObjectCaptureClose(stream->device);
    }
    std::free(stream);
}

// ---- Kinds and formats ----

bool AudioObjectIsFileKind(int kind)
{
    // A range test that depends on the numeric order of the kind constants. It takes in the memory
    // kinds as well, so passing it does not mean that stream->file is set.
    return kind >= QL_KIND_MEM_WRITE && kind <= QL_KIND_RAW_READ;
}

bool AudioObjectIsLiveKind(int kind)
{
    return kind >= QL_KIND_PLAY && kind <= 9;
}

bool AudioObjectIsFrameSeekable(const AudioObject* stream)
{
    // MP3 frames do not lie at fixed byte distances, which is why AudioObjectSeekFrame finds them
    // by time.
    return stream && stream->actualCode != QL_FORMAT_MP3 && stream->actualCode != 1024;
}

bool AudioObjectIsWritableFormat(const AudioObject* stream)
{
    return stream && stream->actualCode != QL_FORMAT_RA && stream->actualCode != 1024;
}

// ---- Accessors and setters ----

AudioObjectFormatCode AudioObjectGetFormatCode(const AudioObject* stream)
{
    return stream ? stream->actualCode : QL_FORMAT_DETECT;
}

AudioObjectFormat* AudioObjectGetFormat(AudioObject* stream)
{
    return stream ? stream->format : nullptr;
}

float AudioObjectGetRate(const AudioObject* stream)
{
    return stream ? AudioObjectFormatGetRate(stream->format) : 0.0f;
}

int AudioObjectGetBytesPerSample(const AudioObject* stream)
{
    return stream ? AudioObjectFormatGetBytesPerSample(stream->format) : -1;
}

int AudioObjectGetChannels(const AudioObject* stream)
{
    return stream ? AudioObjectFormatGetChannels(stream->format) : -1;
}

int64_t AudioObjectGetSamples(const AudioObject* stream)
{
    return stream ? stream->totalSamples : 0;
}

int AudioObjectSetSamples(AudioObject* stream, int64_t samples)
{
    if (!stream || samples < 0)
        return QL_CALLER_ERROR;
    // Only the count in the record changes; the file is not touched. Frame count, duration and the
    // furthest frame AudioObjectSeekFrame accepts all follow from it.
    stream->totalSamples = samples;
    return QL_SUCCESS;
}

void AudioObjectClearError(AudioObject* stream)
{
    if (stream)
        stream->error = QL_SUCCESS;
}

int64_t AudioObjectGetFrames(const AudioObject* stream)
{
    // A null stream yields -1 channels, so the test below also protects the dereference. Leftover
    // samples that do not fill a frame are not counted: 5 samples in stereo make 2 frames.
    const int channels = AudioObjectGetChannels(stream);
    return channels > 0 ? stream->totalSamples / channels : 0;
}

float AudioObjectGetDuration(const AudioObject* stream)
{
    const int channels = AudioObjectGetChannels(stream);
    const float rate = AudioObjectGetRate(stream);
    // The negated comparison turns away a NaN rate along with zero and negative ones, and a null
    // stream is caught by its channel count of -1.
    if (channels <= 0 || !(rate > 0.0f))
        return 0.0f;
    // Divided in double because a float holds whole numbers exactly only up to 16,777,216, which
    // long recordings exceed. 88200 stereo samples at 44100 Hz give 88200 / 2 / 44100 = 1 second.
    return static_cast<float>(static_cast<double>(stream->totalSamples) / channels / rate);
}

int AudioObjectGetError(const AudioObject* stream)
{
    return stream ? stream->error : QL_NULL_POINTER;
}

int AudioObjectGetKind(const AudioObject* stream)
{
    return stream ? stream->kind : -1;
}

const char* AudioObjectGetFileName(const AudioObject* stream)
{
    return stream ? stream->fileName : nullptr;
}

int AudioObjectGetBufferCount(const AudioObject* stream)
{
    return stream ? stream->bufferCount : 4;
}

int AudioObjectSetBitrate(AudioObject* stream, int bitsPerSecond)
{
    if (!stream)
        return QL_FAILURE;
    stream->bitRate = bitsPerSecond;
    return QL_SUCCESS;
}

int AudioObjectGetBitrate(const AudioObject* stream, int* bitsPerSecond)
{
    if (!stream)
        return QL_FAILURE;
    if (!bitsPerSecond)
        return QL_NULL_POINTER;
    *bitsPerSecond = stream->bitRate;
    return QL_SUCCESS;
}

void AudioObjectSetProgress(AudioObject* stream, AudioObjectProgressCallback routine)
{
    if (stream)
        stream->progress = routine;
}

void AudioObjectSetCancel(AudioObject* stream, int flag)
{
    // Set from another thread than the copy that polls it.
    if (stream)
        std::atomic_ref<int32_t>(stream->cancel).store(flag, std::memory_order_relaxed);
}

int AudioObjectSetPlayRouting(int routing, AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    // A value outside 0 to 2 is stored as 0 and still reported as success: 3 becomes 0.
    stream->playRouting = routing >= 0 && routing <= 2 ? routing : 0;
    return QL_SUCCESS;
}

int AudioObjectSetMonoMix(int choice, AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    stream->monoMix = choice >= 0 && choice <= 2 ? choice : 0;
    return QL_SUCCESS;
}

int AudioObjectSetStopAtEnd(AudioObject* stream, int flag)
{
    if (!stream)
        return QL_NULL_POINTER;
    // The flag is stored inverted: zero turns on keepReading, which makes AudioObjectRead hold
    // back end of file while samples are still arriving.
    stream->keepReading = !flag;
    return QL_SUCCESS;
}

// ---- Reading ----

namespace {

// Serves reads from one collected block at a time and fetches another only when none is pending. A
// read does not continue into the next block, so it may return fewer samples than asked: a block
// of 1000 read 400 at a time gives 400, 400 and 200.
int ReadCapture(AudioObject* stream, int32_t* buffer, int64_t count, int64_t* got)
{
    if (!stream->pendingBlock) {
        AudioObject* block = nullptr;
        int overflow = 0;
        const int code = AudioObjectCaptureCollect(stream->device, &block, &overflow);
        if (code != QL_SUCCESS) {
            AudioObjectFree(block);
            return AudioObjectSetError(stream, code);
        }
        if (!block)
            return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
        // Copied before the overflow test, so the caller can still see the buffer count when
        // samples were lost.
        stream->bufferCount = block->bufferCount;
        // The block is discarded along with the report of lost samples; the next call collects a
        // new one.
        if (overflow) {
            AudioObjectFree(block);
            return AudioObjectSetError(stream, QL_DROPPED_SAMPLES);
        }
        stream->pendingBlock = block;
    }
    int64_t n = 0;
    // The block is read through AudioObjectRead like any other stream. Reaching its end is not the
    // end of the capture, so QL_END_OF_FILE is not passed on.
    const int code = AudioObjectRead(stream->pendingBlock, buffer, count, &n);
    if (code != QL_SUCCESS && code != QL_END_OF_FILE) {
        AudioObjectFree(stream->pendingBlock);
        stream->pendingBlock = nullptr;
        return AudioObjectSetError(stream, code);
    }
    // A short read means the block is used up. Freeing it and clearing the pointer makes the next
    // call collect another.
    if (n < count) {
        AudioObjectFree(stream->pendingBlock);
        stream->pendingBlock = nullptr;
    }
    *got = n;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

} // namespace

int AudioObjectRead(AudioObject* stream, int32_t* buffer, int64_t count, int64_t* got)
{
    if (!stream || !buffer || !got)
        return AudioObjectSetError(stream, QL_NULL_POINTER);
    *got = 0;
    // A good read never hands back the code of an earlier failure.
    stream->error = QL_SUCCESS;
    // A zero count succeeds before the kind is looked at, so it does so even on a stream that
    // cannot be read.
    if (count == 0)
        return QL_SUCCESS;
    if (count < 0)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    switch (stream->kind) {
    case QL_KIND_MEM_READ:
    case QL_KIND_FILE_READ:
    case QL_KIND_RAW_READ: {
        if (!stream->handler)
            return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
        // The handler returns how many samples it delivered and reports trouble through
        // stream->error, which is why that field had to be cleared above. The count is in single
        // samples, not frames.
        const int64_t n = stream->handler->readSamples(stream, buffer, count);
        *got = n;
        if (!stream->keepReading)
            return stream->error;
        // Following a file that another writer is extending: the caller asks
        // again later unless nothing at all could be read. A failing file is
        // not something that more writing will mend, so it is reported.
        if (stream->error == QL_FILE_IO_ERROR)
            return QL_FILE_IO_ERROR;
        // If 1000 samples are wanted and 300 are there, the caller gets success with 300; only a
        // later read that finds none returns end of file.
        return stream->error == QL_END_OF_FILE && n == 0 ? QL_END_OF_FILE : QL_SUCCESS;
    }
    case QL_KIND_CAPTURE:
        return ReadCapture(stream, buffer, count, got);
    }
    return AudioObjectSetError(stream, QL_CALLER_ERROR);
}

int AudioObjectReadOne(AudioObject* stream, int32_t* sample)
{
    int64_t got = 0;
    const int code = AudioObjectRead(stream, sample, 1, &got);
    // A followed or captured stream can succeed without delivering anything. One sample was
    // wanted, so that is reported as the end and the caller does not use an unset value.
    if (code == QL_SUCCESS && got == 0)
        return QL_END_OF_FILE;
    return code;
}

// ---- Seeking and positions ----

int AudioObjectSeekByte(AudioObject* stream, int64_t offset)
{
    if (!stream)
        return QL_NULL_POINTER;
    // Memory streams keep their place in samples, so the byte offset is divided and rounded down:
    // byte 7 of two-byte samples is position 3.
    if (IsMemKind(stream->kind)) {
        const int bps = AudioObjectGetBytesPerSample(stream);
        if (bps <= 0 || offset < 0)
            return AudioObjectSetError(stream, QL_FAILURE);
        stream->position = offset / bps;
        return QL_SUCCESS;
    }
    if (AudioObjectIsFileKind(stream->kind) && stream->file && offset >= 0) {
        // A nonzero value is treated as a failed seek: it goes into errno and the file is not
        // moved.
        if (const int error = platform::SimulatedSeekError()) {
            errno = error;
            return AudioObjectSetError(stream, QL_FAILURE);
        }
        // Offsets count from the first sample, not from the start of the file. The sum is made
        // unsigned, where two values up to INT64_MAX cannot wrap, and is checked before it is
        // narrowed to off_t. For a file, stream->position is not updated here;
        // AudioObjectSeekFrame does that itself.
        const uint64_t at = stream->dataOffset + static_cast<uint64_t>(offset);
        if (at <= static_cast<uint64_t>(INT64_MAX)
            && fseeko(stream->file, static_cast<off_t>(at), SEEK_SET) == 0)
            return QL_SUCCESS;
    }
    return AudioObjectSetError(stream, QL_FAILURE);
}

int AudioObjectSeekFileEnd(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!AudioObjectIsFileKind(stream->kind) || !stream->file)
        return AudioObjectSetError(stream, QL_FAILURE);
    if (const int error = platform::SimulatedSeekError()) {
        errno = error;
        return AudioObjectSetError(stream, QL_FAILURE);
    }
    // Only the file moves, and stream->position keeps its value. A write stream gets its position
    // worked out again from the file in AudioObjectGetPositionFrame.
    return fseeko(stream->file, 0, SEEK_END) == 0 ? QL_SUCCESS : AudioObjectSetError(stream, QL_FAILURE);
}

int AudioObjectSeekFrame(AudioObject* stream, int64_t frame)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!AudioObjectIsFileKind(stream->kind))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const int64_t channels = AudioObjectGetChannels(stream);
    const float rate = AudioObjectGetRate(stream);
    // MP3 is sought by time: frame 88200 at 44100 Hz becomes 2.0 seconds. Frame 0 needs no such
    // search and takes the ordinary path back to the first data byte.
    if (stream->actualCode == QL_FORMAT_MP3 && frame != 0) {
        if (!(rate > 0.0f))
            return AudioObjectSetError(stream, QL_FAILURE);
        return AudioObjectMp3Seek(stream, static_cast<double>(frame) / rate, 0);
    }
    const int64_t bps = AudioObjectGetBytesPerSample(stream);
    if (channels <= 0 || bps <= 0)
        return AudioObjectSetError(stream, QL_FAILURE);
    // Compared unsigned, so a negative frame is refused too.
    if (static_cast<uint64_t>(frame) > static_cast<uint64_t>(stream->totalSamples / channels))
        return AudioObjectSetError(stream, QL_FAILURE);
    // The frame may equal the total, which places the stream at its end. Frame 1000 of 16-bit
    // stereo is byte 1000 * 2 * 2 = 4000 and sample 2000.
    if (AudioObjectSeekByte(stream, frame * channels * bps) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_FAILURE);
    // File readers report their place from this field and not from the file offset, so it has to
    // move together with the file.
    stream->position = frame * channels;
    // Only frame 0 gets here for MP3. The file has gone back to the start, so the decoder must
    // drop what it held from the old place.
    if (stream->actualCode == QL_FORMAT_MP3) {
        const int code = AudioObjectMp3Reset(stream);
        if (code != QL_SUCCESS)
            return AudioObjectSetError(stream, code);
    }
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectSeekSeconds(AudioObject* stream, double seconds)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!AudioObjectIsFileKind(stream->kind))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    // Part frames are cut off towards zero: 0.0001 seconds at 44100 Hz is 4.41, which becomes
    // frame 4.
    const double frame = std::trunc(static_cast<double>(AudioObjectGetRate(stream)) * seconds);
    // Converting a double that does not fit in int64_t is undefined, so NaN, infinities and huge
    // values stop here. The limit of 9.0e18 lies a little below the largest int64_t, about
    // 9.22e18.
    if (!std::isfinite(frame) || frame < -9.0e18 || frame > 9.0e18)
        return AudioObjectSetError(stream, QL_FAILURE);
    return AudioObjectSeekFrame(stream, static_cast<int64_t>(frame));
}

// Zero is both a real position and the answer on failure, so a caller that must tell them apart
// has to look at the stream's error.
int64_t AudioObjectGetPositionFrame(AudioObject* stream)
{
    if (!stream)
        return 0;
    if (!AudioObjectIsFileKind(stream->kind)) {
        AudioObjectSetError(stream, QL_CALLER_ERROR);
        return 0;
    }
    const int64_t channels = AudioObjectGetChannels(stream);
    const int64_t bps = AudioObjectGetBytesPerSample(stream);
    if (channels <= 0) {
        AudioObjectSetError(stream, QL_FAILURE);
        return 0;
    }
    // A stream being read stands where its reader stands: the file offset of a
    // decoded stream (MP3, ADPCM) does not count its samples, and for plain
    // samples the two always agree. A stream being written stands where its
    // file stands (finishing the header moves it).
    if (stream->actualCode == QL_FORMAT_MP3 || stream->kind == QL_KIND_FILE_READ
        || stream->kind == QL_KIND_RAW_READ)
        return stream->position / channels;
    // Memory and write streams are left at this point. The -1 stays when there is no file to ask,
    // and the check below turns it into a failure.
    int64_t bytePosition = -1;
    if (IsMemKind(stream->kind) && bps > 0)
        bytePosition = bps * stream->position;
    else if (!IsMemKind(stream->kind) && stream->file)
        bytePosition = ftello(stream->file);
    // An offset smaller than dataOffset lies inside the header and has no sample position. The
    // sample size is tested only here because the early return above does not need it.
    if (bps <= 0 || bytePosition < 0 || static_cast<uint64_t>(bytePosition) < stream->dataOffset) {
        AudioObjectSetError(stream, QL_FAILURE);
        return 0;
    }
    // With 16-bit stereo after a 1024-byte header, file offset 1424 is (1424 - 1024) / 2 = 200
    // samples, or frame 100. The field is refreshed so that it agrees with the file.
    stream->position = (bytePosition - static_cast<int64_t>(stream->dataOffset)) / bps;
    return stream->position / channels;
}

float AudioObjectGetPosition(AudioObject* stream)
{
    const int64_t frame = AudioObjectGetPositionFrame(stream);
    const float rate = AudioObjectGetRate(stream);
    // Without a usable rate, NaN included, there are no seconds to give. A failure in the frame
    // lookup has by then been recorded in the stream.
    if (!(rate > 0.0f))
        return 0.0f;
    return static_cast<float>(static_cast<double>(frame) / rate);
}

int AudioObjectFlush(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    // With no file there is nothing buffered to write out, so this counts as success.
    if (!AudioObjectIsFileKind(stream->kind) || !stream->file)
        return QL_SUCCESS;
    // This hands stdio's buffer to the operating system; it does not force the data onto the disk.
    return std::fflush(stream->file) == 0 ? QL_SUCCESS : AudioObjectSetError(stream, QL_FILE_IO_ERROR);
}

int AudioObjectStop(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!stream->started)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    // For other kinds this does nothing and leaves started as it was.
    if (stream->kind != QL_KIND_CAPTURE)
        return QL_SUCCESS;
    // Cleared before the device is stopped, so that AudioObjectFree does not stop it a second
    // time, even if stopping fails here.
    stream->started = false;
    // Samples collected but not yet read are thrown away. The pointer is cleared so that a later
    // read or AudioObjectFree does not touch the freed block.
    AudioObjectFree(stream->pendingBlock);
    stream->pendingBlock = nullptr;
    return AudioObjectSetError(stream, AudioObjectCaptureStop(stream->device));
}
