/*
 * Tests the user-list helpers: the login and administrator checks, and adding users, deleting them
 * and setting their passwords. Each change must reach both the in-memory "name=password" list and
 * the [Users] section of an INI file. The UserChanges fixture writes a three-section file to a
 * temporary directory and opens it as a ProfileFile. It also records operator notices and journal
 * events, so each test can compare the list, the file text and the journal after a sequence of
 * calls. Refusals and failed writes must leave all three untouched.
 */
#include "users/UserList.h"

#include "base/Error.h"
#include "support/JournalRecorder.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"
#include "users/UserChanges.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

TEST(CheckLogin, FindsTheFirstNameIgnoringCaseAndComparesThePasswordExactly) {
    // Entries are scanned in order and the first name match wins. "Bob=" shadows "bob=second", so
    // "bob" logs in with an empty password and "second" is refused. An entry splits at its first
    // "=", which gives "eq" the password "a=b".
    const Entries users = {"admin=Secret", "Bob=", "eq=a=b", "bob=second", "\xc9mile=x", "\x8Aimon=s"};
    const struct {
        const char* what;
        std::string name;
        std::string password;
        // The notice for an unknown name has no final period, while a wrong password's notice has
        // one, so each case pins which check failed.
        const char* notice; // nullptr: accepted
    } cases[] = {
        {"exact name and password", "admin", "Secret", nullptr},
        {"name in another case", "ADMIN", "Secret", nullptr},
        {"name in another case beyond ASCII", "\xe9MILE", "x", nullptr},
        {"\"š\" typed for \"Š\", a Windows letter", "\x9AIMON", "s", nullptr},
        {"\"Š\" is a letter, not a control character to ignore", "imon", "s", "Incorrect login"},
        {"trailing space", "admin ", "Secret", "Incorrect login"},
        {"leading space", " admin", "Secret", "Incorrect login"},
        {"empty name", "", "", "Incorrect login"},
        {"unknown name", "carol", "Secret", "Incorrect login"},
        {"password in another case", "admin", "secret", "Incorrect login."},
        {"password with a trailing space", "admin", "Secret ", "Incorrect login."},
        {"empty stored password, empty typed", "bob", "", nullptr},
        {"empty stored password, something typed", "bob", "second", "Incorrect login."},
        {"\"=\" inside a password, typed in full", "eq", "a=b", nullptr},
        {"\"=\" inside a password, typed in part", "eq", "a", "Incorrect login."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OperatorRecorder op;
        // checkLogin must return true exactly when no notice is expected, and a refusal must leave
        // exactly one notice.
        EXPECT_EQ(checkLogin(users, c.name, c.password, op), c.notice == nullptr);
        EXPECT_EQ(op.notices, c.notice ? Entries{c.notice} : Entries{});
    }
}

TEST(CheckLogin, AdministratorIsTheNameTypedExactlyAsAdmin) {
    // Only the exact spelling "admin" passes. Another letter case, a trailing space or an empty
    // name each give one notice.
    for (const std::string name : {"Admin", "ADMIN", "admin ", ""}) {
        OperatorRecorder op;
        EXPECT_FALSE(checkAdministrator(name, op)) << name;
        EXPECT_EQ(op.notices, Entries{"Must be administrator."});
    }
    OperatorRecorder op;
    EXPECT_TRUE(checkAdministrator("admin", op));
    EXPECT_TRUE(op.notices.empty());
}

// Members are built in declaration order, so dir must come before path, and path before config,
// which opens the file that path names.
class UserChanges : public ::testing::Test {
protected:
    // The user section sits between two others, so byte comparisons show that edits touch only its
    // lines and keep the CRLF endings.
    const std::string Original = "[ftp]\r\nhost=h\r\n[Users]\r\nadmin=pw\r\nbob=b\r\n[other]\r\nx=1\r\n";
    TempDir dir;
    std::string path = dir.write("VarloXfer.ini", Original);
    ProfileFile config{path};
    Entries users = {"admin=pw", "bob=b"};
    OperatorRecorder op;
    JournalRecorder journal;
    // Events are turned into JSON text, so a comparison also shows that no password field is
    // written.
    std::vector<std::string> journaled() const {
        std::vector<std::string> lines;
        for (const auto& event : journal.events) {
            lines.push_back(JournalRecorder::json(event));
        }
        return lines;
    }
};

TEST_F(UserChanges, AddDeleteAndSetPasswordReachListAndFileAtOnce) {
    // A new user gets its own name as password and is appended at the end of the section.
    EXPECT_TRUE(addUser(users, config, "carol", &journal));
    EXPECT_EQ(users, (Entries{"admin=pw", "bob=b", "carol=carol"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"),
              "[ftp]\r\nhost=h\r\n[Users]\r\nadmin=pw\r\nbob=b\r\ncarol=carol\r\n[other]\r\nx=1\r\n");

    // The name matches "carol" ignoring case. The entry is replaced in place, takes the typed
    // spelling, and its password keeps the "=".
    setUserPassword(users, config, "CAROL", "n=ew", &journal);
    EXPECT_EQ(users, (Entries{"admin=pw", "bob=b", "CAROL=n=ew"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"),
              "[ftp]\r\nhost=h\r\n[Users]\r\nadmin=pw\r\nbob=b\r\nCAROL=n=ew\r\n[other]\r\nx=1\r\n");

    EXPECT_TRUE(deleteUser(users, config, "bob", op, &journal));
    EXPECT_EQ(users, (Entries{"admin=pw", "CAROL=n=ew"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"), "[ftp]\r\nhost=h\r\n[Users]\r\nadmin=pw\r\nCAROL=n=ew\r\n[other]\r\nx=1\r\n");

    // An empty password is stored as "admin=", with nothing after the sign.
    setUserPassword(users, config, "admin", "", &journal);
    EXPECT_EQ(users, (Entries{"admin=", "CAROL=n=ew"}));
    EXPECT_TRUE(op.notices.empty());
    // One entry per change, never a password.
    EXPECT_EQ(journaled(), (Entries{"{\"kind\":\"userAdded\",\"user\":\"admin\",\"name\":\"carol\"}",
                                    "{\"kind\":\"passwordChanged\",\"user\":\"CAROL\",\"name\":\"CAROL\"}",
                                    "{\"kind\":\"userDeleted\",\"user\":\"admin\",\"name\":\"bob\"}",
                                    "{\"kind\":\"passwordChanged\",\"user\":\"admin\",\"name\":\"admin\"}"}));
}

TEST_F(UserChanges, AWindowsLetterMakesANameOfItsOwn) {
    // "\x8A" is "Š": the user "imon" is not "Šimon", in the list or in the file.
    const std::string original = "[Users]\r\n\x8Aimon=s\r\n";
    dir.write("VarloXfer.ini", original);
    users = {"\x8Aimon=s"};
    // A name with no match is appended to both the list and the file. This call and the next pass
    // no journal.
    setUserPassword(users, config, "imon", "new");
    EXPECT_EQ(users, (Entries{"\x8Aimon=s", "imon=new"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"), original + "imon=new\r\n");
    // Matching ignores case here too, so the existing entry is overwritten in place rather than a
    // third entry being added.
    setUserPassword(users, config, "\x9AIMON", "other"); // "š" is "Š" in another case
    EXPECT_EQ(users, (Entries{"\x9AIMON=other", "imon=new"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"), "[Users]\r\n\x9AIMON=other\r\nimon=new\r\n");
}

TEST_F(UserChanges, RefusalsChangeNothing) {
    // Present in another letter case, empty, or not storable in [users] as typed.
    for (const std::string name :
         {"bob", "BOB", "Admin", "", "a=b", "[ftp]", ";x", " x", "x ", "x\t", "\"x\"", "'x'", "x\r\ny"}) {
        // Each refusal returns false, and nothing is saved or journaled.
        EXPECT_FALSE(addUser(users, config, name, &journal)) << name;
    }
    // A name longer than MaxValueLength is refused because its default password equals the name.
    EXPECT_FALSE(
        addUser(users, config, std::string(ProfileFile::MaxValueLength + 1, 'x'), &journal)); // password cut on reading
    // Quotes, brackets and semicolons are accepted inside a name. Only the leading, trailing or
    // wrapping forms above are refused.
    EXPECT_TRUE(isStorableUserName("o'neil \"x\" [a] ;b"));

    EXPECT_FALSE(deleteUser(users, config, "admin", op, &journal));
    EXPECT_EQ(op.notices, Entries{"It is not allowed to delete the administrator"});

    // The two typed passwords are compared case-sensitively. An empty pair is accepted, but one
    // character over MaxValueLength is not.
    EXPECT_FALSE(checkNewPassword("new", "NEW", op));
    EXPECT_EQ(op.notices.back(), "New passwords don't match.");
    EXPECT_TRUE(checkNewPassword("", "", op));
    const std::string tooLong(ProfileFile::MaxValueLength + 1, 'p');
    EXPECT_FALSE(checkNewPassword(tooLong, tooLong, op));
    EXPECT_EQ(op.notices.back(), "A password can have at most 2047 characters.");

    // Taken together, the refusals above must leave the list, the file and the journal as the
    // fixture built them.
    EXPECT_EQ(users, (Entries{"admin=pw", "bob=b"}));
    EXPECT_EQ(dir.read("VarloXfer.ini"), Original);
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(UserChanges, AFailedWriteLeavesTheListUnchanged) {
    // Making the file read-only forces the save inside each change to fail.
    chmod(path.c_str(), 0444);
    const std::string message = "Unable to write to " + path;
    // Each change must throw Error with the write message, and returning normally counts as a
    // failure. Either way, the list must still hold both original entries afterwards.
    auto expectError = [&](auto change) {
        try {
            change();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_EQ(users, (Entries{"admin=pw", "bob=b"}));
    };
    expectError([&] { addUser(users, config, "carol", &journal); });
    expectError([&] { deleteUser(users, config, "bob", op, &journal); });
    expectError([&] { setUserPassword(users, config, "bob", "new", &journal); });
    // After the three failed writes, the file is byte-for-byte the original and the journal holds
    // no events.
    EXPECT_EQ(dir.read("VarloXfer.ini"), Original);
    EXPECT_TRUE(journal.events.empty());
}

} // namespace
