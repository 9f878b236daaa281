// The archive entry's player page in a DOM without a browser (jsdom under
// node): the list a web archive export wrote, read through "playlist.js",
// shows a note's title and text as text, markup and separators included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "fileops/cdimage/CdImageJob.h"
#include "tests/fileops/ConversionFiles.h"

namespace fs = std::filesystem;

namespace {

// Runs a command through the shell and returns what it wrote to standard output, gathered in
// pieces of up to 512 bytes until a read gives 0. A pipe that can't be opened gives an empty
// string and the exit status is dropped, so callers judge a run by its text alone.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The assignment in front of the program name holds for that one command, so the test's own
// environment stays as it was.
constexpr const char* kNode = "NODE_PATH=/usr/share/nodejs node";

TEST(CdImagePage, NoteTitleShownLiterally)
{
    // The probe prints "ok" only after require('jsdom') succeeded; without node or the module the
    // output is empty and the test is skipped, not failed.
    if (Shell(std::string(kNode) + " -e \"require('jsdom'); console.log('ok')\" 2>/dev/null") != "ok\n")
        GTEST_SKIP() << "node with jsdom (Debian package node-jsdom) is not installed: the page is not run";
    const char* data = std::getenv("TAMBERLYN_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // Two steps up from the data folder: /src/tests/data gives /src, and the page's sources are
    // looked for below that. A trailing slash in the variable would use up one of the two steps.
    const fs::path pages = fs::path(data).parent_path().parent_path() / "fileops" / "cdimage" / "players" / "entry";
    ASSERT_TRUE(fs::exists(pages / "player.js"));

    testsupport::TempDir dir;
    const std::string program = dir.file("program");
    fs::create_directories(program + "/WebArchiveFlashTobrin");
    for (const char* f : { "index.html", "player.js", "player.css" })
        fs::copy_file(pages / f, program + "/WebArchiveFlashTobrin/" + f);
    CdImageJob job;
    job.programFolder = program;
    job.exportDir = dir.file("web") + "/";
    job.folderName = "entry";
    job.showBoxes = 0;
    job.kind = CdImageJob::kWeb;
    job.sectionMarkers = 0;
    job.sourcePath = dir.file("rec.wav");
    // 8000 * 5 frames at 8000 Hz are five seconds of silence, in step with the recordingLength and
    // sampleRate set below.
    conversionfiles::WriteWav(job.sourcePath, 8000, 1, 8000 * 5, [](int64_t, int) { return int16_t(0); });
    job.recordingLength = 5;
    job.sampleRate = 8000;
    // After C++ unescaping the text holds \26 a\b with single backslashes, so an escape that the
    // page's script read a second time would change it.
    job.notes.InsertNote(0, 0, "<b>x</b>|&", "<i>t</i> \\26 a\\b");
    job.notes.InsertNote(4000, 0, "second", "");
    ASSERT_EQ(job.Run(), 1) << job.FailureText();

    const std::string script = dir.file("show.js");
    // jsdom runs the page's scripts only with runScripts set, and loads files the page refers to
    // only with resources set. The list is therefore read in the load event, once playlist.js and
    // player.js have had their turn.
    testsupport::WriteText(script,
        "const { JSDOM } = require('jsdom');\n"
        "JSDOM.fromFile(process.argv[2], { runScripts: 'dangerously', resources: 'usable' }).then((dom) => {\n"
        "  dom.window.addEventListener('load', () => {\n"
        "    const d = dom.window.document;\n"
        "    for (const e of d.querySelectorAll('#entries li')) {\n"
        "      const t = e.querySelector('.title'), x = e.querySelector('.details');\n"
        "      console.log('title:' + t.textContent);\n"
        "      console.log('text:' + (x ? x.textContent : ''));\n"
        "    }\n"
        "    console.log('markup:' + d.querySelectorAll('#entries b, #entries i').length);\n"
        "    console.log('audio:' + d.querySelectorAll('audio').length);\n"
        "  });\n"
        "});\n");
    // Error output is joined to the result, so a script that throws shows its message in the
    // failed comparison.
    const std::string out
        = Shell(std::string(kNode) + " '" + script + "' '" + dir.file("web/entry/index.html") + "' 2>&1");
    // The note at 4000 ms is listed as 0:00:04, and its empty text still prints a line. A markup
    // count of 0 proves that the tags in the first note did not become elements.
    EXPECT_EQ(out,
        "title:0:00:00 <b>x</b>|&\n"
        "text:<i>t</i> \\26 a\\b\n"
        "title:0:00:04 second\n"
        "text:\n"
        "markup:0\n"
        "audio:1\n");
}

} // namespace
