#pragma once

#include <cstddef>
#include <cstdint>

namespace embedded {

// The few libcrypto functions the embedded accounts use, from the system's library opened at
// their first use instead of when the program starts: loading it and binding its thousands of
// symbols cost every start, and only signing in and creating accounts need it. Each returns
// what the library's function of the same job returns, and throws an AuthError
// (internal-error) when the library cannot be opened.
class CryptoLibrary
{
public:
    // EVP_PBE_scrypt: 1 once `key` holds the derived key.
    static int scrypt(const char *secret, std::size_t secretLength, const unsigned char *salt, std::size_t saltLength,
                      std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint64_t maxMemory, unsigned char *key,
                      std::size_t keyLength);
    // RAND_bytes: 1 once `buffer` holds `count` cryptographically secure random bytes.
    static int randomBytes(unsigned char *buffer, int count);
    // CRYPTO_memcmp: 0 when equal, in a time that does not depend on where they differ.
    static int constantTimeCompare(const void *a, const void *b, std::size_t length);
};

} // namespace embedded
