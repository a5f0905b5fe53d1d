#include "platform/auth/embedded/crypto_memory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <utility>

namespace embedded {

namespace {

constexpr std::size_t kPageBytes = std::size_t(2) << 20;

struct Mapping
{
    void *block = nullptr;
    std::size_t size = 0;
    std::size_t length = 0;
};

// Few large blocks live at once (one per password being hashed): a small table, looked at only
// while one does, so that the many small blocks pay nothing for it. Past its slots a large
// block is malloc's.
struct Mappings
{
    std::mutex lock;
    std::array<Mapping, 8> slots;
    std::atomic<int> live{0};
};

Mappings &mappings()
{
    static Mappings table;
    return table;
}

std::size_t roundedUp(std::size_t size)
{
    return (size + kPageBytes - 1) / kPageBytes * kPageBytes;
}

// A mapping of `length` bytes that starts on a 2 MiB boundary, so that all of it can be in
// 2 MiB pages; nothing when the system has no memory to map.
void *mapAligned(std::size_t length)
{
    void *raw = mmap(nullptr, length + kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundedUp(start);
    if (aligned > start)
        munmap(raw, aligned - start);
    // What is left of the extra page past the block.
    const std::size_t tail = start + kPageBytes - aligned;
    if (tail > 0)
        munmap(reinterpret_cast<void *>(aligned + length), tail);
    void *block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

// The mapping that holds `block`; an empty one if malloc gave it. Removed from the table when
// `remove` says so.
Mapping findMapping(const void *block, bool remove)
{
    Mappings &table = mappings();
    if (table.live.load(std::memory_order_acquire) == 0)
        return {};
    const std::lock_guard<std::mutex> guard(table.lock);
    for (Mapping &slot : table.slots) {
        if (slot.block != block)
            continue;
        if (!remove)
            return slot;
        table.live.fetch_sub(1, std::memory_order_release);
        return std::exchange(slot, Mapping{});
    }
    return {};
}

void *allocateMapped(std::size_t size)
{
    Mappings &table = mappings();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto unused =
        std::find_if(table.slots.begin(), table.slots.end(), [](const Mapping &slot) { return slot.block == nullptr; });
    if (unused == table.slots.end())
        return std::malloc(size);
    const std::size_t length = roundedUp(size);
    void *block = mapAligned(length);
    if (!block)
        return std::malloc(size);
    *unused = Mapping{block, size, length};
    table.live.fetch_add(1, std::memory_order_release);
    return block;
}

} // namespace

void *CryptoMemory::allocate(std::size_t size, const char *, int)
{
    if (size == 0)
        return nullptr;
    return size < kLargeBlock ? std::malloc(size) : allocateMapped(size);
}

void *CryptoMemory::reallocate(void *block, std::size_t size, const char *file, int line)
{
    if (!block)
        return allocate(size, file, line);
    if (size == 0) {
        release(block, file, line);
        return nullptr;
    }
    const Mapping mapping = findMapping(block, false);
    if (!mapping.block && size < kLargeBlock)
        return std::realloc(block, size);
    const std::size_t kept = mapping.block ? mapping.size : malloc_usable_size(block);
    void *moved = allocate(size, file, line);
    // As realloc: when no memory is left, the block stays as it was.
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(kept, size));
    release(block, file, line);
    return moved;
}

void CryptoMemory::release(void *block, const char *, int)
{
    if (!block)
        return;
    const Mapping mapping = findMapping(block, true);
    if (mapping.block)
        munmap(mapping.block, mapping.length);
    else
        std::free(block);
}

bool CryptoMemory::isMapped(const void *block)
{
    return block && findMapping(block, false).block;
}

} // namespace embedded
