#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP server on 127.0.0.1 for checking sites: libsoup's server on a thread and main context
// of its own, so that it answers while the check runs the test's main loop. It can listen on
// several ports (several servers as the check counts them), speak TLS with a certificate, answer
// after a delay, send a body that never ends, or never answer at all.
namespace quorvel::test {

class VerifyServer {
public:
    struct Reply {
        int status = 200;
        std::string location;  // sent as the Location header when not empty
        std::chrono::milliseconds delay{0};
        bool never = false;    // the request gets no answer while the server lives
        bool endless = false;  // the headers, then a body that trickles on until the client leaves
    };
    using Route = std::function<Reply(const std::string& method, const std::string& path)>;

    explicit VerifyServer(Route route, int ports = 1, const std::string& certificateFile = "",
                          const std::string& keyFile = "");
    ~VerifyServer();
    VerifyServer(const VerifyServer&) = delete;
    VerifyServer& operator=(const VerifyServer&) = delete;

    // "http://127.0.0.1:PORT/path" on the port-th port (https with a certificate).
    [[nodiscard]] std::string URL(const std::string& path, int port = 0) const;
    // "METHOD /path" of every request so far, in arrival order.
    [[nodiscard]] std::vector<std::string> Requests() const;
    // The most delayed answers that were waiting at one time.
    [[nodiscard]] int MostWaiting() const;

    struct State;  // the server's side, on its own thread

private:
    std::unique_ptr<State> state_;
    std::thread thread_;
};

}  // namespace quorvel::test
