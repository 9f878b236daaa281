// The table of the library's 52 error texts, indexed by AudioObjectError code.
// Codes that nothing produces keep their texts so that indexing by number works.
#include "sndxioPrivate.h"

// Turns the code left in a stream's error field into fixed English text, reading the field without
// clearing it. Order is the only link between code and text, so an entry inserted midway shifts
// all later ones; a list shorter than QL_ERROR_COUNT still compiles and leaves null pointers at
// its end.
const char* const AudioObjectErrorTable[QL_ERROR_COUNT] = {
    "Success",
    "Failure",
    "Out of memory",
    "Incorrect command line",
    "Error in calling program",
    "Internal program error",
    "File input or output error",
    "Malformed input data",
    "Not implemented yet",
    "Unsupported soundfile format",
    "No sound data in file",
    "Hardware error",
    "End of file",
    "Dropped samples",
    "Null pointer",
    "Parameter out of range",
    "Couldn't create file",
    "Bad header",
    "Couldn't open URL",
    "Couldn't load RealAudio DLL",
    "No more RealAudio players",
    "RealAudio SDK error",
    "Windows registry error",
    "Wrong codec version",
    "Couldn't open requested codec",
    "Error reading from the compressed file or stream",
    "No more codec players available",
    "String too short",
    "Low-level thread failure",
    "Mutex failure",
    "Timeout",
    "Key already exists",
    "No such key",
    "Couldn't expand archive",
    "Couldn't delete file",
    "Couldn't create directory",
    "Couldn't delete directory",
    "Specified format not supported by sound device",
    "Duplicate audio buffer captured",
    "String too long",
    "File already exists",
    "DLL corrupted",
    "No video available",
    "Disallowed format",
    "Operation disabled",
    "Input file too big",
    "No streams found",
    "File is protected by DRM",
    "Couldn't open FFMPEG executable",
    "File not found",
    "Couldn't find FFMPEG output file",
    "Network error",
};

// The result points to a string literal, so it stays valid after the stream is gone and must not
// be freed.
const char* AudioObjectGetErrorText(const AudioObject* stream)
{
    // A null stream counts as code 0 and yields "Success".
    int code = stream ? stream->error : 0;
    // The field is signed, so both ends need checking: -1 and QL_ERROR_COUNT itself lie outside
    // the table and also become 0.
    if (code < 0 || code >= QL_ERROR_COUNT)
        code = 0;
    return AudioObjectErrorTable[code];
}
