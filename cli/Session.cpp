// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Session.h"

#include "cli/ExitStatus.h"

namespace cli {

// Asks for one secret through the session's SecretSource and turns the outcome into an exit
// status, reporting each named failure against file. The caller may go on only after kDone,
// because every other outcome comes back as kBadUsage.
int Session::AskSecret(const std::filesystem::path& file, std::string_view prompt,
                       safe::SecretText& secret, bool isNew) {
    const SecretSource::Result result =
        isNew ? secrets.AskNew(prompt, secret) : secrets.Ask(prompt, secret);
    switch (result) {
        case SecretSource::Result::kGot:
            return kDone;
        case SecretSource::Result::kNoSource:
            // With a password descriptor, no source means that its lines have run out, so the
            // message must not advise --password-fd.
            diagnostics.Report(file, secrets.FromDescriptor()
                                         ? "the password descriptor has no further line"
                                         : "no terminal to ask for a password (see --password-fd)");
            return kBadUsage;
        case SecretSource::Result::kNotText:
            diagnostics.Report(file, "the password or code typed is not UTF-8");
            return kBadUsage;
        case SecretSource::Result::kTooLong:
            diagnostics.Report(file, "a password or code line is longer than 64 KiB");
            return kBadUsage;
        case SecretSource::Result::kMismatch:
            diagnostics.Report(file, "the two entries differ; nothing changed");
            return kBadUsage;
    }
    // Reached for a result that no case above names; it counts as a failure, without a message.
    return kBadUsage;
}

}  // namespace cli
