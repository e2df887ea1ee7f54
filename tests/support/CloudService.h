// The real cloud service for a test: started on loopback with its own database, stopped at the end.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The klondike-cloud the tests' build made (the KLONDIKE_CLOUD_BIN compile definition).
inline std::filesystem::path CloudServiceBinary() {
#ifdef KLONDIKE_CLOUD_BIN
    return KLONDIKE_CLOUD_BIN;
#else
    return {};
#endif
}

namespace cloudservice_detail {

// Runs `args` (args[0] the program) with standard output and error appended to `log`.
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    // Everything the child needs is made before fork: after it, only exec-safe calls.
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::string logPath = log.string();
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (in >= 0) {
            dup2(in, 0);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// True when 127.0.0.1:port answers GET /health with 200 and {"ok":true}.
inline bool AnswersHealth(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[512];
            ssize_t got = 0;
            while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    close(fd);
    return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.find("\"ok\":true") != std::string::npos;
}

} // namespace cloudservice_detail

// Starts klondike-cloud on 127.0.0.1 with a fresh database in `folder`, on a free port; stops it
// (SIGTERM, then SIGKILL after 2 s, and waitpid) in the destructor. The service's log goes to
// folder/cloud.log.
class CloudService {
  public:
    explicit CloudService(const std::filesystem::path& folder) : folder(folder) {
        std::filesystem::create_directories(folder);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(DbPath().string() + suffix);
        }
        Start();
    }
    ~CloudService() { Stop(); }
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    bool Running() const { return running; } // started and answered /health
    int Port() const { return port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    pid_t Pid() const { return pid; }

    // Runs `klondike-cloud add-account`; true on success.
    bool AddAccount(const std::string& name, const std::string& password, const std::string& email = "",
                    const std::filesystem::path& picture = {}) {
        std::filesystem::path passwordFile = folder / ("password-" + std::to_string(++accountsAdded));
        {
            std::ofstream out(passwordFile, std::ios::trunc);
            out << password << "\n";
        }
        std::filesystem::permissions(passwordFile, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
        std::vector<std::string> args{
            CloudServiceBinary().string(), "add-account", name, "--db", DbPath().string(), "--password-file",
            passwordFile.string()};
        if (!email.empty()) {
            args.insert(args.end(), {"--email", email});
        }
        if (!picture.empty()) {
            args.insert(args.end(), {"--picture", picture.string()});
        }
        pid_t child = cloudservice_detail::Spawn(args, folder / "cloud.log");
        int status = 0;
        bool ok =
            child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::filesystem::remove(passwordFile);
        return ok;
    }

    void Stop() { // as the destructor; safe to call twice
        if (pid <= 0) {
            return;
        }
        kill(pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Forget();
    }

    void Kill() { // SIGKILL at once (for crash tests)
        if (pid <= 0) {
            return;
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Forget();
    }

    bool Restart() { // start again on the same database (a new port)
        Stop();
        return Start();
    }

  private:
    std::filesystem::path DbPath() const { return folder / "cloud.db"; }

    void Forget() {
        pid = -1;
        running = false;
    }

    bool Start() {
        std::filesystem::path portFile = folder / "cloud.port";
        std::filesystem::remove(portFile);
        pid = cloudservice_detail::Spawn({CloudServiceBinary().string(), "--db", DbPath().string(),
                                          "--listen", "127.0.0.1:0", "--port-file", portFile.string()},
                                         folder / "cloud.log");
        if (pid <= 0) {
            pid = -1;
            return false;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1; // it ended: bad binary, database or arguments (see cloud.log)
                return false;
            }
            std::ifstream in(portFile);
            int read = 0;
            if (in >> read && read > 0 && cloudservice_detail::AnswersHealth(read)) {
                port = read;
                running = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return false;
    }

    std::filesystem::path folder;
    pid_t pid = -1;
    int port = 0;
    bool running = false;
    int accountsAdded = 0;
};

} // namespace testsupport
