// Message boxes: the flags and results the program uses, and the box itself, which
// goes through the modal service (platform/win/ModalService.h).
//
// Threads: a box asked on the UI thread is shown and answered at once. A box
// asked from another thread is posted to the UI thread and not waited for (the
// UI thread may be waiting on that very thread): the call returns at once with
// the box's safe answer. A worker that needs the user's answer asks with
// PostQuestion and waits on the answer it gets back, never while the UI thread
// waits on that worker.
#pragma once

#include "platform/win/ModalService.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class QWidget;

// Buttons.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// Modality: blocks every window of the program, also without an owner.
constexpr unsigned MB_TASKMODAL = 0x2000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform {

// Shows a modal box (owner may be null) and returns the button pressed. From a
// thread other than the UI thread the box is posted (without owner) and the
// safe answer returned at once: IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL for
// the others.
int MessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned flags);

// The same, with the box's top-left corner placed at `anchor` on the screen.
int MessageBoxAt(QWidget* owner, const std::string& text, const std::string& title, unsigned flags, BoxAnchor anchor);

// Moves the shown box or dialog titled `title` (size and stacking unchanged) so
// that its top-left corner is at (x, y) on the screen; false when none is shown.
bool MoveShownBox(const std::string& title, int x, int y);

// The answer a worker waits for.
class PendingAnswer {
public:
    bool Answered() const { return m_answered.load(); }
    // The button pressed (valid once answered).
    int Result() const { return m_result.load(); }
    // Waits up to `ms` milliseconds of real time; true once answered.
    bool Wait(unsigned ms);
    void Set(int result);

private:
    std::atomic<bool> m_answered { false };
    std::atomic<int> m_result { 0 };
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// Posts a question box to the UI thread and returns the answer to wait on (any
// thread; on the UI thread the box is shown when the thread next handles its
// events). Without an application the safe answer is set at once.
std::shared_ptr<PendingAnswer> PostQuestion(const std::string& text, const std::string& title, unsigned flags);

// The system's warning sound (any thread); counted so tests can see it.
void MessageBeep();
int BeepCount();

} // namespace platform
