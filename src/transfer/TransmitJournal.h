// The journal entry of one Transmit attempt, gathered while the command runs and written once before it ends.
#pragma once

#include "base/Operator.h"
#include "journal/JournalEvent.h"

#include <optional>
#include <string>
#include <vector>

class Journal;

// Stands between the command and the screen: log lines and notices pass through unchanged, and the entry learns
// from them. A notice is a refusal, so the entry is written just before the notice shows; any other way out
// writes it through finish or failed. Without a journal it only passes things through.
class TransmitJournal : public Operator {
public:
    // facts: what is known when the attempt starts (sample number, report path, remote host and file).
    TransmitJournal(Journal* journal, Operator& screen, TransmitFacts facts);

    void appendLog(const DisplayText& line) override;
    void showNotice(const DisplayText& text) override;

    // The name typed at the login; the entry names it only when the login is refused.
    void setLoginName(const std::string& typedName) { m_facts.loginName = typedName; }
    // The login was accepted: the entry's program user.
    void setUser(const std::string& name) {
        m_facts.user = name;
        m_facts.loginName.reset();
    }
    // Takes the records and their digest from the transfer file as it now lies on disk, and the report's digest.
    void takeTransferFile(const std::string& transferFilePath);
    // The archive copy was tried: copied whole, or not (its failure line is the last log line).
    void takeArchiveCopy(const std::string& archivePath, bool copied);
    // No archive copy could be tried (the sample number names no file); its log line is the last one.
    void takeArchiveRefusal() { m_facts.archiveMessage = lastLogLine(); }

    // Writes the entry with this outcome and message; only the first call writes. Never throws.
    void finish(const char* outcome, const std::optional<std::string>& message = std::nullopt);
    // The last log line, for a refusal the command only logged.
    std::string lastLogLine() const { return m_log.empty() ? std::string() : m_log.back(); }

private:
    Journal* m_journal;
    Operator& m_screen;
    TransmitFacts m_facts;
    std::vector<std::string> m_log;
    bool m_written = false;
};
