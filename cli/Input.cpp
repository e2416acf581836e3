// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Input.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/Text.h"

namespace cli {
namespace {

// Reads one byte; 1, 0 at the end, -1 on an error.
int ReadByte(int descriptor, std::uint8_t& byte) {
    for (;;) {
        const ssize_t got = ::read(descriptor, &byte, 1);
        if (got >= 0) {
            return static_cast<int>(got);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

void WriteText(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// How one line read ended.
enum class LineEnd { kLine, kNone, kTooLong };

// Reads one line without its line feed, and one carriage return before it. It stops at the line
// feed, so the bytes after it stay for the next reader of the descriptor, and after limit bytes
// without one (kTooLong). kNone at the end of the input when nothing was read, or on an error.
LineEnd ReadLineFrom(int descriptor, safe::SecretBytes& line, std::size_t limit) {
    line.clear();
    bool any = false;
    std::uint8_t byte = 0;
    int got = 0;
    while ((got = ReadByte(descriptor, byte)) == 1) {
        any = true;
        if (byte == '\n') {
            break;
        }
        if (line.size() == limit) {
            line.clear();
            return LineEnd::kTooLong;
        }
        line.push_back(byte);
    }
    if (got < 0) {
        return LineEnd::kNone;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return any ? LineEnd::kLine : LineEnd::kNone;
}

// The longest password or code line read, without its line end.
constexpr std::size_t kSecretLineBytes = 64 * 1024;

// The outcome of reading a secret's line.
SecretSource::Result SecretLineResult(LineEnd end) {
    switch (end) {
        case LineEnd::kLine:
            return SecretSource::Result::kGot;
        case LineEnd::kTooLong:
            return SecretSource::Result::kTooLong;
        case LineEnd::kNone:
            break;
    }
    return SecretSource::Result::kNoSource;
}

SecretSource::Result DecodeSecret(const safe::SecretBytes& bytes, safe::SecretText& secret) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return DecodeUtf8(view, secret) ? SecretSource::Result::kGot : SecretSource::Result::kNotText;
}

// The terminal whose echo is off while a secret is typed, so that a signal can turn it on again.
int gEchoOffTerminal = -1;
struct termios gSavedTerminal;

void RestoreEchoAndRaise(int signalNumber) {
    if (gEchoOffTerminal >= 0) {
        (void)::tcsetattr(gEchoOffTerminal, TCSAFLUSH, &gSavedTerminal);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Turns the echo of a terminal off for its lifetime, and on again at a signal that ends the
// process, so that an interrupted prompt never leaves the shell without echo.
class EchoOff final {
  public:
    explicit EchoOff(int terminal) {
        if (::tcgetattr(terminal, &gSavedTerminal) != 0) {
            return;
        }
        struct termios quiet = gSavedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        quiet.c_lflag |= ICANON;
        gEchoOffTerminal = terminal;
        for (const int signalNumber : kSignals) {
            struct sigaction action {};
            action.sa_handler = &RestoreEchoAndRaise;
            ::sigemptyset(&action.sa_mask);
            (void)::sigaction(signalNumber, &action, &previous_[Slot(signalNumber)]);
        }
        active_ = ::tcsetattr(terminal, TCSAFLUSH, &quiet) == 0;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    ~EchoOff() {
        if (gEchoOffTerminal < 0) {
            return;
        }
        if (active_) {
            (void)::tcsetattr(gEchoOffTerminal, TCSAFLUSH, &gSavedTerminal);
        }
        gEchoOffTerminal = -1;
        for (const int signalNumber : kSignals) {
            (void)::sigaction(signalNumber, &previous_[Slot(signalNumber)], nullptr);
        }
    }

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
    static std::size_t Slot(int signalNumber) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            if (kSignals[i] == signalNumber) {
                return i;
            }
        }
        return 0;
    }

    struct sigaction previous_[std::size(kSignals)]{};
    bool active_ = false;
};

}  // namespace

bool LineReader::ReadLine(safe::SecretBytes& line) {
    return ReadLineFrom(descriptor_, line, line.max_size()) == LineEnd::kLine;
}

bool LineReader::ReadAll(safe::SecretBytes& all) {
    all.clear();
    std::uint8_t piece[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor_, piece, sizeof piece);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            safe::SecureWipe(piece, sizeof piece);
            return false;
        }
        all.insert(all.end(), piece, piece + got);
    }
    safe::SecureWipe(piece, sizeof piece);
    return true;
}

bool LineReader::IsTerminal() const noexcept {
    return ::isatty(descriptor_) == 1;
}

SecretSource::Result SecretSource::Ask(std::string_view prompt, safe::SecretText& secret) {
    secret.clear();
    return passwordFd_ ? ReadFromDescriptor(secret) : ReadFromTerminal(prompt, secret);
}

SecretSource::Result SecretSource::AskNew(std::string_view prompt, safe::SecretText& secret) {
    const Result first = Ask(prompt, secret);
    if (first != Result::kGot || passwordFd_) {
        return first;
    }
    safe::SecretText again;
    const Result second = ReadFromTerminal("Again: ", again);
    if (second != Result::kGot) {
        secret.clear();
        return second;
    }
    if (!(again == secret)) {
        secret.clear();
        return Result::kMismatch;
    }
    return Result::kGot;
}

SecretSource::Result SecretSource::ReadFromDescriptor(safe::SecretText& secret) {
    safe::SecretBytes line;
    const Result read = SecretLineResult(ReadLineFrom(*passwordFd_, line, kSecretLineBytes));
    return read == Result::kGot ? DecodeSecret(line, secret) : read;
}

SecretSource::Result SecretSource::ReadFromTerminal(std::string_view prompt,
                                                    safe::SecretText& secret) {
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        return Result::kNoSource;
    }
    safe::SecretBytes line;
    LineEnd end = LineEnd::kNone;
    {
        const EchoOff echoOff(terminal);
        // The prompt names a file or a title, escaped as every message is.
        WriteText(terminal, ForMessage(prompt));
        end = ReadLineFrom(terminal, line, kSecretLineBytes);
        WriteText(terminal, "\n");
    }
    ::close(terminal);
    const Result read = SecretLineResult(end);
    return read == Result::kGot ? DecodeSecret(line, secret) : read;
}

}  // namespace cli
