#include "ftp/FtpClient.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "ftp/DataListener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string FullPath(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

// Opens the file for reading; a folder counts as a file that cannot be opened.
int OpenForReading(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = errno;
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0) {
        throw Error("Cannot open file \"" + FullPath(path) + "\". " + SystemErrorText(error));
    }
    return fd;
}

std::string PortArgument(const std::string& address, int port) {
    std::string text = address;
    std::replace(text.begin(), text.end(), '.', ',');
    return text + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

} // namespace

void FtpClient::Connect() {
    try {
        TcpConnection::Connect();
        ReadReply({220});
        if (SendCommand("USER " + Username, std::vector<int>{230, 331}) == 331) {
            SendCommand("PASS " + Password, std::vector<int>{230});
        }
        SendCommand("TYPE A", std::vector<int>{200});
        SendCommand("SYST", std::vector<int>{200, 215, 500});
    } catch (...) {
        Disconnect();
        throw;
    }
}

void FtpClient::Upload(const std::string& localPath, const std::string& remoteName) {
    FileHandle file(OpenForReading(localPath));
    const std::string storeCommand = remoteName.empty() ? "STOU " : "STOR " + remoteName;
    {
        DataListener data;
        data.BoundIP = LocalAddress();
        data.AcceptTimeout = DataConnectTimeout;
        data.SendBufferSize = SendBufferSize;
        data.RecvBufferSize = RecvBufferSize;
        data.SendTimeout = SendTimeout;
        try {
            data.Listen();
            SendCommand("PORT " + PortArgument(data.LocalAddress(), data.LocalPort()), std::vector<int>{200});
            SendCommand(storeCommand, std::vector<int>{125, 150});
            data.Accept();
            data.WriteStream(file.Get());
        } catch (...) {
            // A graceful close would tell the server that the file ended here; a reset tells it the upload failed.
            data.AbortTransfer();
            throw;
        }
        data.Disconnect();
    }
    if (int code = ReadReply({225, 226, 250, 426, 450}); code == 426 || code == 450) {
        ReadReply({226, 225});
    }
}
