// CDocument: the document of a single-document program. It stores nothing of
// its own; a new document is always made.
#pragma once

#include "platform/archive/CObject.h"
#include "platform/win/WinDefs.h"

class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override = default;
    virtual BOOL OnNewDocument() { return TRUE; }
};
