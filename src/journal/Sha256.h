// SHA-256 digests as lower-case hex, computed by OpenSSL's libcrypto.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A digest fed in pieces, so a long line or a large file never has to be held whole.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The 64 lower-case hex digits of everything fed so far; the digest cannot be fed after this.
    std::string finishHex();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

std::string sha256Hex(std::string_view bytes);

// The digest of a file's bytes, read in pieces; nothing when the file cannot be opened or read.
std::optional<std::string> sha256OfFile(const std::string& path);
