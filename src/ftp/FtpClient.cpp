/*
 * Drives an FTP session over the TcpConnection base. connect reads the greeting, logs in and sets
 * ASCII type. upload sends a local file over an active-mode data connection made by DataListener,
 * bound to the control connection's local address, and then reads the server's final reply.
 */
#include "ftp/FtpClient.h"

#include "base/Error.h"
#include "base/FileDescriptor.h"
#include "base/FileIo.h"
#include "ftp/DataListener.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

// Opens the file for reading; a folder counts as a file that cannot be opened.
FileDescriptor openForReading(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    int error = errno;
    struct stat info {};
    if (file.isOpen() && fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        file.reset();
        error = EISDIR;
    }
    if (!file.isOpen()) {
        throwFileError("Cannot open file", path, systemErrorText(error));
    }
    return file;
}

} // namespace

std::string portCommand(const std::string& address, int port) {
    std::string text = address;
    std::replace(text.begin(), text.end(), '.', ',');
    // Dots become commas, and the port is sent as its high and low byte: port 50000 gives 195,80,
    // since 195*256 + 80 = 50000.
    return "PORT " + text + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

void FtpClient::applySettings(const FtpSettings& settings) {
    host = settings.host;
    port = settings.port;
    username = settings.username;
    password = settings.password;
}

void FtpClient::connect() {
    try {
        TcpConnection::connect();
        readReply({220});
        // PASS is sent only on 331; a 230 means the USER command alone logged in.
        if (sendCommand("USER " + username, std::vector<int>{230, 331}) == 331) {
            sendCommand("PASS " + password, std::vector<int>{230});
        }
        sendCommand("TYPE A", std::vector<int>{200});
        sendCommand("SYST", std::vector<int>{200, 215, 500});
    } catch (...) {
        disconnect();
        throw;
    }
}

void FtpClient::upload(const std::string& localPath, const std::string& remoteName) {
    const FileDescriptor file = openForReading(localPath);
    // An empty remote name sends STOU, so the server chooses the name.
    const std::string storeCommand = remoteName.empty() ? "STOU " : "STOR " + remoteName;
    {
        DataListener data;
        data.boundIp = localAddress();
        data.acceptTimeout = dataConnectTimeout;
        data.sendBufferSize = sendBufferSize;
        data.recvBufferSize = recvBufferSize;
        data.sendTimeout = sendTimeout;
        try {
            data.listen();
            sendCommand(portCommand(data.localAddress(), data.localPort()), std::vector<int>{200});
            sendCommand(storeCommand, std::vector<int>{125, 150});
            data.accept();
            data.writeStream(file.get());
        } catch (...) {
            // A graceful close would tell the server that the file ended here; a reset tells it the upload failed.
            data.abortTransfer();
            throw;
        }
        data.disconnect();
    }
    // data is disconnected and destroyed at the end of the block before this reply is read. A 426
    // or 450 is followed by one more reply, which is read here so the next command's reply is not
    // mistaken for it.
    if (int code = readReply({225, 226, 250, 426, 450}); code == 426 || code == 450) {
        readReply({226, 225});
    }
}
