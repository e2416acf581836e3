// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace safe {

// The cores this process may run on (fewer than the machine's under a CPU mask or a container's
// limit), at least one.
[[nodiscard]] unsigned UsableCores() noexcept;

// How many parts an amount of work is cut into, each taking perPart at least: one per usable core,
// mostParts at most, one at least.
[[nodiscard]] std::size_t PartsFor(std::size_t amount, std::size_t perPart,
                                   std::size_t mostParts) noexcept;

// Runs work(part) for every part below parts: part 0 on this thread and each other on a thread
// of its own (here too, where none can be had); returns once all are done.
template <typename Work>
void RunInParts(std::size_t parts, const Work& work) {
    std::vector<std::jthread> helpers;
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back([&work, part] { work(part); });
        } catch (const std::system_error&) {
            work(part);
        }
    }
    if (parts > 0) {
        work(0);
    }
}

}  // namespace safe
