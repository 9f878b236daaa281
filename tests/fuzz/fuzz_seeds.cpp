// Writes the seed inputs of the fuzz targets with the program's own writers:
// short recordings in every format and sample coding the library writes
// (audio/), notes records of every version (notes/) and conference files with
// an embedded notes block (block/), also over the recordings named after the
// folder. Usage: fuzz_seeds <folder> [recording...]
#include "NotesHost.h"
#include "base/editions/Editions.h"
#include "base/helpers/ViewMessageBoxes.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/files/NotesFiles.h"
#include "platform/win/ModalService.h"
#include "sndxio.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A recording of `frames` frames of a falling saw; false when the library
// refuses the format.
bool WriteRecording(const fs::path& path, AudioObjectFormatCode code, float rate, int bytes, int style,
    int channels, int frames)
{
    AudioObjectFormat format {};
    AudioObjectFormatSet(&format, rate, bytes, style, channels);
    AudioObject* out = AudioObjectCreateFile(&format, path.c_str(), code);
    bool ok = out && AudioObjectGetError(out) == QL_SUCCESS;
    if (ok) {
        std::vector<int32_t> samples(static_cast<size_t>(frames) * channels);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int32_t>(0x7fffffff - static_cast<uint32_t>(i) * 0x00a3d70au);
        ok = AudioObjectWrite(out, samples.data(), static_cast<int64_t>(samples.size()), nullptr) == QL_SUCCESS
            && AudioObjectFinish(out) == QL_SUCCESS;
    }
    AudioObjectFree(out);
    if (!ok)
        fs::remove(path);
    return ok;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Fill(CBookmarks& notes, CBookmarks& agenda)
{
    notes.InsertNote(0, 0, "Opening", "Counsel present");
    notes.InsertNote(61500, 1, "Witness", "Sworn in\r\nsecond line");
    notes.InsertNote(122250, 0, "Zeugin \xc3\xa4", "");
    agenda.InsertNote(0, 0, "Item 1", "Call to order");
    agenda.m_title = "Docket 4";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [recording...]\n", argv[0]);
        return 2;
    }
    // An edition that keeps notes files (the default one writes none).
    InitTamberlynFeatures(EDITION_LISKET);
    const fs::path root = argv[1];
    for (const char* sub : { "audio", "notes", "block" })
        fs::create_directories(root / sub);

    struct Coding {
        const char* name;
        int bytes;
        int style;
    };
    const Coding codings[] = { { "u8", 1, QL_STYLE_UNSIGNED }, { "s8", 1, QL_STYLE_SIGNED },
        { "ulaw", 1, QL_STYLE_ULAW }, { "alaw", 1, QL_STYLE_ALAW }, { "s16", 2, QL_STYLE_SIGNED },
        { "s24", 3, QL_STYLE_SIGNED }, { "s32", 4, QL_STYLE_SIGNED } };
    struct Kind {
        const char* ext;
        AudioObjectFormatCode code;
    };
    const Kind kinds[] = { { "wav", QL_FORMAT_WAV }, { "aiff", QL_FORMAT_AIFF }, { "aifc", QL_FORMAT_AIFC },
        { "au", QL_FORMAT_AU }, { "sf", QL_FORMAT_SF } };
    int written = 0;
    for (const Kind& k : kinds)
        for (const Coding& c : codings)
            for (int channels : { 1, 2 })
                written += WriteRecording(root / "audio"
                        / ("lib-" + std::string(c.name) + "-" + std::to_string(channels) + "." + k.ext),
                    k.code, 8000.0f, c.bytes, c.style, channels, 200);
    for (int channels : { 1, 2 })
        written += WriteRecording(root / "audio" / ("lib-mp3-" + std::to_string(channels) + ".mp3"),
            QL_FORMAT_MP3, 22050.0f, 2, QL_STYLE_SIGNED, channels, 2000);

    // Notes records: the current version as the program writes it, and the
    // same bytes under every older version number (older versions read a
    // leading part of the same fields, so each is a sound start).
    CBookmarks notes, agenda;
    Fill(notes, agenda);
    platform::ModalScript boxes { [](const std::string&) { } };
    CViewMessageBoxes viewBoxes;
    fuzzsupport::NotesHost host;
    CNotesFiles files { notes, agenda, viewBoxes, host };
    const fs::path record = root / "notes" / "record-v13.bkm";
    files.WriteNotesFile(record.string());
    fs::permissions(record, fs::perms::owner_write, fs::perm_options::add);
    std::string bytes = ReadWhole(record);
    if (bytes.size() < 2) {
        std::fprintf(stderr, "fuzz_seeds: no notes record written\n");
        return 1;
    }
    ++written;
    for (int version = 1; version <= 12; ++version) {
        bytes[0] = static_cast<char>(version);
        bytes[1] = 0;
        WriteWhole(root / "notes" / ("record-v" + std::to_string(version) + ".bkm"), bytes);
        ++written;
    }

    // Conference files: a short WAV and a short MP3 of the library's and the
    // recordings named, with the lists embedded.
    std::vector<fs::path> conferences;
    for (const char* ext : { "wav", "mp3" }) {
        const fs::path path = root / "block" / ("conference-" + std::string(ext) + ".cf3");
        const bool mp3 = std::string(ext) == "mp3";
        if (WriteRecording(path, mp3 ? QL_FORMAT_MP3 : QL_FORMAT_WAV, mp3 ? 22050.0f : 8000.0f, 2,
                QL_STYLE_SIGNED, 1, mp3 ? 2000 : 100))
            conferences.push_back(path);
    }
    for (int i = 2; i < argc; ++i) {
        const fs::path path = root / "block" / ("outside-" + fs::path(argv[i]).stem().string() + ".cf3");
        std::error_code error;
        if (fs::copy_file(argv[i], path, fs::copy_options::overwrite_existing, error))
            conferences.push_back(path);
    }
    for (const fs::path& path : conferences) {
        host.path = path.string();
        files.WriteEmbeddedNotesAndAgenda(path.string());
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        ++written;
    }
    std::printf("fuzz_seeds: %d files in %s\n", written, root.c_str());
    return 0;
}
