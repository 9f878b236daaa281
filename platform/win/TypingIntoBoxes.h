// Typing that goes on into a message box that came up under the typist's
// fingers (platform/win/MessageBox.cpp keeps it).
#pragma once

#include <string>

namespace platform {

// While one lives (on the UI thread), the message boxes shown take no typed
// character as an answer: a typist who goes on typing into a box that came up
// under the fingers loses nothing. The printable characters typed into them
// (no Ctrl, Alt or Meta) are kept in order for Take; a box is answered with
// the mouse, Enter, Escape or Alt and the button's letter. A test's script
// gives the characters as the box's answer text.
class TypingIntoBoxes {
public:
    TypingIntoBoxes();
    ~TypingIntoBoxes();
    TypingIntoBoxes(const TypingIntoBoxes&) = delete;
    TypingIntoBoxes& operator=(const TypingIntoBoxes&) = delete;
    // What was typed into the boxes since, taken away.
    std::string Take();
    // The innermost one living, or none.
    static TypingIntoBoxes* Current();
    void Add(const std::string& typed) { m_typed += typed; }

private:
    TypingIntoBoxes* m_previous;
    std::string m_typed;
};

} // namespace platform
