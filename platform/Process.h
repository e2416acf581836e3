// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The process itself: where its program file lies, the ways it ends, and its beep.
class Process {
  public:
    virtual ~Process() = default;
    // The full path of the program file; empty when it cannot be told.
    [[nodiscard]] virtual QString ProgramFilePath() const = 0;
    // Ends the process at once with the status, running nothing else.
    virtual void Terminate(int status) = 0;
    // Ends the process with the status after its exit handlers.
    virtual void Exit(int status) = 0;
    // Ends every modal loop and the application's event loop with the status.
    virtual void QuitLoops(int status) = 0;
    // The status the last QuitLoops was given, which the process then ends with; 0 when none.
    [[nodiscard]] virtual int QuitStatus() const = 0;
    // Sounds the desktop's default beep.
    virtual void Beep() = 0;
};

}  // namespace platform
