// What the program was started with: its folder, the first argument and, for a
// command word, the whole command line; the ids of the application's registered
// messages; and the record a later start hands over with "STARTRECORDING".
#pragma once

#include "platform/text/CString.h"
#include "platform/win/WinDefs.h"

#include <optional>
#include <string>
#include <vector>

// The path buffers of the program hold this many bytes with their terminator.
constexpr int kProgramDirSize = 260;

// The program folder (no trailing separator), as text and as a CString.
extern char ProgramDir[kProgramDirSize];
extern CString ProgramDirString;
// The first command-line argument (a file name or a command word).
extern CString FirstArgument;
// FirstArgument is a command word.
extern int ArgumentIsCommand;
// The command line after the program name, kept only for a command word.
extern CString CommandLine;
// The class registration (the running instance's lock) is held by this process.
extern int ClassRegistered;
// Ids of "STOPEXIT", "STOPARCHIVEEXIT", "STARTRECORDING" and "TAMBERLYN_OPENFILE".
extern UINT MsgStopExit;
extern UINT MsgStopArchiveExit;
extern UINT MsgStartRecording;
extern UINT MsgOpenFile;

// 1 when the text is one of the command words (case-sensitive).
int IsCommandWord(const CString& text);

// The command line of a command word: the word, then each further argument in
// double quotes, separated by blanks. An argument that holds a double quote
// cannot be written so that it reads back the same: nullopt.
std::optional<std::string> MakeCommandLine(const std::vector<std::string>& arguments);

// The start request a later start hands to the running instance, kept while the
// running instance's "STARTRECORDING" handler reads it (the two fields stay
// apart, so no character of the argument can move into the command line).
struct RemoteStartRecord {
    std::string argument;
    std::string commandLine;
};
// The record of the request being handled, or null when none is.
const RemoteStartRecord* CurrentRemoteStartRecord();
// Makes `record` the current one for the life of the object.
class ScopedRemoteStartRecord {
public:
    explicit ScopedRemoteStartRecord(const RemoteStartRecord& record);
    ~ScopedRemoteStartRecord();
    ScopedRemoteStartRecord(const ScopedRemoteStartRecord&) = delete;
    ScopedRemoteStartRecord& operator=(const ScopedRemoteStartRecord&) = delete;

private:
    const RemoteStartRecord* m_previous;
};
