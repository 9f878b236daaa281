// The edition table: every flag and text of each edition, the reset, unknown codes.
#include "base/editions/Editions.h"

#include <gtest/gtest.h>

namespace {

// Checks a feature setup that leaves its result in process-wide variables, by pairing each edition
// code with the flags and texts expected after the call. StartAs empties two of the texts, runs
// the reset and then the edition, and the tests read the globals afterwards. Because that state
// carries over from call to call, the last two tests look at what a reset or an unknown code
// leaves standing from the edition before it.
struct EditionCase {
    int code;
    int leftRight, cdImage, lanArchive, webArchive, cf3Export, mp3Import, footPedal, editedCopy, notes;
    const char* prefs;
    const char* oldPrefs;
    const char* product;
    const char* notesExtension;
};

const EditionCase kCases[] = {
    { 12, 1, 1, 0, 0, 1, 1, 1, 1, 1, "Tamberlyn_70.prefs", "", "Tamberlyn Lisket 8", ".bkm" },
    { 13, 1, 0, 0, 0, 0, 0, 1, 0, 1, "TamberlynTobrin8.prefs", "TamberlynTobrin7.prefs", "Tamberlyn Tobrin 8",
        ".bkm" },
    { 14, 1, 0, 1, 0, 0, 1, 1, 0, 1, "TamberlynHN8.prefs", "TamberlynHN7.prefs", "Tamberlyn Halden 8",
        ".bkc" },
    { 15, 1, 1, 1, 1, 1, 1, 1, 1, 1, "TamberlynVN8.prefs", "TamberlynVN.prefs", "Tamberlyn Vantrel", ".bkm" },
    { 16, 1, 1, 1, 1, 1, 1, 1, 1, 1, "TamberlynPB8.prefs", "TamberlynPB7.prefs", "Tamberlyn Pombrey 8",
        ".bkm" },
    { 17, 0, 1, 0, 0, 1, 1, 1, 1, 1, "TamberlynTS8.prefs", "TamberlynTS7.prefs", "Tamberlyn Tessaly 8",
        ".bkm" },
};

// Start-up order: a reset, then the edition, from a process whose texts are empty.
void StartAs(int code)
{
    // A reset keeps this name, so a value left by an earlier case could otherwise show up in the
    // row for code 12, which expects it empty.
    OldPrefsFileName.clear();
    AboutText.clear();
    // A failed ASSERT here returns from StartAs only; the calling test still goes on to its own
    // checks.
    ASSERT_EQ(InitTamberlynFeatures(EDITION_NONE), 1);
    ASSERT_EQ(InitTamberlynFeatures(code), 1);
}

} // namespace

TEST(Editions, EveryEditionSetsItsColumn)
{
    for (const EditionCase& c : kCases) {
        SCOPED_TRACE(c.code);
        StartAs(c.code);
        EXPECT_EQ(EditionCode, c.code);
        EXPECT_EQ(FeatureLeftRight, c.leftRight);
        EXPECT_EQ(FeatureCdImage, c.cdImage);
        EXPECT_EQ(FeatureLanArchive, c.lanArchive);
        EXPECT_EQ(FeatureWebArchive, c.webArchive);
        EXPECT_EQ(FeatureCf3Export, c.cf3Export);
        EXPECT_EQ(FeatureMp3Import, c.mp3Import);
        // This flag has no column in the table because 0 is expected for every row.
        EXPECT_EQ(FeatureRaConvert, 0);
        EXPECT_EQ(FeatureFootPedal, c.footPedal);
        EXPECT_EQ(FeatureEditedCopy, c.editedCopy);
        EXPECT_EQ(NotesEnabled, c.notes);
        EXPECT_EQ(PrefsFileName, c.prefs);
        EXPECT_EQ(OldPrefsFileName, c.oldPrefs);
        EXPECT_EQ(ProductName, c.product);
        EXPECT_EQ(WindowTitle, c.product);
        EXPECT_EQ(AboutText, std::string(c.product) + " Build  8.0.26");
        EXPECT_EQ(NotesExtension, c.notesExtension);
        // Expected for every row, also where NotesExtension is ".bkm".
        EXPECT_EQ(LiveNotesExtension, ".bkc");
        EXPECT_EQ(NotesSignature, "***TAMBERLYN BKM***");
        // Must agree with the text above: 3 asterisks, 13 characters and 3 asterisks make 19.
        EXPECT_EQ(NotesSignatureLength, 19);
    }
}

TEST(Editions, ResetClearsFlagsButKeepsOlderPrefsName)
{
    StartAs(EDITION_HALDEN);
    EXPECT_EQ(InitTamberlynFeatures(EDITION_NONE), 1);
    EXPECT_EQ(EditionCode, 0);
    for (int flag :
        { FeatureLeftRight, FeatureCdImage, FeatureLanArchive, FeatureWebArchive, FeatureCf3Export,
            FeatureMp3Import, FeatureRaConvert, FeatureFootPedal, FeatureEditedCopy, NotesEnabled })
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(ProductName, "Unknown");
    EXPECT_EQ(WindowTitle, "Tamberlyn");
    EXPECT_EQ(PrefsFileName, "Tamberlyn_70.prefs");
    // Still the name that StartAs set, while PrefsFileName one line up is back at its default.
    EXPECT_EQ(OldPrefsFileName, "TamberlynHN7.prefs");
    EXPECT_EQ(NotesExtension, ".bkm");
}

TEST(Editions, UnknownCodeRunsOnlyTheCommonPart)
{
    StartAs(EDITION_POMBREY);
    // The call answers 0 but still stores the code. The common part puts FeatureEditedCopy,
    // PrefsFileName and WindowTitle back to defaults; the product name and the other flags checked
    // below stay as the previous edition set them.
    EXPECT_EQ(InitTamberlynFeatures(5), 0);
    EXPECT_EQ(EditionCode, 5);
    EXPECT_EQ(FeatureEditedCopy, 0);
    EXPECT_EQ(PrefsFileName, "Tamberlyn_70.prefs");
    EXPECT_EQ(WindowTitle, "Tamberlyn");
    EXPECT_EQ(FeatureWebArchive, 1);
    EXPECT_EQ(FeatureCdImage, 1);
    EXPECT_EQ(ProductName, "Tamberlyn Pombrey 8");
}
