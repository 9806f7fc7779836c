/*
 * Runs the administrator's connection test. A scope object swaps a recorder into the connection's
 * transcript hook, so every line sent or received lands in the result. The client then connects
 * and disconnects, and the outcome and dialogue go to the journal as one entry.
 */
#include "transfer/ConnectionTest.h"

#include "ftp/FtpClient.h"
#include "journal/Journal.h"

#include <exception>
#include <utility>

namespace {

// Hangs the dialogue recorder on the connection for one test and takes it off on every way out.
class TranscriptScope {
public:
    TranscriptScope(TcpConnection& connection, std::vector<std::string>& dialogue) : m_connection(connection) {
        // std::exchange keeps the hook already installed so the destructor can put it back. The
        // lambda holds dialogue by reference, so the scope must end before the result is returned.
        m_previous = std::exchange(connection.transcript, [&dialogue](const std::string& line, bool fromServer) {
            if (fromServer) {
                dialogue.push_back("< " + line);
            } else if (line.compare(0, 5, "PASS ") == 0) {
                dialogue.push_back("> PASS ****");
            } else {
                dialogue.push_back("> " + line);
            }
        });
    }
    ~TranscriptScope() { m_connection.transcript = std::move(m_previous); }
    TranscriptScope(const TranscriptScope&) = delete;
    TranscriptScope& operator=(const TranscriptScope&) = delete;

private:
    TcpConnection& m_connection;
    decltype(TcpConnection::transcript) m_previous;
};

} // namespace

ConnectionTestResult testFtpConnection(FtpClient& ftp, const FtpSettings& settings, Journal* journal,
                                       const std::string& administrator) {
    ConnectionTestResult result;
    ftp.applySettings(settings);
    {
        TranscriptScope scope(ftp, result.dialogue);
        try {
            ftp.connect();
            ftp.disconnect();
            result.connected = true;
        } catch (const std::exception& e) {
            ftp.disconnect();
            result.message = e.what();
        }
    }
    if (journal != nullptr) {
        ConnectionTestFacts facts;
        facts.user = administrator;
        facts.remoteHost = ftp.host;
        facts.ftpUser = ftp.username;
        facts.connected = result.connected;
        if (!result.connected) {
            facts.message = result.message;
        }
        facts.replies = result.dialogue;
        journal->record(connectionTestEvent(facts));
    }
    return result;
}
