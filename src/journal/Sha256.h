// SHA-256 digests (FIPS 180-4) as lower-case hex, computed by nettle.
#pragma once

#include <nettle/sha2.h>

#include <optional>
#include <string>
#include <string_view>

// A digest fed in pieces, so a long line or a large file never has to be held whole.
class Sha256 {
public:
    Sha256();

    void update(std::string_view bytes);
    // The 64 lower-case hex digits of everything fed so far; the digest cannot be fed after this.
    std::string finishHex();

private:
    sha256_ctx m_context;
};

std::string sha256Hex(std::string_view bytes);

// The digest of a file's bytes, read in pieces; nothing when the file cannot be opened or read.
std::optional<std::string> sha256OfFile(const std::string& path);
