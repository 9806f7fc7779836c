/*
 * Runs one Transmit attempt from login to archive copy. Every log line and notice passes through a
 * TransmitJournal, which gathers the attempt's facts and writes a single entry. Scope guards clear
 * the busy cursor, write the entry if nothing else did, and enable the button again on every way
 * out, including exceptions rethrown to the caller. The steps run in a fixed order: sample number
 * check, login check, transfer file, upload, archive copy.
 */
#include "transfer/TransmitCommand.h"

#include "base/Text.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpSettings.h"
#include "report/Sample.h"
#include "transfer/ArchiveCopy.h"
#include "transfer/TransferFile.h"
#include "transfer/TransmitJournal.h"
#include "users/UserList.h"

#include <utility>

namespace {

// Runs its action on every way out of a scope.
template <class F> class OnExit {
public:
    explicit OnExit(F f) : m_f(std::move(f)) {}
    ~OnExit() { m_f(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F m_f;
};

} // namespace

std::string operatorTag(const std::string& loginName) {
    // Longer names are cut to 4 characters and shorter ones padded in front: "ann" gives " ann",
    // and an empty name gives four spaces.
    std::string tag = loginName.substr(0, 4);
    return std::string(4 - tag.size(), ' ') + tag;
}

void runTransmitCommand(TransmitScreen& screen, const TransmitInputs& in) {
    if (!screen.showLoginDialog()) {
        return;
    }
    if (in.sample == nullptr) {
        return;
    }
    const FtpSettings& settings = *in.settings;
    // The sample number is checked before the login, so a wrong one never costs a login attempt. The records and
    // the archive copy use this same text.
    const std::string sampleNumber = screen.sampleNumberText();
    TransmitFacts facts;
    facts.sampleNumber = sampleNumber;
    facts.reportPath = in.sample->reportFileName;
    facts.remoteHost = settings.host;
    facts.remoteFile = settings.remoteFileName;
    // Log lines and notices go through the journal entry on their way to the screen.
    TransmitJournal journal(in.journal, screen, std::move(facts));
    // trimControls is applied only for the length check; the untrimmed text still goes into the
    // records.
    if (trimControls(sampleNumber).size() != 6) {
        journal.showNotice("Length of sample # must be 6");
        return;
    }
    OnExit enableAgain([&] { screen.setTransmitEnabled(true); });
    // Declared after the button's guard, so an entry not yet written is written before the button comes back.
    OnExit journalAnyway([&] { journal.finish(TransmitOutcome::Error, "The command ended unexpectedly"); });

    const std::string name = screen.loginName();
    journal.setLoginName(name);
    // On a refused login the guards still run: the entry is written unless it already was, and the
    // button is enabled.
    if (!checkLogin(*in.userList, name, screen.loginPassword(), journal)) {
        return;
    }
    journal.setUser(name);
    screen.setTransmitEnabled(false);
    const std::string tag = operatorTag(name);
    screen.clearLoginFields();

    TransferOutcome outcome;
    try {
        outcome = writeTransferFile(in.transferFilePath, in.sample->components, *in.fieldMap, *in.fieldMap2,
                                    sampleNumber, tag, journal);
    } catch (const std::exception& e) {
        // The file is read back even on failure, since a failed atomic write leaves the previous
        // file, whose records the entry then shows.
        journal.takeTransferFile(in.transferFilePath);
        journal.finish(TransmitOutcome::Error, e.what());
        throw;
    }
    journal.takeTransferFile(in.transferFilePath);
    if (outcome.refused) {
        // writeTransferFile logged the refusal line through journal, so the last log line is its
        // text.
        journal.finish(TransmitOutcome::Refused, journal.lastLogLine());
        return;
    }
    if (!outcome.anyMapping) {
        journal.showNotice("Click field table to indicate the fields to be transmitted");
        return;
    }

    screen.setBusy(true);
    // Declared after the journal guard, so the cursor is cleared before the entry is written and
    // the button enabled.
    OnExit idle([&] { screen.setBusy(false); });
    in.ftp->applySettings(settings);
    try {
        in.ftp->connect();
        in.ftp->upload(in.transferFilePath, settings.remoteFileName);
        in.ftp->disconnect();
    } catch (const std::exception& e) {
        // Each path disconnects, so a failed upload leaves no open session. The catch-all has no
        // text for the entry, so the exit guard writes it.
        in.ftp->disconnect();
        journal.finish(TransmitOutcome::FtpError, e.what());
        throw;
    } catch (...) {
        in.ftp->disconnect();
        throw;
    }
    journal.appendLog("Transfer OK");

    if (!settings.copyToDir.empty()) {
        const auto archive = archiveFileName(settings.copyToDir, sampleNumber);
        if (!archive) {
            journal.appendLog("No archive copy: the sample number [" + sampleNumber +
                              "] cannot be used as a file name");
            journal.takeArchiveRefusal();
        } else if (copyFileWithLog(in.sample->reportFileName, *archive, journal)) {
            DisplayText copied("Copied ");
            copied.appendFileName(in.sample->reportFileName).append(" to ").appendFileName(*archive);
            journal.appendLog(copied);
            journal.takeArchiveCopy(*archive, true);
        } else {
            journal.takeArchiveCopy(*archive, false);
        }
    }
    journal.finish(TransmitOutcome::Transferred);
}
