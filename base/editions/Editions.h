// The edition of the program and the feature flags and texts that follow from it.
// InitTamberlynFeatures writes them during start-up; everything else only reads them.
#pragma once

#include <string>

enum Edition : int {
    EDITION_NONE = 0,
    EDITION_LISKET = 12,
    EDITION_TOBRIN = 13,
    EDITION_HALDEN = 14,
    EDITION_VANTREL = 15,
    EDITION_POMBREY = 16,
    EDITION_TESSALY = 17,
};

// The edition this program starts as. It is defined in one small unit of its
// own (base/buildedition), so that programs of other editions differ from the
// build's own by that unit and a link, not by every library.
extern const int BuildEditionCode;

// Version text of this release, stored with notes lists and preferences.
inline constexpr const char* ProgramVersionText = "8.0.26";

extern int EditionCode;

extern int FeatureLeftRight;
extern int FeatureCdImage;
extern int FeatureLanArchive;
extern int FeatureWebArchive;
extern int FeatureCf3Export;
extern int FeatureMp3Import;
extern int FeatureRaConvert;
extern int FeatureFootPedal;
extern int FeatureEditedCopy;
extern int NotesEnabled;

extern std::string PrefsFileName;
extern std::string OldPrefsFileName;
extern std::string ProductName;
extern std::string WindowTitle;
extern std::string AboutText;
extern std::string NotesSignature;
extern int NotesSignatureLength;
extern std::string NotesExtension;
extern std::string LiveNotesExtension;

// Sets the globals above for an edition code. Returns 1 for 0 and 12..17, else 0
// (an unknown code only runs the common part and leaves the flags as they were).
int InitTamberlynFeatures(int edition);
