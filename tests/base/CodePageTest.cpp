/*
 * Checks the single-byte Windows code page conversion. decodeCodePage and encodeCodePage turn byte
 * strings into UTF-16 and back, while codePageCharacter and codePageByte map a single unit.
 * equalIgnoringCase compares byte strings by folding case through the code page's own characters
 * rather than the process locale. Encoding yields an optional, which is empty when any character
 * has no byte.
 */
#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Decoding all 256 byte values must give one UTF-16 unit per byte, and encoding must give back the
// same 256 bytes. This holds the mapping to a one-to-one round trip over every byte, the five
// undefined ones included.
TEST(CodePage, EveryByteStringComesBackUnchanged) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::u16string text = decodeCodePage(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(encodeCodePage(text), all);
}

TEST(CodePage, BytesAreTheWindowsCharacters) {
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {0x41, u'A'},
        {0x80, u'\u20AC'},
        {0x82, u'\u201A'},
        {0x85, u'\u2026'},
        {0x8A, u'\u0160'},
        {0x8C, u'\u0152'},
        {0x8E, u'\u017D'},
        {0x96, u'\u2013'},
        {0x97, u'\u2014'},
        {0x99, u'\u2122'},
        {0x9A, u'\u0161'},
        {0x9F, u'\u0178'},
        {0xA0, u'\u00A0'},
        {0xE9, u'\u00E9'},
        {0xFF, u'\u00FF'},
        // The five undefined bytes stand for themselves.
        {0x81, u'\u0081'},
        {0x8D, u'\u008D'},
        {0x8F, u'\u008F'},
        {0x90, u'\u0090'},
        {0x9D, u'\u009D'},
    };
    // Each row is checked three ways: byte to character, character to byte, and through the
    // whole-string encoder, so the single-unit and string paths cannot disagree.
    for (const auto& c : cases) {
        // The byte is traced as an int so that a failure names its row as a number rather than as
        // a raw character.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(codePageCharacter(c.byte), c.character);
        EXPECT_EQ(codePageByte(c.character), static_cast<char>(c.byte));
        EXPECT_EQ(encodeCodePage(std::u16string(1, c.character)), std::string(1, static_cast<char>(c.byte)));
    }
}

// A string holding any character outside the code page gives no value at all, rather than a
// partial or substituted result. The last text shows that one bad character after encodable ones
// still refuses the whole string.
TEST(CodePage, CharactersWithoutAByteAreRefused) {
    // U+0080 and U+009A are Latin-1 control characters whose bytes mean "€" and "š" here.
    for (const char16_t* text :
         {u"\u0080", u"\u009A", u"\u0100", u"\u4E2D", u"\u2212", u"\U0001F600", u"\u0160imon\u4E2D"}) {
        EXPECT_FALSE(encodeCodePage(text).has_value());
    }
    EXPECT_FALSE(codePageByte(u'\u0080').has_value());
    // Characters beyond Latin-1 that the code page does hold encode to their bytes: Š to 0x8A and
    // € to 0x80.
    EXPECT_EQ(encodeCodePage(u"\u0160imon \u20AC"), "\x8Aimon \x80");
}

// Pairs marked equal differ only in letter case under the code page's mapping, including the pairs
// in 0x80 to 0x9F. Pairs marked unequal check that accents, an extra character, a trailing blank
// and the undefined bytes are not folded away.
TEST(CodePage, CaseIsFoldedTheSameWayInEveryLocale) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"FILENAME", "filename", true},                                 // the Turkish dotted and dotless i play no part
        {"Copyto", "COPYTO", true},     {"\x8Aimon", "\x9Aimon", true}, // Š and š
        {"\x9F", "\xFF", true},                                         // Ÿ and ÿ
        {"\x8C\x8E", "\x9C\x9E", true},                                 // Œ Ž and œ ž
        {"\xC9MILE", "\xE9mile", true},                                 // É and é
        {"\x8Aimon", "imon", false},    {"X\x80", "X", false},          {"\xE9", "e", false}, // accents count
        {"\xDF", "SS", false}, // one character is never two
        {"\x81", "\x8D", false},        {"host ", "host", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

} // namespace
