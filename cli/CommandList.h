#pragma once

#include "cli/Session.h"

namespace cli {

// Each command's body; each returns its exit status.
[[nodiscard]] int RunList(Session& session);
[[nodiscard]] int RunShow(Session& session);
[[nodiscard]] int RunExport(Session& session);
[[nodiscard]] int RunAdd(Session& session);
[[nodiscard]] int RunEdit(Session& session);
[[nodiscard]] int RunRemove(Session& session);
[[nodiscard]] int RunPasswd(Session& session);
[[nodiscard]] int RunNew(Session& session);
[[nodiscard]] int RunConvert(Session& session);
[[nodiscard]] int RunImport(Session& session);

}  // namespace cli
