// Message boxes: the flags and results the program uses, and the box itself, which
// goes through the modal service (platform/win/ModalService.h).
#pragma once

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

// Shows a modal box (owner may be null) and returns the button pressed. Safe to call
// from any thread: the box itself is shown by the UI thread.
int MessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned flags);

} // namespace platform
