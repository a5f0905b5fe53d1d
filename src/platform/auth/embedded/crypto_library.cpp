#include "platform/auth/embedded/crypto_library.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/crypto_memory.h"

#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

namespace embedded {

namespace {

// The library of the headers this was built with.
constexpr const char *kLibraryName = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

struct Functions
{
    decltype(&::EVP_PBE_scrypt) scrypt = nullptr;
    decltype(&::RAND_bytes) randomBytes = nullptr;
    decltype(&::CRYPTO_memcmp) compare = nullptr;
};

template<typename Function>
void resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

// Opened once, by the first thread that asks, and kept for the life of the process.
const Functions &functions()
{
    static const Functions loaded = [] {
        Functions found;
        if (void *library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL)) {
            // Before the library's first allocation, or it keeps its own functions (if another
            // part of the program already uses it, it does).
            decltype(&::CRYPTO_set_mem_functions) setMemoryFunctions = nullptr;
            resolve(library, "CRYPTO_set_mem_functions", setMemoryFunctions);
            if (setMemoryFunctions)
                setMemoryFunctions(&CryptoMemory::allocate, &CryptoMemory::reallocate, &CryptoMemory::release);
            resolve(library, "EVP_PBE_scrypt", found.scrypt);
            resolve(library, "RAND_bytes", found.randomBytes);
            resolve(library, "CRYPTO_memcmp", found.compare);
        }
        return found;
    }();
    if (!loaded.scrypt || !loaded.randomBytes || !loaded.compare)
        throw auth::AuthError(
            QStringLiteral("internal-error"),
            QStringLiteral("The cryptography library %1 cannot be opened").arg(QString::fromLatin1(kLibraryName)));
    return loaded;
}

} // namespace

int CryptoLibrary::scrypt(const char *secret, std::size_t secretLength, const unsigned char *salt,
                          std::size_t saltLength, std::uint64_t n, std::uint64_t r, std::uint64_t p,
                          std::uint64_t maxMemory, unsigned char *key, std::size_t keyLength)
{
    return functions().scrypt(secret, secretLength, salt, saltLength, n, r, p, maxMemory, key, keyLength);
}

int CryptoLibrary::randomBytes(unsigned char *buffer, int count)
{
    return functions().randomBytes(buffer, count);
}

int CryptoLibrary::constantTimeCompare(const void *a, const void *b, std::size_t length)
{
    return functions().compare(a, b, length);
}

} // namespace embedded
