// Reading and writing the marker text file.
#include "prefs/markers/MarkerFile.h"

#include "platform/files/SafeFiles.h"
#include "platform/text/TextCodec.h"

#include <cstdio>

namespace markerfile {

namespace {

// Turns the marker tables into text with a fixed order of lines, and back. Format and ApplyLines
// convert without touching the disk; Save and Load add the file work around them. A line's meaning
// comes from its position alone, so both directions must walk the markers in the same order,
// starting at entry 1.
std::string OneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Skips the LF of a CR LF pair, so the pair gives one blank, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += ' ';
        } else {
            line += c;
        }
    }
    return line;
}

std::string Flag(uint16_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d\n", static_cast<int>(value));
    return buffer;
}

void ReadFlag(const std::string& line, uint16_t& flag)
{
    if (line.empty())
        return;
    flag = line[0] == '0' ? 0 : 1;
}

} // namespace

std::string Format(const MarkerTables& tables)
{
    std::string text;
    for (int i = 1; i <= kMarkers; ++i) {
        text += OneLine(tables.labels[static_cast<size_t>(i)]);
        text += '\n';
        text += Flag(tables.noArchive[static_cast<size_t>(i)]);
    }
    for (int i = 1; i <= kMarkers; ++i)
        text += Flag(tables.separateNote[static_cast<size_t>(i)]);
    return textcodec::ToCrLf(textcodec::EncodeTextFile(text));
}

void ApplyLines(const std::vector<std::string>& lines, MarkerTables& tables)
{
    size_t next = 0;
    auto read = [&](std::string& line) {
        if (next >= lines.size()) {
            // Past the end the line is emptied, which clears a label and makes ReadFlag keep its
            // flag.
            line.clear();
            return false;
        }
        line = lines[next++];
        return true;
    };
    tables.labels[0].clear();
    std::string line;
    for (int i = 1; i <= kMarkers; ++i) {
        const size_t n = static_cast<size_t>(i);
        read(tables.labels[n]);
        read(line);
        ReadFlag(line, tables.noArchive[n]);
    }
    // Set before the flags are read, so both a missing and an empty line leave 1 here, whatever
    // the tables held before.
    for (int i = 1; i <= kMarkers; ++i)
        tables.separateNote[static_cast<size_t>(i)] = 1;
    for (int i = 1; i <= kMarkers; ++i) {
        if (!read(line))
            break;
        ReadFlag(line, tables.separateNote[static_cast<size_t>(i)]);
    }
}

bool Save(const std::string& path, const MarkerTables& tables)
{
    return platform::WriteFileReplacing(path, Format(tables)).ok();
}

bool Load(const std::string& path, MarkerTables& tables)
{
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return false;
    const std::string decoded = textcodec::DecodeTextFile(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    ApplyLines(textcodec::SplitTextLines(decoded), tables);
    return true;
}

} // namespace markerfile
