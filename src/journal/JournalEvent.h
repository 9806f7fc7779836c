// One event for the journal, and the builders of each kind from the core's own bytes.
#pragma once

#include "journal/JsonValue.h"

#include <optional>
#include <string>
#include <vector>

// The kinds of entry, as written in "kind".
namespace JournalKind {
inline constexpr const char* Start = "start";
inline constexpr const char* StartRefused = "startRefused";
inline constexpr const char* Transmit = "transmit";
inline constexpr const char* MappingChange = "mappingChange";
inline constexpr const char* UserAdded = "userAdded";
inline constexpr const char* UserDeleted = "userDeleted";
inline constexpr const char* PasswordChanged = "passwordChanged";
inline constexpr const char* ConnectionTest = "connectionTest";
} // namespace JournalKind

// The outcomes of a transmit entry.
namespace TransmitOutcome {
inline constexpr const char* Transferred = "transferred";
inline constexpr const char* Refused = "refused";   // a check or a value refused it; "message" says which
inline constexpr const char* FtpError = "ftpError"; // the FTP layer's error text in "message"
inline constexpr const char* Error = "error";       // the transfer file could not be written
} // namespace TransmitOutcome

struct JournalEvent {
    std::string kind;
    std::optional<std::string> user;       // the logged-in program user, in the core's bytes
    std::vector<JsonValue::Member> fields; // the kind's own fields, already in the journal's text
};

// Texts of the core (Windows-1252 bytes) and file names (bytes) as the journal's strings.
JsonValue journalTextValue(const std::string& bytes);
JsonValue journalFileNameValue(const std::string& bytes);
// Null for nothing, so an entry always carries the same keys.
JsonValue journalTextOrNull(const std::optional<std::string>& bytes);

JournalEvent startEvent(const std::string& reportPath, const std::string& sampleNumber);
JournalEvent startRefusedEvent(const std::string& message, const std::vector<std::string>& arguments);

// One transmit attempt, from the sample-number check on; texts in the core's bytes.
struct TransmitFacts {
    std::optional<std::string> user;      // after an accepted login
    std::optional<std::string> loginName; // the name typed at a refused login
    std::string sampleNumber;             // the sample-number box as it stood
    std::string reportPath;
    std::optional<std::string> reportSha256;  // nothing when the report could not be read
    std::vector<std::string> records;         // the transfer file's lines, without their line ends
    std::optional<std::string> recordsSha256; // of the transfer file's bytes; nothing when none was written
    std::string remoteHost;
    std::string remoteFile;
    std::string outcome; // TransmitOutcome
    std::optional<std::string> message;
    bool archiveCopy = false;                  // the copy was made whole
    std::optional<std::string> archivePath;    // nothing when no copy was tried
    std::optional<std::string> archiveMessage; // the log line of a failed copy
};
JournalEvent transmitEvent(const TransmitFacts& facts);

// One confirmed change of a mapping list; a missing target means no entry (added or deleted).
struct MappingChangeFacts {
    std::optional<std::string> user; // an administrator's login from the overview; none from the dialog
    std::string list;                // "Fields.txt" or "Fields2.txt"
    std::string via;                 // "dialog" or "overview"
    long fileLine = 0;               // 1-based line of the entry in its file (its old place when deleted)
    std::string component;
    std::optional<std::string> oldTarget;
    std::optional<std::string> newTarget;
    bool saved = false; // the file was written
};
JournalEvent mappingChangeEvent(const MappingChangeFacts& facts);

// kind is UserAdded, UserDeleted or PasswordChanged; name is the user concerned. Never a password.
JournalEvent userEvent(const char* kind, const std::string& actingUser, const std::string& name);

struct ConnectionTestFacts {
    std::string user; // the administrator
    std::string remoteHost;
    std::string ftpUser;
    bool connected = false;
    std::optional<std::string> message; // the error text when it failed
    std::vector<std::string> replies;   // the server's reply lines, in order
};
JournalEvent connectionTestEvent(const ConnectionTestFacts& facts);
