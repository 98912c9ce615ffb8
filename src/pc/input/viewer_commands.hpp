// SPDX-License-Identifier: MIT
// What the viewer asks of the platform rather than of the program, handed over by every
// source with its keys: each command as the number of times it came since the last poll.
#pragma once

namespace pc {

struct ViewerCommands {
    int print_screens = 0;      // Print Screen: each writes a snapshot
    int recording_toggles = 0;  // F12: each starts or stops a recording
    int pauses = 0;             // Pause: the PC stands still ...
    int resumes = 0;            // ... until a key ends it (that key is not delivered)
    int interrupts = 0;         // Ctrl+C at a terminal: the program ends, status 130
    int quits = 0;              // the display was closed: the program ends, status 0
    int pace_steps = 0;         // Ctrl+F12 presses less Ctrl+F11 presses: the pace a step faster each

    ViewerCommands& operator+=(const ViewerCommands& more) {
        print_screens += more.print_screens;
        recording_toggles += more.recording_toggles;
        pauses += more.pauses;
        resumes += more.resumes;
        interrupts += more.interrupts;
        quits += more.quits;
        pace_steps += more.pace_steps;
        return *this;
    }
    friend bool operator==(const ViewerCommands&, const ViewerCommands&) = default;
};

}  // namespace pc
