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

bool WriteAllTo(int descriptor, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        // write may take fewer bytes than offered, so the loop goes on from the first byte not yet
        // taken: of 10 bytes with 4 written, the next call offers the remaining 6.
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            // A signal that arrives before anything was written is no failure; the same bytes are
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

}  // namespace

// Nothing is sent here: text still in the buffer is lost and a file begun with OpenFile is not put
// in place unless Finish ran first.
Output::~Output() {
    file_.Discard();
}

bool Output::OpenFile(const std::filesystem::path& path) {
    return file_.Open(path) == 0;
}

void Output::Put(std::string_view bytes) {
    AppendBytes(bytes, buffer_);
}

void Output::PutText(std::u16string_view text) {
    AppendForTerminal(text, buffer_);
}

void Output::Pass() {
    // The size is tested only here, so the buffer can grow past the limit between two calls;
    // callers with long output call this after each entry.
    if (buffer_.size() >= kPieceBytes) {
        Send();
    }
}

void Output::Send() {
    // After one failure later pieces are dropped, yet still wiped and cleared below, so the buffer
    // does not keep growing. Finish reports the failure.
    if (!buffer_.empty() && !failed_) {
        const bool sent = file_.IsOpen() ? file_.Write(buffer_.data(), buffer_.size()) == 0
                                         : WriteAllTo(descriptor_, buffer_.data(), buffer_.size());
        failed_ = !sent;
    }
    // Keeps the storage (wiped by the allocator only when it is freed), so wipe it here.
    safe::SecureWipe(buffer_.data(), buffer_.size());
    buffer_.clear();
}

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
    Report(file.string() + ": " + std::string(message));
}

void Diagnostics::Report(std::string_view message) const {
    std::string line = "varnholt-cli: ";
    line += ForMessage(message);
    line += '\n';
    (void)WriteAllTo(descriptor_, reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

void Diagnostics::Prompt(std::string_view text) const {
    const std::string shown = ForMessage(text);
    (void)WriteAllTo(descriptor_, reinterpret_cast<const std::uint8_t*>(shown.data()),
                     shown.size());
}

}  // namespace cli
