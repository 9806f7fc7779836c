/*
 * Builds the journal event for each entry kind from the core's raw bytes. Texts pass through
 * journalTextValue, file names through journalFileNameValue, and absent optionals become JSON
 * null. Each builder pushes its fields in a fixed order, and JournalFile::append writes them in
 * that order after its own time, kind, host, osUser and user keys. The user comes from the facts,
 * or is left empty where no login applies.
 */
#include "journal/JournalEvent.h"

#include "journal/JournalText.h"

JsonValue journalTextValue(const std::string& bytes) {
    return JsonValue::string(utf8FromWindows1252(bytes));
}

JsonValue journalFileNameValue(const std::string& bytes) {
    return JsonValue::string(journalFileName(bytes));
}

JsonValue journalTextOrNull(const std::optional<std::string>& bytes) {
    return bytes ? journalTextValue(*bytes) : JsonValue();
}

namespace {

// Converts each text on its own and keeps the order; an empty vector gives an empty array, not
// null.
JsonValue textList(const std::vector<std::string>& texts) {
    std::vector<JsonValue> items;
    items.reserve(texts.size());
    for (const auto& text : texts) {
        items.push_back(journalTextValue(text));
    }
    return JsonValue::array(std::move(items));
}

// For values that are already ASCII, such as hex digests, stored unconverted; nothing becomes
// null.
JsonValue plainOrNull(const std::optional<std::string>& ascii) {
    return ascii ? JsonValue::string(*ascii) : JsonValue();
}

} // namespace

// No user here, so append writes "user" as null.
JournalEvent startEvent(const std::string& reportPath, const std::string& sampleNumber) {
    return {JournalKind::Start,
            std::nullopt,
            {{"report", journalFileNameValue(reportPath)}, {"sampleNumber", journalTextValue(sampleNumber)}}};
}

// Each argument is treated as a file name rather than a core text.
JournalEvent startRefusedEvent(const std::string& message, const std::vector<std::string>& arguments) {
    std::vector<JsonValue> items;
    for (const auto& argument : arguments) {
        items.push_back(journalFileNameValue(argument));
    }
    return {JournalKind::StartRefused,
            std::nullopt,
            {{"message", journalTextValue(message)}, {"arguments", JsonValue::array(std::move(items))}}};
}

JournalEvent transmitEvent(const TransmitFacts& facts) {
    JournalEvent event{JournalKind::Transmit, facts.user, {}};
    auto& f = event.fields;
    // Unlike the other keys, which become null when absent, "loginName" is left out entirely when
    // there was no refused login.
    if (facts.loginName) {
        f.emplace_back("loginName", journalTextValue(*facts.loginName));
    }
    f.emplace_back("sampleNumber", journalTextValue(facts.sampleNumber));
    f.emplace_back("report", journalFileNameValue(facts.reportPath));
    f.emplace_back("reportSha256", plainOrNull(facts.reportSha256));
    // The count is taken from the records themselves, so three record lines give 3 next to their
    // three texts.
    f.emplace_back("recordCount", JsonValue::number(static_cast<long long>(facts.records.size())));
    f.emplace_back("recordsSha256", plainOrNull(facts.recordsSha256));
    f.emplace_back("records", textList(facts.records));
    f.emplace_back("remoteHost", journalTextValue(facts.remoteHost));
    f.emplace_back("remoteFile", journalTextValue(facts.remoteFile));
    // Stored as given, unconverted, since it holds one of the TransmitOutcome constants.
    f.emplace_back("outcome", JsonValue::string(facts.outcome));
    f.emplace_back("message", journalTextOrNull(facts.message));
    f.emplace_back("archiveCopy", JsonValue::boolean(facts.archiveCopy));
    f.emplace_back("archivePath", facts.archivePath ? journalFileNameValue(*facts.archivePath) : JsonValue());
    f.emplace_back("archiveMessage", journalTextOrNull(facts.archiveMessage));
    return event;
}

JournalEvent mappingChangeEvent(const MappingChangeFacts& facts) {
    return {JournalKind::MappingChange,
            facts.user,
            {{"list", journalTextValue(facts.list)},
             {"via", JsonValue::string(facts.via)},
             {"fileLine", JsonValue::number(facts.fileLine)},
             {"component", journalTextValue(facts.component)},
             {"oldTarget", journalTextOrNull(facts.oldTarget)},
             {"newTarget", journalTextOrNull(facts.newTarget)},
             {"saved", JsonValue::boolean(facts.saved)}}};
}

// The kind is passed through unchecked; the caller must give one of the three user kinds.
JournalEvent userEvent(const char* kind, const std::string& actingUser, const std::string& name) {
    return {kind, actingUser, {{"name", journalTextValue(name)}}};
}

JournalEvent connectionTestEvent(const ConnectionTestFacts& facts) {
    return {JournalKind::ConnectionTest,
            facts.user,
            {{"remoteHost", journalTextValue(facts.remoteHost)},
             {"ftpUser", journalTextValue(facts.ftpUser)},
             {"outcome", JsonValue::string(facts.connected ? "connected" : TransmitOutcome::FtpError)},
             {"message", journalTextOrNull(facts.message)},
             {"replies", textList(facts.replies)}}};
}
