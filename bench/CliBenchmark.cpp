// varnholt-cli's `ls --json` of a safe of 100,000 entries against the core's load of the same
// file. Both read the file the same way (no backup copy: reading commands make none); the tool
// also loads its language pack, asks for the password through a descriptor and writes its JSON
// to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Cli.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/files/BackupEnvironment.h"

namespace {

constexpr std::size_t kEntries = 100000;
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

const std::filesystem::path& SafePath() {
    static const std::filesystem::path path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnholt-cli-bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        safe::SetDocumentsFolder({});
        model::EntryStore store;
        store.BuildDefaultTypes(&NumberText);
        store.Reserve(kEntries);
        for (std::size_t i = 0; i < kEntries; ++i) {
            model::Entry entry = store.MakeEntry(i % store.TypeCount());
            for (std::size_t field = 0; field < entry.values.size(); ++field) {
                entry.values[field].assign(Value(i, field));
            }
            if (i % 20 == 0) {
                entry.code.assign(u"code" + Digits(i));
            }
            store.Append(std::move(entry));
        }
        const std::filesystem::path file = std::filesystem::path(pattern) / "big.vlt";
        if (model::SaveStore(store, file, safe::SecretText(kPassword)) != 0) {
            std::abort();
        }
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(SafePath().parent_path(), error);
        });
        return file;
    }();
    return path;
}

void BM_CoreLoad(benchmark::State& state) {
    const std::filesystem::path& path = SafePath();
    model::EntryStore store;
    store.BuildDefaultTypes(&NumberText);
    for (auto _ : state) {
        safe::SecretText password;
        if (model::LoadStore(store, path, password) != 0 || store.EntryCount() != kEntries) {
            state.SkipWithError("LoadStore failed");
            break;
        }
        benchmark::DoNotOptimize(store.EntryCount());
    }
}
BENCHMARK(BM_CoreLoad)->Unit(benchmark::kMillisecond);

void BM_CliListJson(benchmark::State& state) {
    const std::filesystem::path& path = SafePath();
    std::error_code error;
    cli::Environment environment;
    environment.programFolder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    environment.output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0 || ::write(ends[1], "correct horse battery\n", 22) != 22) {
            state.SkipWithError("no pipe");
            break;
        }
        ::close(ends[1]);
        const int status = cli::RunCli(
            {"ls", path.string(), "--json", "--password-fd", std::to_string(ends[0])}, environment);
        ::close(ends[0]);
        if (status != 0) {
            state.SkipWithError("ls --json failed");
            break;
        }
    }
    ::close(environment.output);
}
BENCHMARK(BM_CliListJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
