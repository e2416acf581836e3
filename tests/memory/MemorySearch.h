// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Searches this process's writable memory for byte patterns. The patterns and the read buffer
// live in a private mapping that the search leaves out, so that they are never found themselves.
class MemorySearch final {
  public:
    MemorySearch() {
        void* area =
            ::mmap(nullptr, kAreaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) {
            throw std::bad_alloc();
        }
        area_ = static_cast<std::uint8_t*>(area);
    }
    MemorySearch(const MemorySearch&) = delete;
    MemorySearch& operator=(const MemorySearch&) = delete;
    ~MemorySearch() {
        ::explicit_bzero(area_, kAreaSize);
        ::munmap(area_, kAreaSize);
    }

    // Adds a text as UTF-16LE and as UTF-8, copied straight from its read-only literal.
    void AddText(std::u16string_view text, std::string_view utf8) {
        Add(reinterpret_cast<const std::uint8_t*>(text.data()), 2 * text.size());
        Add(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
    }
    // The number of places in writable memory that hold any of the patterns.
    [[nodiscard]] int Count() {
        int found = 0;
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            unsigned long start = 0;
            unsigned long end = 0;
            char permissions[8] = {};
            if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &end, permissions) != 3 ||
                permissions[0] != 'r' || permissions[1] != 'w' ||
                // Sanitizer shadows are terabytes of reserved address space, never secrets.
                end - start > (std::uint64_t{1} << 32)) {
                continue;
            }
            // The search's own area is left out, also where the system merged it with a
            // neighbouring mapping.
            const auto areaStart = reinterpret_cast<std::uintptr_t>(area_);
            const std::uintptr_t areaEnd = areaStart + kAreaSize;
            if (start < areaEnd && areaStart < end) {
                if (start < areaStart) {
                    found += CountIn(start, areaStart);
                }
                if (areaEnd < end) {
                    found += CountIn(areaEnd, end);
                }
                continue;
            }
            found += CountIn(start, end);
        }
        return found;
    }

  private:
    static constexpr std::size_t kAreaSize = 2 * 1024 * 1024;
    static constexpr std::size_t kChunk = 1024 * 1024;
    static constexpr std::size_t kOverlap = 4096;

    struct Pattern {
        std::size_t at;
        std::size_t size;
    };

    void Add(const std::uint8_t* bytes, std::size_t size) {
        const std::size_t at = kChunk + kOverlap + used_;
        std::memcpy(area_ + at, bytes, size);
        patterns_.push_back({at, size});
        used_ += size;
    }

    int CountIn(unsigned long start, unsigned long end) {
        int found = 0;
        std::size_t carried = 0;
        for (unsigned long at = start; at < end; at += kChunk) {
            const std::size_t size = std::min<unsigned long>(kChunk, end - at);
            iovec local{area_ + carried, size};
            iovec remote{reinterpret_cast<void*>(at), size};
            const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
            if (got <= 0) {
                carried = 0;
                continue;
            }
            const std::size_t filled = carried + static_cast<std::size_t>(got);
            for (const Pattern& pattern : patterns_) {
                const std::uint8_t* from = area_;
                while (const void* hit =
                           ::memmem(from, filled - static_cast<std::size_t>(from - area_),
                                    area_ + pattern.at, pattern.size)) {
                    ++found;
                    from = static_cast<const std::uint8_t*>(hit) + 1;
                }
            }
            // The tail goes to the front, so that a pattern across two chunks is found; a hit
            // inside the tail is counted once more at worst, which only errs towards failing.
            carried = std::min(kOverlap, filled);
            std::memmove(area_, area_ + filled - carried, carried);
        }
        return found;
    }

    std::uint8_t* area_ = nullptr;
    std::vector<Pattern> patterns_;
    std::size_t used_ = 0;
};

}  // namespace testing_support
