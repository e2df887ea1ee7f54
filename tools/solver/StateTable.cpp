// The visited-position table: its blocks of slots, the block the searches share, growing in place.
#include "tools/solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace solver {
namespace {

constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
// The fewest slots a table may grow to, whatever the memory budget.
constexpr std::size_t MIN_SLOTS = std::size_t(1) << 16;
// A short search starts with this many slots: most of them end early, and a table they would not
// fill costs them more to clear than to grow.
constexpr std::size_t FIRST_SLOTS = std::size_t(1) << 12;
// The searches share one block of this many slots (or of the most a table may have, when that is
// fewer), kept between them and between solves: a table that fits starts in it and grows into it in
// place, so that neither clearing nor growing one maps fresh pages, which the kernel must zero
// (past it, a table grows block by block). Its pages are backed only as the searches touch them.
constexpr std::size_t SHARED_SLOTS = std::size_t(1) << 22;
// Searches that may keep more keys than this get their table at full size from the start.
constexpr std::uint64_t LONG_SEARCH = std::uint64_t(1) << 18;
// Grow at 3/4 full; at the budget, stop at 7/8 so that probes stay short.
constexpr std::size_t GROW_NUMERATOR = 3;
constexpr std::size_t GROW_DENOMINATOR = 4;
constexpr std::size_t FULL_NUMERATOR = 7;
constexpr std::size_t FULL_DENOMINATOR = 8;

// Keys a search may add past its budget: it looks at the budget once per position expanded.
constexpr std::uint64_t KEY_SLACK = 4096;

} // namespace

std::size_t SlotBlock::BytesFor(std::size_t count) {
    return (count * sizeof(std::uint64_t) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
}

// Fresh anonymous pages are already zero, and unmapping gives them back at once.
SlotBlock::SlotBlock(std::size_t count) : count(count), capacity(count) {
    bytes = BytesFor(count);
    void* mapped =
        mmap(nullptr, bytes + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Keep the huge-page-aligned part only.
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = (start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    if (std::uintptr_t tail = start + HUGE_PAGE - aligned; tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    }
    data = reinterpret_cast<std::uint64_t*>(aligned);
    madvise(data, bytes, MADV_HUGEPAGE);
}

SlotBlock::~SlotBlock() {
    if (data != nullptr) {
        munmap(data, bytes);
    }
}

void SlotBlock::Swap(SlotBlock& other) noexcept {
    std::swap(data, other.data);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
    std::swap(bytes, other.bytes);
}

StateTable::Plan StateTable::PlanFor(std::size_t maxBytes, std::uint64_t expectedKeys) {
    Plan plan;
    plan.maxSlots = MIN_SLOTS;
    while (plan.maxSlots * 2 * sizeof(std::uint64_t) <= maxBytes) {
        plan.maxSlots *= 2;
    }
    // A long search gets room for the keys it expects at once, so that it need not grow the
    // table step by step (each step allocates afresh and moves every key); a short one starts
    // small, since most of them end early and a small table is quick to clear and stays in cache.
    // Growth stops at the same size either way, so what the table holds is the same.
    plan.first = FIRST_SLOTS;
    while (expectedKeys > LONG_SEARCH && plan.first < plan.maxSlots &&
           plan.first / GROW_DENOMINATOR * GROW_NUMERATOR < expectedKeys) {
        plan.first *= 2;
    }
    // The table grows only past its growth mark, and the search stops soon after its budget of
    // keys: this is as large as it can get before the next Reset.
    std::size_t most = plan.first;
    while (most < plan.maxSlots && most / GROW_DENOMINATOR * GROW_NUMERATOR < expectedKeys + KEY_SLACK) {
        most *= 2;
    }
    // While it grows the last time, the old half is held beside the new block; inside the shared
    // block, a copy of the old half. The shared block counts whole, whatever the search uses of it.
    plan.shared = std::min(SHARED_SLOTS, plan.maxSlots);
    if (most <= plan.shared) {
        plan.mostBytes =
            SlotBlock::BytesFor(plan.shared) + (most > plan.first ? most / 2 * sizeof(std::uint64_t) : 0);
    } else {
        plan.mostBytes = SlotBlock::BytesFor(most) + (most > plan.first ? SlotBlock::BytesFor(most / 2) : 0);
    }
    return plan;
}

void StateTable::Reset(std::size_t maxBytes, std::uint64_t expectedKeys) {
    const Plan plan = PlanFor(maxBytes, expectedKeys);
    maxSlots = plan.maxSlots;
    mostBytes = plan.mostBytes;
    const std::size_t block = plan.first <= plan.shared ? plan.shared : plan.first;
    if (slots.Capacity() != block || block != plan.shared) {
        // The old block goes before the new one comes, so that the two are never held together.
        slots = SlotBlock();
        slots = SlotBlock(block);
    }
    slots.SetSize(plan.first);
    if (block == plan.shared) {
        // Only the part this search starts with: growing in place clears the rest as it goes.
        std::fill(slots.begin(), slots.end(), 0);
    }
    count = 0;
    full = false;
    SetGrowthMark();
}

void StateTable::AfterFilling() {
    if (slots.size() < maxSlots) {
        Grow();
    } else if (count * FULL_DENOMINATOR > slots.size() * FULL_NUMERATOR) {
        full = true;
    }
}

void StateTable::SetGrowthMark() {
    growAt = slots.size() / GROW_DENOMINATOR * GROW_NUMERATOR;
}

void StateTable::Grow() {
    const std::size_t grown = slots.size() * 2;
    if (grown <= slots.Capacity()) {
        // Inside the block: the keys move out to a copy and back in.
        const std::vector<std::uint64_t> old(slots.begin(), slots.end());
        slots.SetSize(grown);
        std::fill(slots.begin(), slots.end(), 0);
        MoveIn(old.data(), old.data() + old.size());
    } else {
        SlotBlock old(grown);
        old.Swap(slots);
        MoveIn(old.begin(), old.end());
    }
    SetGrowthMark();
}

void StateTable::MoveIn(const std::uint64_t* first, const std::uint64_t* last) {
    const std::size_t mask = slots.size() - 1;
    for (; first != last; ++first) {
        if (const std::uint64_t slot = *first; slot != 0) {
            std::size_t i = Home(slot) & mask;
            while (slots[i] != 0) {
                i = (i + 1) & mask;
            }
            slots[i] = slot;
        }
    }
}

} // namespace solver
