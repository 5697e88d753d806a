// SPDX-License-Identifier: MIT
// Replaces the global operator new and delete to count live allocations, so a
// test can show that repeated work leaves nothing behind, and all allocations,
// so it can show that work allocates nothing at all.
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> live{0};
std::atomic<long> made{0};
}

long live_allocations() { return live; }
long allocations_made() { return made; }

void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) {
        ++live;
        ++made;
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) --live;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++live, ++made;
    return p;
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
