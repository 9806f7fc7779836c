#include "transfer/TransmitCommand.h"

#include "app/Text.h"
#include "ftp/FtpClient.h"
#include "report/SampleModel.h"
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

std::string OperatorTag(const std::string& loginName) {
    std::string tag = loginName.substr(0, 4);
    return std::string(4 - tag.size(), ' ') + tag;
}

void RunTransmitCommand(TransmitScreen& screen, const TransmitInputs& in) {
    if (!screen.ShowLoginDialog()) {
        return;
    }
    if (in.Sample == nullptr) {
        return;
    }
    // The sample number is checked before the login, so a wrong one never costs a login attempt.
    if (TrimControls(screen.SampleNumberText()).size() != 6) {
        screen.showNotice("Length of sample # must be 6");
        return;
    }
    OnExit enableAgain([&] { screen.SetTransmitEnabled(true); });

    const std::string name = screen.LoginName();
    if (!CheckLogin(*in.UserList, name, screen.LoginPassword(), screen)) {
        return;
    }
    screen.SetTransmitEnabled(false);
    const std::string tag = OperatorTag(name);
    screen.ClearLoginFields();

    const TransferOutcome outcome = WriteTransferFile(in.TransferFilePath, in.Sample->Components, *in.FieldMap,
                                                      *in.FieldMap2, screen.SampleNumberText(), tag, screen);
    if (outcome.Refused) {
        return;
    }
    if (!outcome.AnyMapping) {
        screen.showNotice("Click field table to indicate the fields to be transmitted");
        return;
    }

    screen.SetBusy(true);
    OnExit idle([&] { screen.SetBusy(false); });
    try {
        in.Ftp->Connect();
        in.Ftp->Upload(in.TransferFilePath, in.RemoteFileName);
        in.Ftp->Disconnect();
    } catch (...) {
        in.Ftp->Disconnect();
        throw;
    }
    screen.appendLog("Transfer OK");

    if (in.CopyToDir.empty()) {
        return;
    }
    const std::string sampleNumber = screen.SampleNumberText();
    const auto archive = ArchiveFileName(in.CopyToDir, sampleNumber);
    if (!archive) {
        screen.appendLog("No archive copy: the sample number [" + sampleNumber + "] cannot be used as a file name");
        return;
    }
    if (CopyFileWithLog(in.Sample->ReportFileName, *archive, screen)) {
        screen.appendLog("Copied " + in.Sample->ReportFileName + " to " + *archive);
    }
}
