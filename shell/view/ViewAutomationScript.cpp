// The command words of the command line: "CreateRecording", "StartRecording"
// and "CreateAgenda" with a recording or agenda path and a tab-separated script
// of agenda items ("A") and marker settings ("M").
#include "shell/view/AutomationScript.h"
#include "shell/view/CSndEditView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Turns a command line into words, reads the tab-separated script named by the third word, and
// carries out the command on the view. Script rows are first gathered into two flat string lists,
// two strings for an agenda item and four for a marker, and reach the agenda only after the whole
// script has been read. A script that cannot be opened or has a short row therefore ends the run
// before the command does anything.
constexpr int kKeyNames = 24;
constexpr size_t kAgendaColumns = 3;
constexpr size_t kMarkerColumns = 5;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The key names of the 24 markers: "F1".."F12", then "shift-F1".."shift-F12".
std::vector<std::string> MarkerKeyNames()
{
    std::vector<std::string> names;
    for (int k = 1; k <= kKeyNames; ++k) {
        char text[32];
        if (k <= 12)
            std::snprintf(text, sizeof text, "       F%d %s", k, "");
        else
            std::snprintf(text, sizeof text, "shift-F%d %s", k - 12, "");
        // Trimming takes off the padding and the trailing blank, so k = 1 gives "F1" and k = 13
        // gives "shift-F1", the exact spellings a marker row is compared with.
        names.push_back(Trimmed(text));
    }
    return names;
}

bool IsCommandWordOfScript(const std::string& word)
{
    return word == "CreateRecording" || word == "StartRecording" || word == "CreateAgenda";
}
} // namespace

// Appends to pieces without clearing it, and keeps empty pieces: "A\t" gives "A" and "". Even an
// empty text yields one piece, so callers may read the first piece unchecked.
void SplitCommandLine(const std::string& text, char delimiter, std::vector<std::string>& pieces)
{
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
}

void MakeScriptPathsAbsolute(std::vector<std::string>& arguments, const std::string& callerDir)
{
    if (arguments.empty() || !IsCommandWordOfScript(arguments[0]) || callerDir.empty())
        return;
    // The words as the script's parse counts them: the non-empty arguments.
    int word = 0;
    for (std::string& argument : arguments) {
        if (argument.empty())
            continue;
        // Word 2 is the script for each of the three commands. Word 1 is resolved against the
        // caller's folder only for CreateAgenda; for the recording commands it stays as given.
        const bool isPath = word == 2 || (word == 1 && arguments[0] == "CreateAgenda");
        if (isPath && std::filesystem::path(argument).is_relative())
            argument = (std::filesystem::path(callerDir) / argument).lexically_normal().string();
        ++word;
    }
}

void CSndEditView::RunAutomationScript(const CString& commandLine)
{
    // Nothing of an earlier command survives into this one.
    for (CString& argument : m_scriptArgs)
        argument.Empty();
    m_scriptAgendaLines.clear();
    m_scriptMarkerLines.clear();

    std::vector<std::string> quoted;
    SplitCommandLine(commandLine.GetString(), '"', quoted);
    std::vector<std::string> pieces;
    if (!quoted.empty())
        SplitCommandLine(quoted[0], ' ', pieces);
    // Splitting at the quotes puts quoted text at odd indexes: CreateAgenda "a b" "c" gives the
    // word at 0, a b at 1, the blank between at 2 and c at 3. Only the part before the first quote
    // is split at blanks, so quoted paths keep theirs.
    if (quoted.size() > 1)
        pieces.push_back(quoted[1]);
    if (quoted.size() > 3)
        pieces.push_back(quoted[3]);
    std::vector<std::string> words;
    // Empty pieces drop out here, so an empty quoted argument does not hold its place and the next
    // one moves up.
    for (const std::string& piece : pieces)
        if (!piece.empty())
            words.push_back(piece);
    for (size_t i = 0; i < words.size() && i < 3; ++i)
        m_scriptArgs[i] = words[i];
    // A command word needs the path it works on.
    if (words.size() < 2)
        return;

    if (words.size() >= 3) {
        const std::string& path = words[2];
        std::error_code error;
        std::ifstream file;
        // Only a plain file is read: a pipe or a device could hold the program
        // in a read that never ends.
        if (std::filesystem::is_regular_file(path, error))
            file.open(path, std::ios::binary);
        if (!file.is_open()) {
            ErrorBox("Could not read the script file:\n" + path);
            return;
        }
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> columns;
            SplitCommandLine(line, '\t', columns);
            const bool agenda = columns[0] == "A";
            const bool marker = columns[0] == "M";
            if (!agenda && !marker)
                continue;
            // The counts include the letter in column 0. Further columns are ignored, while a
            // short row discards the rows already gathered, so no half-read script is applied.
            if (columns.size() < (agenda ? kAgendaColumns : kMarkerColumns)) {
                ErrorBox("The script file:\n" + path + "\nhas too few columns in line " + std::to_string(number) + ".");
                m_scriptAgendaLines.clear();
                m_scriptMarkerLines.clear();
                return;
            }
            auto& target = agenda ? m_scriptAgendaLines : m_scriptMarkerLines;
            target.insert(target.end(), columns.begin() + 1, columns.begin() + (agenda ? kAgendaColumns : kMarkerColumns));
        }
    }

    const std::string command = m_scriptArgs[0].GetString();
    if (command == "CreateRecording" || command == "StartRecording") {
        OnNewButton();
        if (words.size() >= 3) {
            // The panel check comes first: when it fails, the rows are not added at all. An empty
            // list returns 0, which leaves the panel closed.
            if (CanOpenAgenda() && AddScriptAgendaItems(m_scriptAgendaLines))
                OpenAgendaPanel();
            if (CanOpenMarkers() && AddScriptMarkers(m_scriptMarkerLines)) {
                RefreshMarkersPanel();
                OpenMarkersPanel();
            }
        }
        if (command == "StartRecording")
            OnRecordButton();
    } else if (command == "CreateAgenda") {
        // The agenda is emptied first, so the written file holds no entries from before. The rows
        // go in without the panel checks, and the program is told to exit once the file is
        // written.
        m_agenda.ClearEntries();
        AddScriptAgendaItems(m_scriptAgendaLines);
        AddScriptMarkers(m_scriptMarkerLines);
        WriteAgendaFile(m_scriptArgs[1].GetString(), m_agenda);
        OnAppExit();
    }
    m_scriptAgendaLines.clear();
    m_scriptMarkerLines.clear();
}

int CSndEditView::AddScriptAgendaItems(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return 0;
    // The items keep the file's order, 2 ms apart from 0 ms.
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        m_agenda.AppendNote(static_cast<uint32_t>(i), lines[i], lines[i + 1]);
    return 1;
}

int CSndEditView::AddScriptMarkers(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return 0;
    const std::vector<std::string> names = MarkerKeyNames();
    size_t j = 0;
    for (size_t i = 0; i + 3 < lines.size(); i += 4) {
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == lines[i + 1])
                j = k;
        auto setAt = [&](auto& table, auto value) {
            // Slot 0 is not written here, as key j belongs to slot j + 1: "F1" (j = 0) needs a
            // size of 2 and "shift-F12" (j = 23) a size of 25. Tables grow when needed but never
            // shrink, and a later row for the same key replaces the earlier values.
            if (table.size() <= j + 1)
                table.resize(j + 2);
            table[j + 1] = value;
        };
        setAt(m_agenda.m_markerLabels, lines[i]);
        setAt(m_agenda.m_markerNoArchive, static_cast<uint16_t>(std::atoi(lines[i + 2].c_str())));
        setAt(m_agenda.m_markerSeparateNote, static_cast<uint16_t>(std::atoi(lines[i + 3].c_str())));
    }
    return 1;
}
