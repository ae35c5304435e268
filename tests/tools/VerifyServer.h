#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP server on loopback addresses for checking sites: libsoup's server on a thread and main
// context of its own, so that it answers while the check runs the test's main loop. It can
// listen on several addresses of 127.0.0.0/8 (127.0.0.2 and on answer on Linux without any
// set-up: several hosts, as the check counts them) and on several ports of one, speak TLS with a
// certificate, answer after a delay or when the test releases it, send a body that never ends,
// or never answer at all.
namespace quorvel::test {

class VerifyServer {
public:
    struct Reply {
        int status = 200;
        std::string location;  // sent as the Location header when not empty
        std::chrono::milliseconds delay{0};
        bool never = false;    // the request gets no answer while the server lives
        bool held = false;     // answered when the test calls Release
        bool endless = false;  // the headers, then a body that trickles on until the client leaves
        std::vector<std::pair<std::string, std::string>> headers;  // more response headers
    };
    using Route = std::function<Reply(const std::string& method, const std::string& path)>;

    // One listening socket for each address given ("127.0.0.1" twice: two ports of one host).
    explicit VerifyServer(Route route, std::vector<std::string> addresses = {"127.0.0.1"},
                          const std::string& certificateFile = "", const std::string& keyFile = "");
    ~VerifyServer();
    VerifyServer(const VerifyServer&) = delete;
    VerifyServer& operator=(const VerifyServer&) = delete;

    // "http://127.0.0.1:PORT/path" on the socket-th socket (https with a certificate).
    [[nodiscard]] std::string URL(const std::string& path, int socket = 0) const;
    // "METHOD /path" of every request so far, in arrival order.
    [[nodiscard]] std::vector<std::string> Requests() const;
    struct Arrival {
        std::string request;  // "METHOD /path"
        std::string host;     // the address it came to
        std::chrono::steady_clock::time_point at;
    };
    [[nodiscard]] std::vector<Arrival> Log() const;
    // The most delayed or held answers that were waiting at one time, in all and to one host.
    [[nodiscard]] int MostWaiting() const;
    [[nodiscard]] int MostWaitingOnOneHost() const;
    // Answers every held request.
    void Release();
    // Waits until request ("METHOD /path") has arrived times times in all; false when it has not
    // within timeout.
    [[nodiscard]] bool WaitFor(const std::string& request, int times, std::chrono::milliseconds timeout) const;

    struct State;  // the server's side, on its own thread

private:
    std::unique_ptr<State> state_;
    std::thread thread_;
};

}  // namespace quorvel::test
