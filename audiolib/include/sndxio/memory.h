// Memory streams over sample buffers, the growable pointer list that carries
// the mixer's inputs, and the library's allocation wrappers.
// Included through sndxio.h.
#pragma once

#include <cstddef>

#include "sndxio/stream.h"

AudioObject* AudioObjectNewMemRead(const AudioObjectFormat* format, void* buffer, int64_t frames);
AudioObject* AudioObjectNewMemWrite(const AudioObjectFormat* format, void* buffer, int64_t frames);
int AudioObjectSetMemBuffer(AudioObject* stream, void* buffer, int64_t frames);
int AudioObjectMemReopen(AudioObject* stream, AudioObject** out);

// A list of pointers it does not own.
struct AudioObjectList {
    int32_t capacity;
    int32_t count;
    void** items;
};
AudioObjectList* AudioObjectListNewSized(int32_t capacity);
AudioObjectList* AudioObjectListNew();
int AudioObjectListPush(AudioObjectList* list, void* item);
int32_t AudioObjectListCount(const AudioObjectList* list);
void* AudioObjectListItem(const AudioObjectList* list, int32_t index);
void AudioObjectListFree(AudioObjectList* list);

void* AudioObjectAlloc(size_t size, const char* sourceFile, int line);
void* AudioObjectAllocZeroed(size_t count, size_t size, const char* sourceFile, int line);
void* AudioObjectRealloc(void* block, size_t size, const char* sourceFile, int line);
void AudioObjectDealloc(void* block, const char* sourceFile);
