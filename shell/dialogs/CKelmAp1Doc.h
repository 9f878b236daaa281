// CKelmAp1Doc: the program's document. It stores nothing: the recording, the
// notes and the preferences are kept in their own files.
#pragma once

#include "platform/win/Document.h"

class CKelmAp1Doc : public CDocument {
public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
};
