// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include "cli/Backups.h"
#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/Help.h"
#include "pack_file/PackFile.h"
#include "settings_file/FileSettingsStore.h"
#include "settings_file/Settings.h"

namespace cli {
namespace {

using CommandBody = int (*)(Session&);

// Ties a command's name, spelled as in kCommands, to the function that runs it.
struct CommandBinding {
    std::string_view name;
    CommandBody body;
};

// Every command in kCommands except help needs an entry here, since RunCli calls what BodyOf
// returns directly. RunCli answers help itself before it gets that far.
constexpr CommandBinding kBindings[] = {
    {"ls", &RunList},       {"show", &RunShow},       {"add", &RunAdd},
    {"edit", &RunEdit},     {"rm", &RunRemove},       {"passwd", &RunPasswd},
    {"new", &RunNew},       {"convert", &RunConvert}, {"export", &RunExport},
    {"import", &RunImport}, {"backups", &RunBackups}, {"restore", &RunRestore},
    {"merge", &RunMerge},
};

CommandBody BodyOf(std::string_view name) {
    for (const CommandBinding& binding : kBindings) {
        if (binding.name == name) {
            return binding.body;
        }
    }
    return nullptr;
}

// Serves help and version texts alike. Text that cannot be written out gives kUnwritable, so a
// caller does not take cut output for success.
int PrintHelp(Session& session, const std::string& text) {
    Output output(session.environment.output);
    output.Put(text);
    return output.Finish() ? kDone : kUnwritable;
}

}  // namespace

// Parse errors, version and help are settled first and need no language pack. The catalogue,
// backup folder and settings are then put into the session before the command's body runs, as the
// body receives nothing but the session.
int RunCli(const std::vector<std::string>& arguments, const Environment& environment) {
    std::string error;
    const Invocation invocation = ParseArguments(arguments, error);
    Session session(invocation, environment);
    // Comes before help and version, so an unknown option beside --help still ends with kBadUsage.
    if (!error.empty()) {
        session.diagnostics.Report(error);
        return kBadUsage;
    }
    // The parser sets version only when there is no command; given together with --help, version
    // wins.
    if (invocation.version) {
        return PrintHelp(session, VersionText());
    }
    if (invocation.command == nullptr) {
        if (!invocation.help) {
            session.diagnostics.Report("no command given (see varnholt-cli --help)");
            return kBadUsage;
        }
        return PrintHelp(session, GeneralHelp());
    }
    if (invocation.command->name == "help") {
        if (invocation.operands.empty()) {
            return PrintHelp(session, GeneralHelp());
        }
        const CommandSpec* command = FindCommand(invocation.operands.front());
        if (command == nullptr) {
            session.diagnostics.Report("unknown command \"" + invocation.operands.front() + "\"");
            return kBadUsage;
        }
        return PrintHelp(session, CommandHelp(*command));
    }
    if (invocation.help) {
        return PrintHelp(session, CommandHelp(*invocation.command));
    }
    if (!session.catalogue.Load(environment.programFolder)) {
        session.diagnostics.Report(
            "no language pack " +
            pack_file::PackFileName(pack_file::LanguageCode(0)).toStdString() +
            " beside the program or in its data folder");
        return kUnreadable;
    }
    // Changing commands leave a backup copy as the program does; reading ones never do, so that
    // scripts do not fill the backup folder. The commands on the copies need the folder too.
    const std::string_view name = invocation.command->name;
    // For example, add changes the safe and gets the folder, while ls and export run with an empty
    // one.
    const bool usesBackups =
        invocation.command->changesSafe || name == "backups" || name == "restore";
    session.safeEnvironment.documentsFolder =
        usesBackups ? DocumentsLocation() : std::filesystem::path();
    // The settings are read on each run that reaches a command, so a changed retention applies
    // from the next run.
    const settings_file::FileSettingsStore settings;
    session.safeEnvironment.backupRetention = settings_file::ReadBackupKeep(settings);
    session.storeRules.historyKeep = settings_file::ReadHistoryKeep(settings);
    session.storeRules.deletionDays = settings_file::ReadDeletionDays(settings);
    return BodyOf(invocation.command->name)(session);
}

}  // namespace cli
