/*
 * Caches cast offsets in a fixed table of atomic words that threads share without a lock. Both
 * functions walk the same probe sequence from the key's home slot, and entries are never removed
 * or changed, so an empty slot ends a search.
 */
#include "engine/core/ComponentCast.h"

#include <array>
#include <atomic>

namespace engine::detail {

namespace {
// Open addressing over one 64-bit word a pair (key high, offset low), so readers on any
// thread see a whole entry or none. Pairs past the table are simply not kept.
constexpr std::size_t kSlots = 8192;
constexpr int kProbes = 32;
std::array<std::atomic<std::uint64_t>, kSlots> g_casts{};

std::uint64_t KeyOf(std::uint32_t concrete, std::uint32_t query) {
    // Zero marks an empty slot, so it doubles as "no key": concrete type 0 and indices over 16
    // bits are not cached.
    if (!concrete || concrete > 0xFFFF || query > 0xFFFF) return 0;
    // Types 3 and 5 give 0x00030005 in the high half, leaving the low half free for the offset.
    return (static_cast<std::uint64_t>(concrete) << 16 | query) << 32;
}

std::size_t HomeOf(std::uint64_t key) { return static_cast<std::size_t>((key >> 32) * 0x9E3779B1u) % kSlots; }
}  // namespace

std::uint32_t NextComponentTypeIndex() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

bool FindCast(std::uint32_t concrete, std::uint32_t query, std::int32_t& offset) {
    const std::uint64_t key = KeyOf(concrete, query);
    if (!key) return false;
    std::size_t i = HomeOf(key);
    for (int n = 0; n < kProbes; ++n, i = (i + 1) % kSlots) {
        const std::uint64_t e = g_casts[i].load(std::memory_order_acquire);
        if (!e) return false;
        if ((e & 0xFFFFFFFF00000000ull) == key) {
            offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(e));
            return true;
        }
    }
    return false;
}

void KeepCast(std::uint32_t concrete, std::uint32_t query, std::int32_t offset) {
    const std::uint64_t key = KeyOf(concrete, query);
    if (!key) return;
    // Through uint32_t first, so a negative offset such as -8 does not sign-extend over the key.
    const std::uint64_t entry = key | static_cast<std::uint32_t>(offset);
    std::size_t i = HomeOf(key);
    for (int n = 0; n < kProbes; ++n, i = (i + 1) % kSlots) {
        std::uint64_t e = g_casts[i].load(std::memory_order_acquire);
        if (!e && g_casts[i].compare_exchange_strong(e, entry, std::memory_order_acq_rel)) return;
        // A failed exchange loads the winner's word into e: if it holds the same pair the work is
        // done, otherwise the next slot is tried.
        if ((e & 0xFFFFFFFF00000000ull) == key) return;
    }
}

}  // namespace engine::detail
