// The silent debug trace writers: with tracing off they write nothing.
#include "shell/dialogs/DebugTrace.h"

void WriteDebugTrace(const char* /*text*/) { }

void WriteDebugTraceString(const CString& /*text*/) { }

void TraceMessage(const char* /*text*/) { }
