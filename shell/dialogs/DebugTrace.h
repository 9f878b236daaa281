// The debug trace writers. Tracing is never switched on in this program and no
// trace file is ever opened, so every call is silent.
#pragma once

#include "platform/text/CString.h"

void WriteDebugTrace(const char* text);
void WriteDebugTraceString(const CString& text);
void TraceMessage(const char* text);
