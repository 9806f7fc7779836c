// Collation keys of names made of plain characters, byte for byte as ICU makes them, without ICU.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// A character is plain when ICU gives it one collation element of its own: a primary weight whose bytes
// are written whole wherever it stands, and the common secondary weight; and when it cannot be part of a
// contraction. The key of a name made only of plain characters is then their primary bytes in order,
// followed by a tail that depends on nothing but the number of characters. Everything is read off the
// keys ICU makes for the same collator, so the keys are ICU's own; other names are left to ICU.
class PlainSortKeys {
public:
    // icuKey makes a key with ICU (as NameCollator::sortKey does); it is kept for the tails. Returns
    // nothing when the collator's settings can make characters interact (see the .cpp).
    using IcuKey = std::function<std::string(std::string_view)>;
    static std::unique_ptr<PlainSortKeys> build(const icu::Collator& collator, IcuKey icuKey);
    // The same table, making its tails with icuKey: for a collator of another thread.
    std::unique_ptr<PlainSortKeys> copyWith(IcuKey icuKey) const;

    // Appends the key of name and returns true; returns false, with keys as they were, when the name
    // is empty, longer than the table reaches or has a character that is not plain.
    bool append(std::string_view name, std::string& keys);

    bool isPlain(unsigned char c) const { return m_primaryLength[c] != 0; }

private:
    explicit PlainSortKeys(IcuKey icuKey) : m_icuKey(std::move(icuKey)) {}
    // The tail of the key of any plain name of length characters.
    const std::string& tail(size_t length);

    IcuKey m_icuKey;
    std::array<uint8_t, 256> m_primaryLength{}; // 0: not plain
    std::array<std::array<char, 4>, 256> m_primary{};
    char m_reference = 0;             // a plain character, to have ICU make the tails
    std::vector<std::string> m_tails; // by length, made when first needed
};
