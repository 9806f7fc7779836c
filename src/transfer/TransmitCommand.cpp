#include "transfer/TransmitCommand.h"

#include "base/Text.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpSettings.h"
#include "report/Sample.h"
#include "transfer/ArchiveCopy.h"
#include "transfer/TransferFile.h"
#include "users/UserList.h"

#include <utility>

namespace {

// Runs its action on every way out of a scope.
template <class F>
class OnExit {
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
    // The sample number is checked before the login, so a wrong one never costs a login attempt. The records and
    // the archive copy use this same text.
    const std::string sampleNumber = screen.sampleNumberText();
    if (trimControls(sampleNumber).size() != 6) {
        screen.showNotice("Length of sample # must be 6");
        return;
    }
    OnExit enableAgain([&] { screen.setTransmitEnabled(true); });

    const std::string name = screen.loginName();
    if (!checkLogin(*in.userList, name, screen.loginPassword(), screen)) {
        return;
    }
    screen.setTransmitEnabled(false);
    const std::string tag = operatorTag(name);
    screen.clearLoginFields();

    const TransferOutcome outcome = writeTransferFile(in.transferFilePath, in.sample->components, *in.fieldMap,
                                                      *in.fieldMap2, sampleNumber, tag, screen);
    if (outcome.refused) {
        return;
    }
    if (!outcome.anyMapping) {
        screen.showNotice("Click field table to indicate the fields to be transmitted");
        return;
    }

    screen.setBusy(true);
    OnExit idle([&] { screen.setBusy(false); });
    const FtpSettings& settings = *in.settings;
    in.ftp->host = settings.host;
    in.ftp->port = settings.port;
    in.ftp->username = settings.username;
    in.ftp->password = settings.password;
    try {
        in.ftp->connect();
        in.ftp->upload(in.transferFilePath, settings.remoteFileName);
        in.ftp->disconnect();
    } catch (...) {
        in.ftp->disconnect();
        throw;
    }
    screen.appendLog("Transfer OK");

    if (settings.copyToDir.empty()) {
        return;
    }
    const auto archive = archiveFileName(settings.copyToDir, sampleNumber);
    if (!archive) {
        screen.appendLog("No archive copy: the sample number [" + sampleNumber + "] cannot be used as a file name");
        return;
    }
    if (copyFileWithLog(in.sample->reportFileName, *archive, screen)) {
        screen.appendLog("Copied " + in.sample->reportFileName + " to " + *archive);
    }
}
