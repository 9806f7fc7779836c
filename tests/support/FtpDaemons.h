// Real FTP daemons for tests: vsftpd and pyftpdlib, each started on 127.0.0.1 and a free port with a temporary
// root folder, a known user and password, and a record of the command lines it received; stopped on destruction.
// A daemon that cannot start throws with its own output, so the test fails instead of passing unseen.
// Needs neither GoogleTest nor Qt.
#pragma once

#include "base/FileDescriptor.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class FtpDaemon {
public:
    virtual ~FtpDaemon() { stop(); }
    FtpDaemon(const FtpDaemon&) = delete;
    FtpDaemon& operator=(const FtpDaemon&) = delete;

    int port() const { return m_port; }
    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }

    // The folder that uploads land in, with a trailing "/".
    std::string rootDir() const { return m_dir.file("root/"); }
    bool hasStored(const std::string& name) const { return std::filesystem::is_regular_file(rootDir() + name); }
    std::string readStored(const std::string& name) const { return TempDir::readFile(rootDir() + name); }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(rootDir())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The command lines received over all sessions, in order, without CR LF. vsftpd writes PASS as
    // "PASS <password>".
    virtual std::vector<std::string> commands() const = 0;
    // Waits until no client session is open any more, so that commands() holds everything a closed session sent.
    bool waitUntilIdle(int timeoutMs = 5000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!isIdle()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

protected:
    FtpDaemon(std::string name, std::string user, std::string password)
        : m_name(std::move(name)), m_user(std::move(user)), m_password(std::move(password)) {
        std::filesystem::create_directory(m_dir.file("root"));
        // The daemon may serve the session as another user; the folder is private to the test anyway.
        chmod(m_dir.file("root").c_str(), 0777);
    }

    virtual bool isIdle() const = 0;
    // The command line that starts the daemon in the foreground on the given port.
    virtual std::vector<std::string> commandLine(int port) = 0;

    // Starts the daemon and waits until it accepts connections. A port taken meanwhile by someone else gets a
    // second and third try on another free port.
    void launch() {
        std::string output;
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            if (spawn(commandLine(m_port)) && waitUntilListening()) {
                return;
            }
            output = TempDir::readFile(m_dir.file("daemon.out"));
            stop();
        }
        throw std::runtime_error(m_name + " could not be started on 127.0.0.1 (is it installed?): " + output);
    }

    std::string file(const std::string& name) const { return m_dir.file(name); }
    pid_t pid() const { return m_pid; }

    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    static int freePort() {
        FileDescriptor probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (!probe.isOpen() || bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error(std::string("no free port on 127.0.0.1: ") + std::strerror(errno));
        }
        return ntohs(address.sin_port);
    }

    bool spawn(const std::vector<std::string>& daemonCommandLine) {
        // The daemon dies with the test process, also when a test is killed before its destructor runs.
        std::vector<std::string> commandLine = {"/usr/bin/setpriv", "--pdeathsig", "KILL"};
        commandLine.insert(commandLine.end(), daemonCommandLine.begin(), daemonCommandLine.end());
        std::vector<char*> argv;
        for (const std::string& arg : commandLine) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string outPath = m_dir.file("daemon.out");
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Its own process group, so that stopping it also stops the session processes it forked.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        int status = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (status != 0) {
            m_pid = -1;
            writeText(outPath, "cannot run " + commandLine[0] + ": " + std::strerror(status));
            return false;
        }
        return true;
    }

    bool waitUntilListening() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_port));
            // The probe is closed at once, before waitUntilIdle() watches the daemon's sessions.
            const bool connected = connect(FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)).get(),
                                           reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (connected) {
                return waitUntilIdle();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void stop() {
        if (m_pid <= 0) {
            return;
        }
        kill(-m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(-m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
    }

    TempDir m_dir;
    std::string m_name;
    std::string m_user;
    std::string m_password;
    int m_port = 0;
    pid_t m_pid = -1;
};

// vsftpd serving one anonymous account whose password must be the one in its e-mail list, so that a wrong password
// is refused. It runs as the launching user without chroot, which lets the upload folder be writable.
class VsftpdDaemon : public FtpDaemon {
public:
    VsftpdDaemon() : FtpDaemon("vsftpd", "anonymous", "varlo@lab") {
        std::filesystem::create_directory(file("empty"));
        chmod(file("empty").c_str(), 0755);
        writeText(file("emails"), password() + "\n");
        launch();
    }

    std::vector<std::string> commands() const override {
        std::vector<std::string> commands;
        std::ifstream log(file("vsftpd.log"), std::ios::binary);
        const std::string marker = "FTP command: Client \"";
        for (std::string line; std::getline(log, line);) {
            size_t at = line.find(marker);
            size_t open = at == std::string::npos ? at : line.find("\", \"", at + marker.size());
            if (open != std::string::npos && line.size() >= open + 5 && line.back() == '"') {
                commands.push_back(line.substr(open + 4, line.size() - open - 5));
            }
        }
        return commands;
    }

protected:
    std::vector<std::string> commandLine(int port) override {
        std::ostringstream config;
        config << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port << "\n"
               << "background=NO\n"
               << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=NO\n"
               << "secure_email_list_enable=YES\nemail_password_file=" << file("emails") << "\n"
               << "write_enable=YES\nanon_upload_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
               << "anon_root=" << rootDir()
               << "\n"
               // One process per session, as the launching user and without chroot: the upload folder may then
               // be writable, and the daemon also runs in containers without namespaces or seccomp.
               << "one_process_model=YES\nrun_as_launching_user=YES\n"
               << "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
               << "secure_chroot_dir=" << file("empty") << "\n"
               << "port_enable=YES\nconnect_from_port_20=NO\npasv_enable=NO\n"
               << "delay_failed_login=0\ndelay_successful_login=0\n"
               << "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\n"
               << "vsftpd_log_file=" << file("vsftpd.log") << "\n";
        writeText(file("vsftpd.conf"), config.str());
        chmod(file("vsftpd.conf").c_str(), 0600);
        return {"/usr/sbin/vsftpd", file("vsftpd.conf")};
    }

    // Each session is a child process of the listening one.
    bool isIdle() const override {
        DIR* proc = opendir("/proc");
        if (proc == nullptr) {
            return true;
        }
        bool idle = true;
        while (dirent* entry = readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
                continue;
            }
            std::ifstream statFile(std::string("/proc/") + entry->d_name + "/stat");
            std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
            size_t close = stat.rfind(')');
            char state = 0;
            int parent = 0;
            if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
                parent == pid() && state != 'Z') {
                idle = false;
                break;
            }
        }
        closedir(proc);
        return idle;
    }
};

// pyftpdlib with one user that has every permission, answering a failed login at once.
class PyftpdlibDaemon : public FtpDaemon {
public:
    PyftpdlibDaemon() : FtpDaemon("pyftpdlib", "varlo", "s3cret") {
        writeText(file("server.py"), R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, port, user, password, log_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

def record(text):
    with open(log_path, 'a', encoding='latin-1', errors='replace') as log:
        log.write(text + '\n')

class Handler(FTPHandler):
    auth_failed_timeout = 0

    def on_connect(self):
        record('+')

    def on_disconnect(self):
        record('-')

    def pre_process_command(self, line, cmd, arg):
        record('C ' + line)
        return super().pre_process_command(line, cmd, arg)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')
Handler.authorizer = authorizer
FTPServer(('127.0.0.1', port), Handler).serve_forever()
)");
        launch();
    }

    std::vector<std::string> commands() const override {
        std::vector<std::string> commands;
        for (const std::string& line : logLines()) {
            if (line.rfind("C ", 0) == 0) {
                commands.push_back(line.substr(2));
            }
        }
        return commands;
    }

protected:
    std::vector<std::string> commandLine(int port) override {
        return {"/usr/bin/python3", file("server.py"),   rootDir(), std::to_string(port), user(),
                password(),         file("commands.log")};
    }

    bool isIdle() const override {
        auto lines = logLines();
        return std::count(lines.begin(), lines.end(), "+") == std::count(lines.begin(), lines.end(), "-");
    }

private:
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::ifstream log(file("commands.log"), std::ios::binary);
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};
