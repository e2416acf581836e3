// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

class Dialog;

// Runs a prepared dialog modally and returns its result. The program uses the event loop;
// a test runs a script of its own instead, with the code under test unchanged.
class ModalRunner {
  public:
    virtual ~ModalRunner() = default;
    // Runs the dialog until it ends and returns its result.
    [[nodiscard]] virtual int RunModal(Dialog& dialog) = 0;
};

}  // namespace platform
