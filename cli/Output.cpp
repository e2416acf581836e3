// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/Text.h"

namespace cli {
namespace {

// Output is handed on in pieces of about this size.
constexpr std::size_t kPieceBytes = 256 * 1024;

// True once all count bytes are written. A write may take fewer bytes than offered, so the loop
// moves on by what was taken: with 4 of 10 written, the next call offers the 6 left.
bool WriteAllTo(int descriptor, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            // A signal that came before any byte was written is no failure; the same bytes are
            // offered again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// C0 and C1 control characters and DEL, which a terminal would act on.
bool IsControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// A control character as a visible escape: \t, \n and \r by name, any other as \xHH.
void AppendEscape(char16_t unit, safe::SecretBytes& out) {
    switch (unit) {
        case u'\t':
            AppendBytes("\\t", out);
            return;
        case u'\n':
            AppendBytes("\\n", out);
            return;
        case u'\r':
            AppendBytes("\\r", out);
            return;
        default:
            break;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    // Two digits are enough, as PutText passes only units below 0xA0: 0x1B gives 1 and b, so \x1b.
    // The array has no closing zero, so its size is passed along.
    const char escape[] = {'\\', 'x', kDigits[(unit >> 4) & 0xF], kDigits[unit & 0xF]};
    AppendBytes(std::string_view(escape, sizeof escape), out);
}

}  // namespace

// Sends nothing: text still in the buffer is lost unless Finish was called first.
Output::~Output() {
    file_.Discard();
}

bool Output::OpenFile(const std::filesystem::path& path) {
    return file_.Open(path) == 0;
}

void Output::Put(std::string_view bytes) {
    AppendBytes(bytes, buffer_);
}

// Copies runs between control characters whole; plain is where the current run starts. For a, tab,
// b, c the tab at 1 sends "a" and \t, plain becomes 2, and the last line adds "bc". Surrogates are
// not controls, so no pair is split.
void Output::PutText(std::u16string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (!IsControl(unit)) {
            continue;
        }
        AppendUtf8(text.substr(plain, i - plain), buffer_);
        AppendEscape(unit, buffer_);
        plain = i + 1;
    }
    AppendUtf8(text.substr(plain), buffer_);
}

void Output::Pass() {
    if (buffer_.size() >= kPieceBytes) {
        Send();
    }
}

// After one failed write, later pieces are dropped but still wiped, and failed_ stays set until
// Finish reports it.
void Output::Send() {
    if (!buffer_.empty() && !failed_) {
        const bool sent = file_.IsOpen() ? file_.Write(buffer_.data(), buffer_.size()) == 0
                                         : WriteAllTo(descriptor_, buffer_.data(), buffer_.size());
        failed_ = !sent;
    }
    // Keeps the storage (wiped by the allocator only when it is freed), so wipe it here.
    safe::SecureWipe(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// A file is committed only if every piece was written; otherwise it is discarded.
bool Output::Finish() {
    Send();
    if (file_.IsOpen()) {
        if (failed_) {
            file_.Discard();
            return false;
        }
        return file_.Commit() == 0;
    }
    return !failed_;
}

void Diagnostics::Report(const std::filesystem::path& file, std::string_view message) const {
    Report(ForMessage(file.string()) + ": " + std::string(message));
}

void Diagnostics::Report(std::string_view message) const {
    std::string line = "varnholt-cli: ";
    // The line end is added after ForMessage, so that it is not treated as part of the message.
    line += ForMessage(message);
    line += '\n';
    (void)WriteAllTo(descriptor_, reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

void Diagnostics::Prompt(std::string_view text) const {
    (void)WriteAllTo(descriptor_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace cli
