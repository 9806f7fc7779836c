#include "base/Paths.h"

#include <gtest/gtest.h>

// The folder that the atomic save renames in and syncs, and that the journal and the preview's save check.
TEST(Paths, DirOfIsTheFolderAsWritten) {
    const struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"report.txt", "."},
        {"/report.txt", "/"},
        {"/opt/varloxfer/VarloXfer.ini", "/opt/varloxfer"},
        {"data/Fields.txt", "data"},
        {"../a b/r%1.txt", "../a b"},
        {"/opt/varloxfer/", "/opt/varloxfer"},
        {"", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dirOf(c.path), c.dir) << c.path;
    }
}
