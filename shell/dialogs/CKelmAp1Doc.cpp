// The program's document: a new one is the framework's; nothing is stored.
#include "shell/dialogs/CKelmAp1Doc.h"

BOOL CKelmAp1Doc::OnNewDocument()
{
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

void CKelmAp1Doc::Serialize(CArchive& /*ar*/)
{
}
