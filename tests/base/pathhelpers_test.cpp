// Path splitting, extensions and channel-pair suffixes; the recording limit.
#include "base/helpers/PathHelpers.h"
#include "base/helpers/RecordingLimit.h"

#include <gtest/gtest.h>

// Runs tables of paths, with backslashes as well as slashes, through helpers that split a path,
// edit it in place or judge a file name. The recording limit is tested here too: it takes elapsed
// seconds and a format description and answers 1 once the recording is too long or too large, else
// 0.
TEST(PathHelpers, NameFolderAndExtension)
{
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
    };
    // A path without a separator is returned whole as its own folder, and so is one whose only
    // separator comes first. A dot that ends the path starts no extension, so "abc." has none
    // while "a.b." gives ".b."; a dot inside a folder name is not taken either.
    const Case cases[] = {
        { "D:\\rec\\a.wav", "a.wav", "D:\\rec\\", ".wav" },
        { "a.wav", "a.wav", "a.wav", ".wav" },
        { "D:\\rec\\", "", "D:\\rec\\", "" },
        { "", "", "", "" },
        { "abc.", "abc.", "abc.", "" },
        { "D:\\dir.x\\rec", "rec", "D:\\dir.x\\", "" },
        { "\\a.wav", "a.wav", "\\a.wav", ".wav" },
        { "/home/u/rec/take.mp3", "take.mp3", "/home/u/rec/", ".mp3" },
        { "/home/u/dir.x/rec", "rec", "/home/u/dir.x/", "" },
        { "a.b.", "a.b.", "a.b.", ".b." },
        { ".", ".", ".", "" },
        { "D:\\dir.x\\", "", "D:\\dir.x\\", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileNamePart(c.path), c.name);
        EXPECT_EQ(GetDirectoryPart(c.path), c.folder);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
    }
}

TEST(PathHelpers, ReplaceExtension)
{
    // Only the last extension is replaced, and where none is found the new one is appended: "abc."
    // becomes "abc..bkm".
    const std::pair<const char*, const char*> cases[] = {
        { "D:\\rec\\a.wav", "D:\\rec\\a.bkm" },
        { "D:\\rec\\a", "D:\\rec\\a.bkm" },
        { "abc.", "abc..bkm" },
        { "D:\\dir.x\\rec", "D:\\dir.x\\rec.bkm" },
        { "/rec/take.tmp.wav", "/rec/take.tmp.bkm" },
        { "/rec/dir.x/", "/rec/dir.x/.bkm" },
    };
    for (auto [in, out] : cases) {
        std::string buffer = in;
        ReplaceFileExtension(buffer, ".bkm");
        EXPECT_EQ(buffer, out);
    }
}

TEST(PathHelpers, ChannelPairSuffix)
{
    const char* pairs[] = { "(1-2)", "(3-4)", "(5-6)", "(7-8)", "(9-10)", "(11-12)" };
    // Pair n covers channels 2n-1 and 2n, so n = 6 expects "(11-12)".
    for (int n = 1; n <= 6; ++n) {
        std::string buffer = "D:\\rec\\rec.wav";
        AddChannelPairSuffix(buffer, n);
        EXPECT_EQ(buffer, std::string("D:\\rec\\rec") + pairs[n - 1] + ".wav");
    }
    // Pair number 0 and paths without an extension leave the buffer unchanged.
    for (auto [path, n] :
        { std::pair<const char*, int> { "rec.wav", 0 }, { "D:\\dir.x\\rec", 2 }, { "abc.", 1 } }) {
        std::string buffer = path;
        AddChannelPairSuffix(buffer, n);
        EXPECT_EQ(buffer, path);
    }
}

TEST(RecordingLimit, LimitsByFormat)
{
    RecordingLimitInput cd { 44100, 2, 2, 1, 0 };
    // 10920 s at 44100 x 2 x 2 bytes a second is about 1.93 GB, below the byte bound, so length
    // alone decides. The limit itself is still allowed.
    const double cdLimit = 3 * 3600 + 120;
    EXPECT_EQ(RecordingLimitReached(cdLimit, cd), 0);
    EXPECT_EQ(RecordingLimitReached(cdLimit + 0.5, cd), 1);
    // 586744 bytes a second: one hour and 120 s by length, but 0x7FFFFFF0 bytes at 3660 s.
    RecordingLimitInput fast { 146686, 1, 4, 1, 0 };
    EXPECT_EQ(RecordingLimitReached(3659.0, fast), 0);
    // 3661 s is short of the 3720 s allowed by length, so only the byte bound can answer 1.
    EXPECT_EQ(RecordingLimitReached(3661.0, fast), 1);

    RecordingLimitInput mp3 { 44100, 2, 2, 8, 48000 };
    EXPECT_EQ(RecordingLimitReached(24 * 3600 + 120, mp3), 0);
    EXPECT_EQ(RecordingLimitReached(24 * 3600 + 121, mp3), 1);

    EXPECT_EQ(RecordingLimitReached(1e9, RecordingLimitInput {}), 0); // empty main recorder
    // Without a bit rate no limit is reached, even at 1e9 seconds.
    RecordingLimitInput noBitRate { 44100, 2, 2, 13, 0 };
    EXPECT_EQ(RecordingLimitReached(1e9, noBitRate), 0);
}

TEST(PathHelpers, ValidFileNames)
{
    // A std::string, because one name holds a zero byte in its middle that a plain C string would
    // end at.
    struct Case {
        std::string name;
        bool valid;
    };
    // Only the exact names "." and ".." are refused, not every name that starts with dots. UTF-8
    // bytes above 0x7F pass; control characters do not.
    const Case cases[] = {
        { "Meeting, 12 May.wav", true },
        { "take 1 (final)", true },
        { "..hidden", true },
        { "caf\xC3\xA9", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "a:b", false },
        { "what?", false },
        { "a*b", false },
        { "a|b", false },
        { "a<b", false },
        { "a>b", false },
        { "say \"hi\"", false },
        { "dir/name", false },
        { "dir\\name", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { std::string("nul\0x", 5), false },
        { "del\x7F", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(c.name), c.valid);
    }
}
