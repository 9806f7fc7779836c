/*
 * Checks that DisplayText keeps the program's own code-page text apart from text in the locale's
 * encoding, such as file names and system error reasons. It also checks that an Error raised by
 * file reading carries such a text. The helper render tags each piece with its encoding so the
 * split is visible.
 */
#include "base/DisplayText.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Encoding = DisplayText::Encoding;

std::string render(const DisplayText& text) {
    std::string shown;
    for (const auto& piece : text.pieces()) {
        shown += (piece.encoding == Encoding::codePage ? "[text:" : "[locale:") + piece.bytes + "]";
    }
    return shown;
}

TEST(DisplayText, FileNamesAndSystemTextsStayApartFromTheProgramsText) {
    DisplayText text("Illegal sample# [0012A4]in file ");
    // Appending an empty string or an empty file name adds no piece, so only two pieces remain.
    text.appendFileName("rapport-\xC3\xA9.txt").append("").appendFileName("");
    EXPECT_EQ(render(text), "[text:Illegal sample# [0012A4]in file ][locale:rapport-\xC3\xA9.txt]");
    // bytes() joins the pieces' bytes as they are, without converting either encoding.
    EXPECT_EQ(text.bytes(), "Illegal sample# [0012A4]in file rapport-\xC3\xA9.txt");
    EXPECT_TRUE(DisplayText().pieces().empty());
}

TEST(DisplayText, FileErrorsNameTheFileAndTheReasonInTheLocalesEncoding) {
    TempDir dir;
    const std::string missing = dir.file("rapport-\xC3\xA9.txt");
    try {
        readWholeFile(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(render(e.displayText()),
                  "[text:Cannot open file \"][locale:" + missing + "][text:\". ][locale:No such file or directory]");
        // what() gives the same joined bytes as DisplayText::bytes, with the UTF-8 file name
        // unchanged.
        EXPECT_EQ(e.what(), "Cannot open file \"" + missing + "\". No such file or directory");
    }
}

} // namespace
