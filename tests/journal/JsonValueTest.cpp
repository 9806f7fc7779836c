/*
 * Checks the JSON value type and the journal's text helpers. Values are written on one line and
 * read back equal, escapes from other writers are understood, and anything that is not strict JSON
 * is refused with an error message. Windows-1252 text converts to UTF-8. File names become valid
 * UTF-8 by percent-escaping bytes that are not UTF-8, and they convert back byte for byte.
 */
#include "journal/JsonValue.h"
#include "journal/JournalText.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonValue, WritesOneLineAndReadsItBackUnchanged) {
    const JsonValue value = JsonValue::object({
        {"text", JsonValue::string("tab\there \"quoted\" back\\slash line\nend \x01 \x7f é €")},
        {"count", JsonValue::number(-42)},
        {"yes", JsonValue::boolean(true)},
        {"none", JsonValue()},
        {"list", JsonValue::array({JsonValue::string("a"), JsonValue::array({}), JsonValue::object({})})},
    });
    const std::string line = value.toJson();
    EXPECT_EQ(line, "{\"text\":\"tab\\there \\\"quoted\\\" back\\\\slash line\\nend \\u0001 \\u007f é €\","
                    "\"count\":-42,\"yes\":true,\"none\":null,\"list\":[\"a\",[],{}]}");
    // No raw line break may appear, since each journal entry must fit on one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto back = JsonValue::parse(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_EQ(back->stringMember("text"), value.stringMember("text"));
    EXPECT_EQ(back->stringMember("count"), ""); // a number is not a string member
}

TEST(JsonValue, ReadsEscapesOfOtherWriters) {
    // A surrogate pair escape combines into one four-byte UTF-8 character, and \/ is read as '/'.
    const auto value = JsonValue::parse(" { \"a\" : \"\\u00e9\\ud83d\\ude00\\/\\b\\f\" , \"n\" : 1.5e-3 } ");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->stringMember("a"), "é\xF0\x9F\x98\x80/\b\f");
    // A number keeps its source text, exponent included.
    EXPECT_EQ(value->find("n")->text(), "1.5e-3");
}

struct BadJson {
    const char* what;
    std::string text;
};

TEST(JsonValue, RefusesWhatIsNotStrictJsonWithoutCrashing) {
    // Besides plain syntax errors, a repeated key, invalid UTF-8, lone surrogates, deep nesting
    // and an embedded NUL must all be refused, each with a non-empty error.
    const BadJson cases[] = {
        {"empty", ""},
        {"blank", "   "},
        {"unclosed object", "{\"a\":1"},
        {"unclosed string", "{\"a\":\"x}"},
        {"key named twice", "{\"a\":1,\"a\":2}"},
        {"Latin-1 byte in a string", "{\"a\":\"caf\xE9\"}"},
        {"overlong UTF-8", "\"\xC0\xAF\""},
        {"UTF-8 surrogate", "\"\xED\xA0\x80\""},
        {"escaped lone low surrogate", "\"\\udc00\""},
        {"escaped high surrogate without its pair", "\"\\ud800x\""},
        {"raw line break in a string", "\"a\nb\""},
        {"unknown escape", "\"\\x41\""},
        {"short unicode escape", "\"\\u12\""},
        {"leading zero", "01"},
        {"bare minus", "-"},
        {"fraction without digits", "1."},
        {"text after the value", "{} {}"},
        {"trailing comma", "[1,]"},
        {"single quotes", "{'a':1}"},
        {"nested too deeply", std::string(1000, '[') + std::string(1000, ']')},
        {"NUL inside", std::string("{\"a\":1}\0", 8)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonValue::parse(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(JournalText, CodePageTextsBecomeUtf8) {
    EXPECT_EQ(utf8FromWindows1252("BUTANE 1,2"), "BUTANE 1,2");
    // In this code page 0x80 and 0x9F are € and Ÿ, while bytes from 0xA0 up keep their own code
    // point.
    EXPECT_EQ(utf8FromWindows1252("\x80 \x9F \xE9 \xFF"), "€ Ÿ é ÿ");
    // The five bytes the code page leaves undefined keep their own number.
    EXPECT_EQ(utf8FromWindows1252("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    std::string all;
    // Every nonzero byte value must convert to valid UTF-8.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_TRUE(isValidUtf8(utf8FromWindows1252(all)));
}

TEST(JournalText, FileNamesKeepTheirBytes) {
    struct Case {
        std::string bytes;
        std::string written;
    };
    // A literal '%' is escaped as %25, so the reverse can tell an escape from a percent sign;
    // bytes of a cut-off UTF-8 sequence are escaped too.
    const Case cases[] = {
        {"/lab/reports/r-123456.txt", "/lab/reports/r-123456.txt"},
        {"/lab/caf\xC3\xA9/r.txt", "/lab/caf\xC3\xA9/r.txt"}, // UTF-8 stays as it is
        {"/lab/caf\xE9/r.txt", "/lab/caf%E9/r.txt"},          // a Latin-1 byte is escaped
        {"/lab/100%/r.txt", "/lab/100%25/r.txt"},
        {"/lab/\xC3", "/lab/%C3"}, // a UTF-8 character cut off
        {"/lab/\xF0\x9F\x98\x80", "/lab/\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(journalFileName(c.bytes), c.written) << c.bytes;
        EXPECT_TRUE(isValidUtf8(journalFileName(c.bytes)));
        EXPECT_EQ(fileNameFromJournal(c.written), c.bytes);
    }
    std::string every;
    for (int b = 1; b < 256; ++b) {
        every += static_cast<char>(b);
    }
    // Every nonzero byte survives the round trip through escape and unescape.
    EXPECT_EQ(fileNameFromJournal(journalFileName(every)), every);
    // A malformed escape, whether a non-hex digit or a single digit, makes the reverse return
    // nothing.
    EXPECT_FALSE(fileNameFromJournal("/a%G1"));
    EXPECT_FALSE(fileNameFromJournal("/a%4"));
}

} // namespace
