// The edition table and InitTamberlynFeatures.
#include "base/editions/Editions.h"

#include <array>

int EditionCode = EDITION_NONE;

int FeatureLeftRight = 0;
int FeatureCdImage = 0;
int FeatureLanArchive = 0;
int FeatureWebArchive = 0;
int FeatureCf3Export = 0;
int FeatureMp3Import = 0;
int FeatureRaConvert = 0;
int FeatureFootPedal = 0;
int FeatureEditedCopy = 0;
int NotesEnabled = 0;

std::string PrefsFileName;
std::string OldPrefsFileName;
std::string ProductName;
std::string WindowTitle;
std::string AboutText;
std::string NotesSignature;
int NotesSignatureLength = 0;
std::string NotesExtension;
std::string LiveNotesExtension;

namespace {

// The rows are filled by position and the flags are all plain ints, so two swapped values still
// compile. FeatureRaConvert has no column here.
struct EditionRow {
    int code;
    int leftRight, cdImage, lanArchive, webArchive, cf3Export, mp3Import, footPedal, editedCopy, notes;
    const char* prefsFile;
    const char* oldPrefsFile; // nullptr: the edition leaves the older name as it was
    const char* productName;
    const char* releaseLine; // the About text is this line, a blank and the version
};

// One row per edition; the flags in the order of the globals above.
constexpr std::array<EditionRow, 6> kEditions = { {
    { EDITION_LISKET, 1, 1, 0, 0, 1, 1, 1, 1, 1, "Tamberlyn_70.prefs", nullptr, "Tamberlyn Lisket 8",
        "Tamberlyn Lisket 8 Build " },
    { EDITION_TOBRIN, 1, 0, 0, 0, 0, 0, 1, 0, 1, "TamberlynTobrin8.prefs", "TamberlynTobrin7.prefs",
        "Tamberlyn Tobrin 8", "Tamberlyn Tobrin 8 Build " },
    { EDITION_HALDEN, 1, 0, 1, 0, 0, 1, 1, 0, 1, "TamberlynHN8.prefs", "TamberlynHN7.prefs",
        "Tamberlyn Halden 8", "Tamberlyn Halden 8 Build " },
    { EDITION_VANTREL, 1, 1, 1, 1, 1, 1, 1, 1, 1, "TamberlynVN8.prefs", "TamberlynVN.prefs",
        "Tamberlyn Vantrel", "Tamberlyn Vantrel Build " },
    { EDITION_POMBREY, 1, 1, 1, 1, 1, 1, 1, 1, 1, "TamberlynPB8.prefs", "TamberlynPB7.prefs",
        "Tamberlyn Pombrey 8", "Tamberlyn Pombrey 8 Build " },
    { EDITION_TESSALY, 0, 1, 0, 0, 1, 1, 1, 1, 1, "TamberlynTS8.prefs", "TamberlynTS7.prefs",
        "Tamberlyn Tessaly 8", "Tamberlyn Tessaly 8 Build " },
} };

// Leaves out FeatureEditedCopy, which InitTamberlynFeatures clears itself before it gets here.
void SetAllFlags(int v)
{
    FeatureLeftRight = FeatureCdImage = FeatureLanArchive = FeatureWebArchive = v;
    FeatureCf3Export = FeatureMp3Import = FeatureRaConvert = FeatureFootPedal = NotesEnabled = v;
}

} // namespace

// Writes the defaults common to all editions first, then lets the matching table row overwrite
// them, so the order of the two parts matters.
int InitTamberlynFeatures(int edition)
{
    EditionCode = edition;
    NotesSignature = "***TAMBERLYN BKM***";
    // Must equal the length of the signature text: 3 + 9 + 1 + 3 + 3 = 19 characters.
    NotesSignatureLength = 19;
    FeatureEditedCopy = 0;
    // This name and the window title below last only for EDITION_NONE and unknown codes; a
    // matching row replaces both.
    PrefsFileName = "Tamberlyn_70.prefs";
    WindowTitle = "Tamberlyn";
    LiveNotesExtension = ".bkc";
    // EDITION_HALDEN uses the live notes extension for its ordinary notes as well.
    NotesExtension = EditionCode == EDITION_HALDEN ? ".bkc" : ".bkm";

    // Counts as success although no row has this code. AboutText and OldPrefsFileName keep what
    // they held.
    if (edition == EDITION_NONE) {
        SetAllFlags(0);
        ProductName = "Unknown";
        return 1;
    }
    for (const EditionRow& row : kEditions) {
        if (row.code != edition)
            continue;
        FeatureLeftRight = row.leftRight;
        FeatureCdImage = row.cdImage;
        FeatureLanArchive = row.lanArchive;
        FeatureWebArchive = row.webArchive;
        FeatureCf3Export = row.cf3Export;
        FeatureMp3Import = row.mp3Import;
        // Set here for every row, so that a value left from before the call can't survive.
        FeatureRaConvert = 0;
        FeatureFootPedal = row.footPedal;
        FeatureEditedCopy = row.editedCopy;
        NotesEnabled = row.notes;
        PrefsFileName = row.prefsFile;
        // Assigning a null pointer to a std::string is undefined, so the row without an older name
        // has to be skipped.
        if (row.oldPrefsFile)
            OldPrefsFileName = row.oldPrefsFile;
        ProductName = row.productName;
        WindowTitle = row.productName;
        // The std::string is needed to start the joining, since two character pointers can't be
        // added.
        AboutText = std::string(row.releaseLine) + " " + ProgramVersionText;
        return 1;
    }
    // By now EditionCode holds the unknown code and FeatureEditedCopy is 0, while ProductName and
    // AboutText still have their earlier values.
    return 0;
}
