// A command-word script as another program writes it, shared by the tests of
// the script's parse and of the real program carrying it out.
#pragma once

namespace testsupport {

// CR LF line ends, a comment and an empty line (both skipped), three agenda
// items, and marker keys that name a marker (shift-F3 is 15, F2 is 2) or none
// (F13, f3, " F3": the line sets the marker of the line before).
inline const char* const kHearingScript = "# agenda for the hearing\r\n"
                                          "A\tCall to order\tThe chair opens\r\n"
                                          "\r\n"
                                          "M\tObjection\tshift-F3\t1\t0\r\n"
                                          "A\tWitness\tMs Ray\r\n"
                                          "M\tNo key\tF13\t0\t1\r\n"
                                          "M\tLower\tf3\t1\t1\r\n"
                                          "M\tBlank\t F3\t0\t0\r\n"
                                          "M\tSecond\tF2\t7\tx\r\n"
                                          "A\tAdjourn\t\r\n";

} // namespace testsupport
