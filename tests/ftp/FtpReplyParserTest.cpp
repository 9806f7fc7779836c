/*
 * Tests the reply parser, which takes a reply's lines one at a time and returns a reply only once
 * its last line has arrived. The table cases feed lines until a reply comes back and check how
 * many lines were used, the numeric code, the code text, the text lines and the message a
 * rejection would carry. Further tests cover the parser's state across consecutive replies, the
 * bound on a multi-line reply's total size, and the free functions that recognise a reply's
 * opening and closing lines.
 */
#include "ftp/FtpReplyParser.h"

#include "ftp/FtpErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct ReplyCase {
    const char* what;
    Lines lines; // as the connection hands them over, without LF and the CR before it
    // Lines after the used count belong to the next reply and must not be taken into this one.
    size_t used; // lines taken when the reply was complete; the rest start the next reply
    int code;
    // The code characters as received; code itself is 0 when they are not a number.
    std::string codeText;
    Lines text;
    // The text lines, each ended by CR LF.
    std::string rejection; // the ReplyError message when the code is not accepted
};

const ReplyCase ReplyCases[] = {
    {"one line", {"220 Service ready"}, 1, 220, "220", {"Service ready"}, "Service ready\r\n"},
    {"three digits only", {"220"}, 1, 220, "220", {""}, "\r\n"},
    {"four characters give an empty text", {"220 "}, 1, 220, "220", {""}, "\r\n"},
    {"multi-line ends at a short line",
     {"230-Welcome", "Hi", "230 done"},
     2,
     230,
     "230",
     {"Welcome", ""},
     "Welcome\r\n\r\n"},
    {"continuation lines up to the end marker",
     {"230-Welcome", "230-more", "2301 x", "230 done"},
     4,
     230,
     "230",
     {"Welcome", "more", " x", "done"},
     "Welcome\r\nmore\r\n x\r\ndone\r\n"},
    {"another code with a blank does not end it",
     {"230-a", "231 b", "230 c"},
     3,
     230,
     "230",
     {"a", "b", "c"},
     "a\r\nb\r\nc\r\n"},
    {"blank and control-only lines are skipped before and inside",
     {"", "   ", "\t\x01", "220-a", "\x02", "", "220 b"},
     7,
     220,
     "220",
     {"a", "b"},
     "a\r\nb\r\n"},
    {"not a number", {"abc"}, 1, 0, "abc", {""}, "\r\n"},
    {"a number with a letter", {"22x ok"}, 1, 0, "22x", {"ok"}, "ok\r\n"},
    {"end marker compared ignoring case", {"ab1-x", "AB1 y"}, 2, 0, "ab1", {"x", "y"}, "x\r\ny\r\n"},
    {"hyphen alone", {"220-", "220 x"}, 2, 220, "220", {"", "x"}, "\r\nx\r\n"},
    {"blanks around the line are trimmed", {"  220 ok  "}, 1, 220, "220", {"ok"}, "ok\r\n"},
    {"a CR left at the end is trimmed", {"220 b\r"}, 1, 220, "220", {"b"}, "b\r\n"},
    {"binary bytes",
     {std::string("\xff\xfe\x00\x80zz", 6)},
     1,
     0,
     std::string("\xff\xfe\x00\x80", 4),
     {"zz"},
     "zz\r\n"},
    {"leading control bytes shift the code",
     {std::string("\0\xff\x01\x02junk", 8)},
     1,
     0,
     "\xff\x01\x02j",
     {"unk"},
     "unk\r\n"},
    {"a refused login", {"530 Login incorrect."}, 1, 530, "530", {"Login incorrect."}, "Login incorrect.\r\n"},
};

TEST(FtpReplyParser, FindsTheEndSplitsCodeAndTextAndWordsTheRefusal) {
    for (const ReplyCase& c : ReplyCases) {
        SCOPED_TRACE(c.what);
        FtpReplyParser parser;
        std::optional<FtpReply> reply;
        size_t used = 0;
        // Feeds lines until a reply comes back, counting them, so any reply returned too early or
        // too late shows up as a wrong count.
        while (!reply && used < c.lines.size()) {
            reply = parser.feed(c.lines[used++]);
        }
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(used, c.used);
        // After a complete reply the parser is between replies again.
        EXPECT_FALSE(parser.inReply());
        EXPECT_EQ(reply->code, c.code);
        EXPECT_EQ(reply->codeText, c.codeText);
        EXPECT_EQ(reply->text, c.text);
        EXPECT_EQ(rejectionMessage(*reply), c.rejection);
    }
}

TEST(FtpReplyParser, NeedsMoreUntilTheReplyEndsAndThenStartsTheNextOne) {
    FtpReplyParser parser;
    // An empty line neither completes a reply nor opens one.
    EXPECT_FALSE(parser.feed(""));
    EXPECT_FALSE(parser.inReply());
    EXPECT_FALSE(parser.feed("150-Opening"));
    EXPECT_TRUE(parser.inReply());
    EXPECT_FALSE(parser.feed("150-still"));
    std::optional<FtpReply> first = parser.feed("150 go");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, (Lines{"Opening", "still", "go"}));
    std::optional<FtpReply> second = parser.feed("226 done");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, 226);
    EXPECT_EQ(second->text, Lines{"done"});
}

TEST(FtpReplyParser, AMultiLineReplyIsBoundedAsAWhole) {
    // 20 lines of 64 bytes and the end line of 7 make 1287; a single line is bounded by the line reader alone.
    for (size_t limit : {size_t{1287}, size_t{1286}}) {
        SCOPED_TRACE(limit);
        FtpReplyParser parser(limit);
        for (int i = 0; i < 20; ++i) {
            ASSERT_FALSE(parser.feed("220-" + std::string(60, 'x')));
        }
        if (limit == 1287) {
            EXPECT_TRUE(parser.feed("220 end"));
        } else {
            try {
                parser.feed("220 end");
                ADD_FAILURE() << "no LineTooLong";
            } catch (const LineTooLong& e) {
                EXPECT_STREQ(e.what(), "Max line length exceeded.");
            }
            // The exception also resets the parser, so the next line starts a new reply.
            EXPECT_FALSE(parser.inReply());
        }
    }
    // A single line of 104 bytes passes a limit of 10, because the limit applies only to replies
    // of several lines.
    FtpReplyParser parser(10);
    EXPECT_TRUE(parser.feed("220 " + std::string(100, 'y')));
}

TEST(FtpReplyParser, GrammarPieces) {
    EXPECT_TRUE(opensMultiLineReply("220-x"));
    EXPECT_TRUE(opensMultiLineReply("ab1-"));
    EXPECT_FALSE(opensMultiLineReply("220"));
    EXPECT_FALSE(opensMultiLineReply("220 x"));
    // The hyphen must be the fourth character; "22-0" has it third.
    EXPECT_FALSE(opensMultiLineReply("22-0"));

    // A line too short to carry a code ends the reply, as the table case with "Hi" shows.
    EXPECT_TRUE(endsMultiLineReply("Hi", "230-a"));
    EXPECT_TRUE(endsMultiLineReply("230 ", "230-a"));
    EXPECT_TRUE(endsMultiLineReply("XyZ done", "xYz-a"));
    EXPECT_FALSE(endsMultiLineReply("230-more", "230-a"));
    // A fourth digit or a different code in front of the blank does not end the reply.
    EXPECT_FALSE(endsMultiLineReply("2301 x", "230-a"));
    EXPECT_FALSE(endsMultiLineReply("231 x", "230-a"));

    FtpReply reply = parseFtpReply({"421-Too many users.", "421 Later."});
    EXPECT_EQ(reply.code, 421);
    EXPECT_EQ(reply.codeText, "421");
    EXPECT_EQ(rejectionMessage(reply), "Too many users.\r\nLater.\r\n");
    // The code may have more than three digits, while a leading minus sign is no number and gives
    // 0.
    EXPECT_EQ(parseFtpReply({"9999 x"}).code, 9999);
    EXPECT_EQ(parseFtpReply({"-12 x"}).code, 0);
}

} // namespace
