/*
 * Sits between the transmit command and its screen. It forwards each log line and notice, keeps
 * the log lines, and fills TransmitFacts as the command reports its steps, then writes them once
 * through finish.
 */
#include "transfer/TransmitJournal.h"

#include "base/FileIo.h"
#include "journal/Journal.h"
#include "journal/Sha256.h"

#include <exception>

TransmitJournal::TransmitJournal(Journal* journal, Operator& screen, TransmitFacts facts)
    : m_journal(journal), m_screen(screen), m_facts(std::move(facts)) {}

void TransmitJournal::appendLog(const DisplayText& line) {
    m_log.push_back(line.bytes());
    m_screen.appendLog(line);
}

void TransmitJournal::showNotice(const DisplayText& text) {
    // The entry is written first, so it is in the journal before the notice reaches the screen.
    finish(TransmitOutcome::Refused, text.bytes());
    m_screen.showNotice(text);
}

void TransmitJournal::takeTransferFile(const std::string& transferFilePath) {
    if (m_journal == nullptr) {
        return;
    }
    // The report's digest is taken here, so the entry reflects the report at transfer time; finish
    // takes it only when it is still absent.
    m_facts.reportSha256 = sha256OfFile(m_facts.reportPath);
    try {
        std::optional<std::string> bytes = readFileIfExists(transferFilePath);
        if (!bytes) {
            return;
        }
        m_facts.recordsSha256 = sha256Hex(*bytes);
        m_facts.records.clear();
        // Splits at CR LF. A last record without CR LF is still taken, and start steps past the
        // two separator bytes.
        for (size_t start = 0; start < bytes->size();) {
            size_t end = bytes->find("\r\n", start);
            if (end == std::string::npos) {
                end = bytes->size();
            }
            m_facts.records.push_back(bytes->substr(start, end - start));
            start = end + 2;
        }
    } catch (const std::exception&) {
        // A transfer file that cannot be read back leaves the records out; the digest says nothing was read.
        m_facts.recordsSha256.reset();
        m_facts.records.clear();
    }
}

void TransmitJournal::takeArchiveCopy(const std::string& archivePath, bool copied) {
    m_facts.archivePath = archivePath;
    m_facts.archiveCopy = copied;
    if (!copied) {
        m_facts.archiveMessage = lastLogLine();
    }
}

// The first call wins: the command's exit guard also calls finish, so an earlier, more specific
// outcome is never overwritten.
void TransmitJournal::finish(const char* outcome, const std::optional<std::string>& message) {
    if (m_written || m_journal == nullptr) {
        return;
    }
    m_written = true;
    try {
        m_facts.outcome = outcome;
        m_facts.message = message;
        if (!m_facts.reportSha256) {
            m_facts.reportSha256 = sha256OfFile(m_facts.reportPath);
        }
        m_journal->record(transmitEvent(m_facts));
    } catch (...) {
        // Only memory can run out here; the command's own way out matters more than its entry.
    }
}
