// The wait cursor shown while a slow operation runs: shown for the life of a
// CWaitCursor object (nested ones count). Tests read how many are shown.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Wait cursors shown now.
    static int Depth();
};
