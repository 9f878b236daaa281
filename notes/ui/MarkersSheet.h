// The one-page markers sheet that the markers panel and the agenda editor run:
// the three marker tables in, the sheet shown under a caption, the tables out
// after OK. The page itself belongs to the preferences, which sit above the
// notes windows, so this folder only declares how it is run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSndEditView;
class CWnd;

// Marker labels and flags, 25 entries each; entry 0 is unused, 1..12 are F1..F12
// and 13..24 Shift+F1..Shift+F12.
struct MarkerTables {
    static constexpr int kCount = 25;
    std::vector<std::string> labels = std::vector<std::string>(kCount);
    std::vector<uint16_t> noArchive = std::vector<uint16_t>(kCount, 0);
    std::vector<uint16_t> separateNote = std::vector<uint16_t>(kCount, 1);

    // Copies that always hold kCount entries, whatever the sources held.
    static MarkerTables From(const std::vector<std::string>& labels, const std::vector<uint16_t>& noArchive,
        const std::vector<uint16_t>& separateNote);
};

// The list line of marker i (1..24): "       F1 text" .. "shift-F12 text".
std::string MarkerListLine(int i, const std::string& text);

// Runs the sheet `caption` with one markers page on `tables` (the view gives the
// page its starting folder; either may be null). On OK the page's tables replace
// `tables` and the answer is true; on Cancel `tables` stay as they were.
bool RunMarkersSheet(const std::string& caption, MarkerTables& tables, CSndEditView* view, CWnd* parent);
