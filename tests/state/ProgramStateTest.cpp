#include "state/ProgramState.h"

#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Which keys take their defaults is the configuration reader's business; here: refusal reads nothing, and an
// accepted file fills the FTP settings and the user list.
TEST(ProgramState, OpeningTheConfigurationReadsFtpAndUsersOrRefuses) {
    struct Case {
        const char* what;
        const char* contents; // null: no file
        bool opened;
        FtpSettings ftp; // default-constructed for a refusal: nothing is read
        std::vector<std::string> users;
    };
    const Case cases[] = {
        {"no file", nullptr, false, {}, {}},
        {"empty [ftp]", "[ftp]\r\n[users]\r\nadmin=x\r\n", false, {}, {}},
        {"every key, sections in other case, users in file order",
         "[FTP]\r\nhost=ftp.lab\r\nusername=u\r\npassword=p=q\r\nfilename=OUT.DAT\r\ncopyto=/arch\r\n"
         "[Users]\r\nbob=\r\nadmin=secret\r\n",
         true,
         {"ftp.lab", 21, "u", "p=q", "OUT.DAT", "/arch"},
         {"bob=", "admin=secret"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.contents != nullptr) {
            dir.write("VarloXfer.ini", c.contents);
        }
        ProgramState state;
        EXPECT_EQ(state.openConfiguration(dir.dir()), c.opened);
        EXPECT_EQ(state.configFileName, dir.file("VarloXfer.ini"));
        const FtpSettings& expected = c.ftp;
        EXPECT_EQ(state.ftp.host, expected.host);
        EXPECT_EQ(state.ftp.port, expected.port);
        EXPECT_EQ(state.ftp.username, expected.username);
        EXPECT_EQ(state.ftp.password, expected.password);
        EXPECT_EQ(state.ftp.remoteFileName, expected.remoteFileName);
        EXPECT_EQ(state.ftp.copyToDir, expected.copyToDir);
        EXPECT_EQ(state.userList, c.users);
    }
}

// A missing mapping file is an empty list, silently; one that cannot be read is named once and never saved over.
TEST(ProgramState, MappingFilesLoadOrAreNamedWhenUnreadable) {
    TempDir dir;
    dir.write("Fields.txt", "BENZENE\tBZ\r\n");
    std::filesystem::create_symlink(dir.file("Fields2.txt"), dir.file("Fields2.txt")); // a link to itself
    ProgramState state;
    OperatorRecorder op;
    state.loadMappings(dir.dir(), op);
    EXPECT_EQ(state.fieldMap.value("benzene"), "BZ");
    EXPECT_EQ(state.fieldMap2.count(), 0u);
    EXPECT_EQ(op.events, std::vector<std::string>{"log: Could not read " + dir.file("Fields2.txt") +
                                                  " (Too many levels of symbolic links): mapping changes will not"
                                                  " be saved"});
    EXPECT_THROW(state.fieldMap2.save(dir.file("Fields2.txt")), std::exception);

    TempDir empty;
    OperatorRecorder quiet;
    state.loadMappings(empty.dir(), quiet);
    EXPECT_EQ(state.fieldMap.count(), 0u);
    EXPECT_TRUE(quiet.events.empty());
}

} // namespace
