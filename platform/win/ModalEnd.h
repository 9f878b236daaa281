// Ending every modal interaction at once, for an end of the program that
// waits for no answer (the session ending, a signal to end).
#pragma once

namespace platform {

// What a box answers when it cannot be shown or waited for: IDOK for MB_OK,
// IDNO for MB_YESNO, IDCANCEL for the others.
int SafeBoxAnswer(unsigned flags);

// Real modal windows open now (UI thread), each with its loop running.
int ModalDepth();

// The modal windows open now are ended, and from now on every modal
// interaction answers at once as if cancelled (a box its safe answer),
// showing nothing. Their loops return as the stack unwinds to them. A test's
// script, when one is installed, still answers. UI thread.
void EndModalInteractions();
bool ModalInteractionsEnded();
// Modal interactions show again (tests that ended them).
void ResumeModalInteractions();

} // namespace platform
