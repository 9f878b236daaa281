// The pieces res::RegisterAll puts together, and the dialog-unit conversion the
// drawn bitmaps are sized with.
#pragma once

#include <QSize>

namespace platform::win {
struct DialogTemplate;
}

namespace res {

// Dialog units to pixels with the fixed base units of the dialog font (6 x 13):
// 4 horizontal units are 6 pixels, 8 vertical units 13 pixels, cut to whole pixels
// so a bitmap never outgrows the box its template gives it.
inline QSize DialogUnitsToPixels(int w, int h) { return QSize(w * 6 / 4, h * 13 / 8); }

// Lets each group box overlap the controls that lie wholly inside it, and only
// those (the layout check refuses any other overlap).
void AllowFramedControls(platform::win::DialogTemplate& d);

void RegisterMainForm();      // form 291
void RegisterSmallDialogs();  // dialogs 249, 258, 261, 362
void RegisterFileopsDialogs(); // dialog 286
void RegisterExportDialogs();  // dialogs 236, 244, 246, 270, 273
void RegisterProgressDialog(); // dialog 147
void RegisterNoteDialogs();   // dialogs 239, 289
void RegisterAgendaDialogs(); // dialogs 241, 243, 278
void RegisterMainMenu();      // menu 129, accelerators 129
void RegisterButtonBitmaps(); // the owner-drawn buttons' face sets
void RegisterPlainBitmaps();  // meter scales, separator, caption close, program icon
void RegisterPedalVoiceBoostDialogs(); // dialogs 242, 254, 283, 284
void RegisterAppDialogs();    // dialog 100 (About)
void RegisterPrefsDialogs();  // dialogs 107, 166, 167, 269, 287
void RegisterMonitorDialog(); // dialog 288
void RegisterMarkerDialogs(); // dialogs 274, 275, 279
void RegisterFileDialogs();   // dialogs 185, 186
void RegisterArchiveDialogs(); // dialogs 259, 260
void RegisterBackupDialog();  // dialog 264
void RegisterCdImageDialog(); // dialog 253

} // namespace res
