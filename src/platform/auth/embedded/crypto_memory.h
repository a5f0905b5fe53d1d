#pragma once

#include <cstddef>

namespace embedded {

// The allocation functions handed to libcrypto when it is opened (CRYPTO_set_mem_functions).
// Blocks below kLargeBlock bytes are malloc's own; each larger one, such as the 32 MiB that
// scrypt works in, is a mapping of its own, in 2 MiB pages where the system has them. scrypt
// reads that memory at random: in 4 KiB pages it pays some 8,000 page faults and a TLB miss at
// nearly every read, and takes about twice as long.
class CryptoMemory
{
public:
    static constexpr std::size_t kLargeBlock = std::size_t(4) << 20;

    static void *allocate(std::size_t size, const char *file, int line);
    // As libcrypto's own: a size of 0 frees the block and gives nothing back.
    static void *reallocate(void *block, std::size_t size, const char *file, int line);
    static void release(void *block, const char *file, int line);
    // Whether `block` lies in a mapping of its own (for tests).
    static bool isMapped(const void *block);
};

} // namespace embedded
