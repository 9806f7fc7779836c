/*
 * Builds, once and on first use, lookup tables for Windows-1252 from ICU's converter: each byte's
 * character, its case-folded form, and a reverse index from character to byte. Decoding reads the
 * character table byte by byte; encoding looks each character up in the reverse index and fails at
 * the first one without a byte; the case-insensitive comparison compares folded forms. Every
 * function reaches the tables through tables(), whose static is built by the first call.
 */
#include "base/CodePage.h"

#include "base/Error.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

struct CodePageTables {
    std::array<char16_t, 256> characters{};
    // folded[b] is u_foldCase of characters[b], kept as one UTF-16 unit.
    std::array<char16_t, 256> folded{};
    // Byte + 1 of each character below U+2200 (where every character of the code page lies); 0 for none.
    std::array<uint16_t, 0x2200> bytesByCharacter{};
};

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

CodePageTables buildTables() {
    CodePageTables tables;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("windows-1252", &status));
    if (U_FAILURE(status) || !converter) {
        // Thrown during the static's initialisation in tables(), so that call throws and a later
        // call tries again.
        throw Error("Cannot open the windows-1252 converter");
    }
    // Stop instead of substituting, so an undefined byte is seen as such.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        UChar out[4];
        status = U_ZERO_ERROR;
        // Reset before each byte so that no state from the previous conversion carries over.
        ucnv_reset(converter.get());
        const int32_t length = ucnv_toUChars(converter.get(), out, 4, &in, 1, &status);
        // An undefined byte keeps its own value as a character, so it survives a round trip.
        const char16_t c = U_SUCCESS(status) && length == 1 ? out[0] : static_cast<char16_t>(byte);
        tables.characters[static_cast<size_t>(byte)] = c;
        tables.folded[static_cast<size_t>(byte)] = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
    // Walking from 255 down lets the lowest byte win when two bytes share a character; byte + 1 is
    // stored so that 0 can mean none while byte 0 is still stored as 1.
    for (int byte = 255; byte >= 0; --byte) {
        const char16_t c = tables.characters[static_cast<size_t>(byte)];
        if (c < tables.bytesByCharacter.size()) {
            tables.bytesByCharacter[c] = static_cast<uint16_t>(byte + 1);
        }
    }
    return tables;
}

const CodePageTables& tables() {
    // A function-local static, so the tables are built once, on the first call, with
    // initialisation the language makes thread-safe.
    static const CodePageTables built = buildTables();
    return built;
}

std::optional<char> byteOf(char16_t c, const CodePageTables& t) {
    if (c < t.bytesByCharacter.size()) {
        if (const uint16_t entry = t.bytesByCharacter[c]) {
            // entry - 1 undoes the + 1 stored by buildTables.
            return static_cast<char>(entry - 1);
        }
        return std::nullopt;
    }
    // Not reached with ICU's table; kept so that no character of the converter can be lost.
    for (size_t byte = 0; byte < t.characters.size(); ++byte) {
        if (t.characters[byte] == c) {
            return static_cast<char>(byte);
        }
    }
    return std::nullopt;
}

} // namespace

char16_t codePageCharacter(unsigned char byte) {
    return tables().characters[byte];
}

std::optional<char> codePageByte(char16_t character) {
    return byteOf(character, tables());
}

std::u16string decodeCodePage(std::string_view bytes) {
    // One unit per byte, so the result is sized up front and filled in place.
    std::u16string text(bytes.size(), u'\0');
    decodeCodePage(bytes, text.data());
    return text;
}

void decodeCodePage(std::string_view bytes, char16_t* out) {
    const CodePageTables& t = tables();
    for (unsigned char c : bytes) {
        *out++ = t.characters[c];
    }
}

std::optional<std::string> encodeCodePage(std::u16string_view text) {
    const CodePageTables& t = tables();
    std::string bytes(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        std::optional<char> byte = byteOf(text[i], t);
        // The whole encoding fails at the first character without a byte; no partial bytes are
        // returned.
        if (!byte) {
            return std::nullopt;
        }
        bytes[i] = *byte;
    }
    return bytes;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const CodePageTables& t = tables();
    for (size_t i = 0; i < a.size(); ++i) {
        // Each byte is compared through its folded character rather than its raw value, so the
        // same letter in either case matches.
        if (t.folded[static_cast<unsigned char>(a[i])] != t.folded[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}
