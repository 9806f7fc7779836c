// SHA-256 digests (FIPS 180-4) as lower-case hex.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
    void compress(const unsigned char* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<unsigned char, 64> m_block{};
    std::size_t m_blockFill = 0;
    std::uint64_t m_length = 0; // bytes fed
};

std::string sha256Hex(std::string_view bytes);

// The digest of a file's bytes, read in pieces; nothing when the file cannot be opened or read.
std::optional<std::string> sha256OfFile(const std::string& path);
