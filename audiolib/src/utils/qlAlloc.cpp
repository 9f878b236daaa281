// The heap operations of the library and the engine. The caller's source file
// and line travel with each request for debugging builds; the process heap
// does the work.
#include <cstdint>
#include <cstdlib>

#include "sndxio.h"

void* AudioObjectAlloc(size_t size, const char* sourceFile, int line)
{
    (void)sourceFile;
    (void)line;
    return std::malloc(size);
}

void* AudioObjectAllocZeroed(size_t count, size_t size, const char* sourceFile, int line)
{
    (void)sourceFile;
    (void)line;
    return std::calloc(count, size);
}

void* AudioObjectRealloc(void* block, size_t size, const char* sourceFile, int line)
{
    (void)sourceFile;
    (void)line;
    return std::realloc(block, size);
}

void AudioObjectDealloc(void* block, const char* sourceFile)
{
    (void)sourceFile;
    std::free(block);
}
