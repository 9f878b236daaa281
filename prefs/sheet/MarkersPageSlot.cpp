// The Markers page of the sheet until the markers page is wired in here: no
// page, so nothing to take back.
#include "prefs/sheet/MarkersPageSlot.h"

#include "platform/win/PropertySheet.h"

std::unique_ptr<CPropertyPage> MakeMarkersPage(CSndEditView& /*view*/) { return nullptr; }

void TakeMarkersPage(CPropertyPage& /*page*/, CSndEditView& /*view*/) { }
