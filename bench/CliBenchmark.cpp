// SPDX-License-Identifier: GPL-3.0-or-later
// varnholt-cli's `ls --json` of safes of 1,000 to 1,000,000 entries against the core's load of
// the same file. Both read the file the same way (no backup copy: reading commands make none); the
// tool also loads its language pack, asks for the password through a descriptor and writes its
// JSON to /dev/null. The peak resident size of the tool run as a process of its own, above that
// of listing an empty safe, is counted per file byte.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "RunFolder.h"
#include "cli/Cli.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"

namespace {

constexpr char16_t kPassword[] = u"correct horse battery";

std::u16string Digits(std::size_t number) {
    std::u16string text;
    for (const char c : std::to_string(number)) {
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

// Type names do not reach the file; the tool shows its pack's.
std::u16string NumberText(int number) {
    return Digits(static_cast<std::size_t>(number));
}

// Values of realistic lengths, the same on every run.
std::u16string Value(std::size_t entry, std::size_t field) {
    std::u16string text = u"value-" + Digits(entry) + u"-" + Digits(field);
    text.append((entry * 7 + field * 13) % 24, u'x');
    return text;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        return bench::MakeRunFolder("varnholt-cli-bench");
    }();
    return folder;
}

// The safe of entries entries, written once.
std::filesystem::path SafePath(std::size_t entries) {
    const std::filesystem::path file = Folder() / ("safe-" + std::to_string(entries) + ".vlt");
    if (std::filesystem::exists(file)) {
        return file;
    }
    model::EntryStore store;
    store.BuildDefaultTypes(&NumberText);
    store.Reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        model::Entry entry = store.MakeEntry(i % store.TypeCount());
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            entry.values.Set(field, Value(i, field));
        }
        if (i % 20 == 0) {
            entry.SetCode(u"code" + Digits(i));
        }
        store.Append(std::move(entry));
    }
    if (model::SaveStore(store, file, safe::SecretText(kPassword)) != 0) {
        std::abort();
    }
    return file;
}

// The peak resident size in bytes of a separate varnholt-cli run of `ls path`, the password given
// through a pipe; -1 when it cannot be run or fails. GNU time starts it and reports the size,
// since a child forked straight from this large process would count this one's size as its own.
double ListPeakResident(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path tool =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "varnholt-cli";
    const std::filesystem::path report = Folder() / "peak.txt";
    int ends[2];
    if (::pipe(ends) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        const std::string descriptor = std::to_string(ends[0]);
        ::execl("/usr/bin/time", "time", "-f", "%M", "-o", report.c_str(), tool.c_str(), "ls",
                path.c_str(), "--password-fd", descriptor.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[0]);
    const bool sent = child > 0 && ::write(ends[1], "correct horse battery\n", 22) == 22;
    ::close(ends[1]);
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !sent || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    double kibibytes = -1;
    std::ifstream(report) >> kibibytes;
    return kibibytes < 0 ? -1 : kibibytes * 1024;
}

void BM_CoreLoad(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = SafePath(entries);
    model::EntryStore store;
    store.BuildDefaultTypes(&NumberText);
    for (auto _ : state) {
        safe::SecretText password;
        if (model::LoadStore(store, path, password) != 0 || store.EntryCount() != entries) {
            state.SkipWithError("LoadStore failed");
            break;
        }
        benchmark::DoNotOptimize(store.EntryCount());
    }
}
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CoreLoad)->Apply(Sizes);

// One `ls` of the safe at path, with or without --json; its exit status, or -1 without a pipe.
int ListSafe(const std::filesystem::path& path, bool json) {
    std::error_code error;
    cli::Environment environment;
    environment.programFolder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    environment.output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int ends[2];
    if (::pipe(ends) != 0 || ::write(ends[1], "correct horse battery\n", 22) != 22) {
        ::close(environment.output);
        return -1;
    }
    ::close(ends[1]);
    std::vector<std::string> arguments = {"ls", path.string()};
    if (json) {
        arguments.emplace_back("--json");
    }
    arguments.insert(arguments.end(), {"--password-fd", std::to_string(ends[0])});
    const int status = cli::RunCli(arguments, environment);
    ::close(ends[0]);
    ::close(environment.output);
    return status;
}

void BM_CliListJson(benchmark::State& state) {
    const std::filesystem::path path = SafePath(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (ListSafe(path, true) != 0) {
            state.SkipWithError("ls --json failed");
            break;
        }
    }
}
BENCHMARK(BM_CliListJson)->Apply(Sizes);

// The peak resident size of a separate `ls` process, above that of one listing an empty safe,
// per file byte.
void BM_CliListPeak(benchmark::State& state) {
    const std::filesystem::path path = SafePath(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path empty = SafePath(0);
    double above = 0;
    double peak = 0;
    for (auto _ : state) {
        const double emptyPeak = ListPeakResident(empty);
        peak = ListPeakResident(path);
        if (emptyPeak < 0 || peak < 0) {
            state.SkipWithError("ls failed");
            break;
        }
        above = peak - emptyPeak;
    }
    state.counters["rss_peak_MiB"] = peak / (1024 * 1024);
    state.counters["rss_peak_per_file_byte"] =
        above / static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_CliListPeak)->Apply(Sizes)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
