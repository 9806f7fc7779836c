#include "base/PlainSortKeys.h"

#include "base/CodePage.h"

#include <unicode/coll.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <cstring>
#include <optional>

namespace {

// Longer names are left to ICU, so that the table of tails stays small.
constexpr size_t MaxLength = 256;

// ICU's key is the primary bytes, the level separator 01, then the secondary weights, where a run of
// n common secondary weights is written as the one byte 04 + n (for short runs).
constexpr char LevelSeparator = '\x01';
const std::string OneCommonSecondary("\x01\x05", 2);
const std::string TwoCommonSecondaries("\x01\x06", 2);

} // namespace

std::unique_ptr<PlainSortKeys> PlainSortKeys::build(const icu::Collator& collator, IcuKey icuKey) {
    // These settings let neighbouring characters change each other's weights or add levels to the key
    // (digits read as numbers, punctuation moved to a fourth level, a case level, French accents read
    // backwards); such collators keep ICU for every name.
    UErrorCode status = U_ZERO_ERROR;
    if (collator.getAttribute(UCOL_STRENGTH, status) != UCOL_SECONDARY ||
        collator.getAttribute(UCOL_ALTERNATE_HANDLING, status) != UCOL_NON_IGNORABLE ||
        collator.getAttribute(UCOL_CASE_LEVEL, status) != UCOL_OFF ||
        collator.getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_OFF ||
        collator.getAttribute(UCOL_FRENCH_COLLATION, status) != UCOL_OFF || U_FAILURE(status)) {
        return nullptr;
    }
    std::unique_ptr<PlainSortKeys> table(new PlainSortKeys(std::move(icuKey)));
    for (int c = 1; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        std::string key = table->m_icuKey(one);
        size_t separator = key.find(LevelSeparator);
        if (separator == 0 || separator > 4 || key.compare(separator, std::string::npos, OneCommonSecondary) != 0) {
            continue;
        }
        // Twice in a row it must give its primary bytes twice: its first byte is never left out, as ICU
        // does for repeated lead bytes of some scripts.
        std::string primary = key.substr(0, separator);
        if (table->m_icuKey(one + one) != primary + primary + TwoCommonSecondaries) {
            continue;
        }
        table->m_primaryLength[static_cast<size_t>(c)] = static_cast<uint8_t>(primary.size());
        std::memcpy(table->m_primary[static_cast<size_t>(c)].data(), primary.data(), primary.size());
    }
    // A contraction (such as "ch" in Czech, or "l" and a middle dot) gives its characters other weights
    // together than apart. It can only happen in a name if all its characters can: every character of
    // one after its first stops being plain, so a plain name never holds a whole contraction.
    icu::UnicodeSet contractions;
    ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    for (icu::UnicodeSetIterator it(contractions); it.next();) {
        if (!it.isString()) {
            continue;
        }
        // Names are code-page bytes: a contraction matters when each of its characters has a byte.
        const icu::UnicodeString& text = it.getString();
        std::vector<unsigned char> bytes;
        for (int32_t i = 0; i < text.length(); ++i) {
            if (std::optional<char> byte = codePageByte(text.charAt(i))) {
                bytes.push_back(static_cast<unsigned char>(*byte));
            } else {
                bytes.clear();
                break;
            }
        }
        for (size_t i = 1; i < bytes.size(); ++i) {
            table->m_primaryLength[bytes[i]] = 0;
        }
    }
    std::string plain;
    for (int c = 1; c < 256; ++c) {
        if (table->isPlain(static_cast<unsigned char>(c))) {
            plain.push_back(static_cast<char>(c));
        }
    }
    if (plain.empty()) {
        return nullptr;
    }
    table->m_reference = table->isPlain('A') ? 'A' : plain.front();
    // A last check against ICU itself, on every plain character in a row and backwards.
    std::string backwards(plain.rbegin(), plain.rend());
    for (const std::string& sample : {plain.substr(0, MaxLength), backwards.substr(0, 40)}) {
        std::string key;
        if (!table->append(sample, key) || key != table->m_icuKey(sample)) {
            return nullptr;
        }
    }
    return table;
}

std::unique_ptr<PlainSortKeys> PlainSortKeys::copyWith(IcuKey icuKey) const {
    std::unique_ptr<PlainSortKeys> copy(new PlainSortKeys(*this));
    copy->m_icuKey = std::move(icuKey);
    return copy;
}

bool PlainSortKeys::append(std::string_view name, std::string& keys) {
    if (name.empty() || name.size() > MaxLength) {
        return false;
    }
    char primaries[MaxLength * 4 + 4];
    size_t used = 0;
    for (unsigned char c : name) {
        size_t length = m_primaryLength[c];
        if (length == 0) {
            return false;
        }
        std::memcpy(primaries + used, m_primary[c].data(), 4);
        used += length;
    }
    const std::string& rest = tail(name.size());
    if (rest.empty()) {
        return false;
    }
    keys.append(primaries, used).append(rest);
    return true;
}

const std::string& PlainSortKeys::tail(size_t length) {
    if (m_tails.size() <= length) {
        m_tails.resize(length + 1);
    }
    std::string& rest = m_tails[length];
    if (rest.empty()) {
        std::string key = m_icuKey(std::string(length, m_reference));
        const auto& primary = m_primary[static_cast<unsigned char>(m_reference)];
        size_t primaryLength = m_primaryLength[static_cast<unsigned char>(m_reference)];
        size_t primaries = length * primaryLength;
        bool asExpected = key.size() > primaries && key[primaries] == LevelSeparator;
        for (size_t i = 0; asExpected && i < length; ++i) {
            asExpected = key.compare(i * primaryLength, primaryLength, primary.data(), primaryLength) == 0;
        }
        // Left empty otherwise: names of this length go to ICU.
        if (asExpected) {
            rest = key.substr(primaries);
        }
    }
    return rest;
}
