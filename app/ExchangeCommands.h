// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"

#include <QString>

namespace model {
class EntryStore;
}

namespace app {

class EntryCommands;
struct CurrentSafe;

// The commands that move entries in and out: an import of another program's export (or of an
// export of this one) added to the current safe, and an export of every entry to a file that
// other password managers read.
class ExchangeCommands final {
  public:
    ExchangeCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                     CurrentSafe& safe, dialog_base::MainWindowLink& view, EntryCommands& entries);

    // packs::Command::kImport: the entries of a chosen file, its format told by its content, added
    // to the current safe; then what was taken and what could not be kept.
    void Import();
    // packs::Command::kExport: after a warning, every entry written to a chosen file in the format
    // its name's extension names, each entry code asked first as View asks it.
    void Export();

  private:
    // Shows a message of the program with the information icon.
    void Tell(const QString& text);
    // Asks every entry code the export needs; a code given once unlocks every entry that has
    // it. False when one was not given.
    [[nodiscard]] bool UnlockEveryEntry();

    const dialog_base::DialogContext context_;
    model::EntryStore& store_;
    CurrentSafe& safe_;
    dialog_base::MainWindowLink& view_;
    EntryCommands& entries_;
};

}  // namespace app
