// The Markers page's place in the Preferences sheet. The markers piece makes
// the page filled from the view's marker tables, and after OK takes its tables
// back into the view and into both notes lists.
#pragma once

#include <memory>

class CPropertyPage;
class CSndEditView;

// The page, filled from the view; null leaves the sheet without it.
std::unique_ptr<CPropertyPage> MakeMarkersPage(CSndEditView& view);
// After OK: the page's tables into the view and into the agenda and notes lists.
void TakeMarkersPage(CPropertyPage& page, CSndEditView& view);
