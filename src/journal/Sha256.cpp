/*
 * Computes SHA-256 through nettle's sha256 context and renders the 32-byte digest as 64 lower-case
 * hex characters, either from bytes fed in pieces or from a file read in 64 KiB chunks.
 */
#include "journal/Sha256.h"

#include "base/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

Sha256::Sha256() {
    sha256_init(&m_context);
}

void Sha256::update(std::string_view bytes) {
    sha256_update(&m_context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::finishHex() {
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&m_context, sizeof digest, digest);
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (std::uint8_t byte : digest) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 0x0f];
    }
    return hex;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.finishHex();
}

std::optional<std::string> sha256OfFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor from passing into programs started by exec.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        return std::nullopt;
    }
    Sha256 digest;
    char buffer[65536];
    for (;;) {
        // Reads interrupted by a signal are retried; any other error gives nothing rather than a
        // digest of part of the file.
        ssize_t n = read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        digest.update(std::string_view(buffer, static_cast<size_t>(n)));
    }
    return digest.finishHex();
}
