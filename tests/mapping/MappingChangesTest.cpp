/*
 * Checks the two ways a mapping list is changed and logged. applyDialogTarget acts on the index
 * the dialog found for a name beforehand; changeMappingLine acts on a chosen line index. Each case
 * starts from the same four-line list and compares the returned change, reduced to a plain Change,
 * with the bytes the list would save. No returned change means nothing is logged.
 */
#include "mapping/MappingChanges.h"

#include "mapping/MappingList.h"

#include <gtest/gtest.h>

namespace {

const std::string Lines = "butane\tB1\r\nNAME=XY\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n";

struct Change {
    long fileLine;
    std::string component;
    std::optional<std::string> oldTarget;
    std::optional<std::string> newTarget;
};

// Checks that the list name was passed through, then keeps only the fields the cases compare.
std::optional<Change> plain(const std::optional<MappingChangeFacts>& f) {
    if (!f) {
        return std::nullopt;
    }
    EXPECT_EQ(f->list, "Fields.txt");
    return Change{f->fileLine, f->component, f->oldTarget, f->newTarget};
}

bool operator==(const Change& a, const Change& b) {
    return a.fileLine == b.fileLine && a.component == b.component && a.oldTarget == b.oldTarget &&
           a.newTarget == b.newTarget;
}

// As the field mapping dialog applies a target: the first line of the name, found before the dialog opened.
TEST(MappingChanges, TheDialogsChangeOfOneList) {
    struct Case {
        const char* what;
        std::string name;
        std::string target;
        std::optional<Change> change;
        std::string file;
    };
    const Case cases[] = {
        {"new target", "BUTANE", "NEW", Change{1, "BUTANE", "B1", "NEW"},
         "BUTANE\tNEW\r\nNAME=XY\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n"},
        {"same target, name respelled", "BUTANE", "B1", std::nullopt,
         "BUTANE\tB1\r\nNAME=XY\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n"},
        {"deleted: only the first line", "BUTANE", "", Change{1, "butane", "B1", std::nullopt},
         "NAME=XY\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n"},
        {"added at the end", "PROPANE", "P", Change{5, "PROPANE", std::nullopt, "P"}, Lines + "PROPANE\tP\r\n"},
        {"nothing to delete", "PROPANE", "", std::nullopt, Lines},
    };
    for (const auto& c : cases) {
        MappingList list = MappingList::fromBytes(Lines);
        const long index = list.find(c.name);
        EXPECT_EQ(plain(applyDialogTarget(list, "Fields.txt", c.name, c.target, index)), c.change) << c.what;
        EXPECT_EQ(list.toBytes(), c.file) << c.what;
    }
}

// As the mapping overview changes one chosen line, whichever of several of a name it is.
TEST(MappingChanges, TheOverviewsChangeOfOneLine) {
    struct Case {
        const char* what;
        size_t index;
        std::string target;
        std::optional<Change> change;
        std::string file;
    };
    const Case cases[] = {
        {"second line of a name", 2, "NEW", Change{3, "BUTANE", "B2", "NEW"},
         "butane\tB1\r\nNAME=XY\r\nBUTANE\tNEW\r\nHEXANE\tHX\r\n"},
        {"same target", 3, "HX", std::nullopt, Lines},
        {"deleted", 3, "", Change{4, "HEXANE", "HX", std::nullopt}, "butane\tB1\r\nNAME=XY\r\nBUTANE\tB2\r\n"},
        {"line without TAB deleted", 1, "", Change{2, "NAME=XY", std::nullopt, std::nullopt},
         "butane\tB1\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n"},
        {"line without TAB gets no target", 1, "X", std::nullopt, Lines},
        {"past the end", 9, "", std::nullopt, Lines},
    };
    for (const auto& c : cases) {
        MappingList list = MappingList::fromBytes(Lines);
        EXPECT_EQ(plain(changeMappingLine(list, "Fields.txt", c.index, c.target)), c.change) << c.what;
        EXPECT_EQ(list.toBytes(), c.file) << c.what;
    }
}

} // namespace
