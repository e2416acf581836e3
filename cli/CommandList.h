// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Session.h"

namespace cli {

// The commands' bodies; each returns its exit status, its messages already reported.

// ls: the entries in file order.
[[nodiscard]] int RunList(Session& session);
// show: one entry's fields.
[[nodiscard]] int RunShow(Session& session);
// export: every entry as JSON or CSV.
[[nodiscard]] int RunExport(Session& session);
// add: a new entry at the end.
[[nodiscard]] int RunAdd(Session& session);
// edit: an entry's values or code changed.
[[nodiscard]] int RunEdit(Session& session);
// rm: an entry removed.
[[nodiscard]] int RunRemove(Session& session);
// passwd: the safe's password set, changed or removed.
[[nodiscard]] int RunPasswd(Session& session);
// new: an empty safe.
[[nodiscard]] int RunNew(Session& session);
// convert: the safe moved to the strong or the legacy form.
[[nodiscard]] int RunConvert(Session& session);
// import: the entries of another file appended.
[[nodiscard]] int RunImport(Session& session);
// backups: the backup copies of a safe listed, or pruned.
[[nodiscard]] int RunBackups(Session& session);
// restore: a backup copy of a safe written to a new file.
[[nodiscard]] int RunRestore(Session& session);
// merge: the entries only another safe has appended to a safe.
[[nodiscard]] int RunMerge(Session& session);

}  // namespace cli
