// The start-up's arguments and registered message ids, the command words and
// the command line of a command word, and the current remote start record.
#include "shell/view/StartupArguments.h"

// Holds the start-up state as plain globals, matches text against a fixed set of command words,
// and joins arguments into one line whose double quotes mark where each argument ends. Scoped
// objects nest over one shared pointer, each putting back the record it found when it ends.
char ProgramDir[kProgramDirSize] = {};
CString ProgramDirString;
CString FirstArgument;
int ArgumentIsCommand = 0;
CString CommandLine;
int ClassRegistered = 0;
UINT MsgStopExit = 0;
UINT MsgStopArchiveExit = 0;
UINT MsgStartRecording = 0;
UINT MsgOpenFile = 0;

int IsCommandWord(const CString& text)
{
    static const char* const words[] = { "CreateRecording", "StartRecording", "CreateAgenda", "StopExit",
                                         "StopArchiveExit" };
    for (const char* word : words)
        if (text.str() == word)
            return 1;
    return 0;
}

std::optional<std::string> MakeCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.find('"') != std::string::npos)
            return std::nullopt;
        // The word stays unquoted: the arguments CreateAgenda, a b and c give CreateAgenda "a b"
        // "c". An empty list gives an empty line.
        if (i == 0) {
            line = argument;
            continue;
        }
        line += " \"" + argument + "\"";
    }
    return line;
}

namespace {
const RemoteStartRecord* currentRecord = nullptr;
}

const RemoteStartRecord* CurrentRemoteStartRecord() { return currentRecord; }

ScopedRemoteStartRecord::ScopedRemoteStartRecord(const RemoteStartRecord& record)
    : m_previous(currentRecord)
{
    // Only the address is kept, so the record must outlive this object.
    currentRecord = &record;
}

ScopedRemoteStartRecord::~ScopedRemoteStartRecord() { currentRecord = m_previous; }
