#pragma once

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/GOwned.h"

namespace quorvel::test {

// A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choosing) for tests: every
// connection runs on a thread of its own with blocking I/O, so it answers whether or not the
// test's main loop is running; each request wakes the main loop, so that a wait there for it
// (RunUntilEvent) sees it at once. With a certificate and key it speaks TLS (HTTPS).
class LoopbackServer {
public:
    struct Request {
        std::string method, path;
        std::map<std::string, std::string> headers;  // names in lower case
    };
    struct Response {
        int status = 200;
        std::string contentType = "text/html";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Sends the body in pieces of this size, waiting between them (a slow download).
        std::size_t chunk = 0;
        std::chrono::milliseconds chunkDelay{0};
        // Announces this length instead of the body's and closes after the body (a transfer
        // that breaks off).
        std::size_t announcedLength = 0;

        // A page that takes a minute to arrive, a byte a second: its load stays under way.
        static Response MinuteLongPage() {
            Response r;
            r.body = std::string(60, 'x');
            r.chunk = 1;
            r.chunkDelay = std::chrono::seconds(1);
            return r;
        }
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackServer(Handler handler, const std::string& certificateFile = "", const std::string& keyFile = "");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] std::string URL(const std::string& path) const;
    // The requests answered or being answered so far, in the order they arrived.
    [[nodiscard]] std::vector<Request> Requests() const;
    // The first request for path, if one arrived.
    [[nodiscard]] bool Seen(const std::string& path, Request* request = nullptr) const;
    // Connections whose body is still being sent.
    [[nodiscard]] int Sending() const { return sending_; }

private:
    void AcceptLoop();
    void Serve(GSocketConnection* connection);

    Handler handler_;
    GObjectRef<GTlsCertificate> certificate_;
    GObjectRef<GSocketListener> listener_{g_socket_listener_new()};
    GObjectRef<GCancellable> cancellable_{g_cancellable_new()};
    guint16 port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<Request> requests_;
    std::atomic<int> sending_{0};
};

// A web server on 127.0.0.1 that takes every connection and never answers, for as long as the
// object lives: a page or a frame from it stays loading until its load is cancelled. It takes
// connections from the test's main loop.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] std::string URL(const std::string& path) const;
    // The connections taken so far.
    [[nodiscard]] std::size_t Accepted() const { return connections_.size(); }

private:
    static gboolean Incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);

    GObjectRef<GSocketService> service_{g_socket_service_new()};
    guint16 port_ = 0;
    std::vector<GObjectRef<GSocketConnection>> connections_;
};

// A port on 127.0.0.1 that is bound but never listens, for as long as the object lives: a
// connection to it is refused, and no other program can take the port meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    [[nodiscard]] std::string URL(const std::string& path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// Writes a fresh self-signed certificate for 127.0.0.1, valid for days from now, and its key into
// folder ("cert.pem", "key.pem") with openssl; false when that failed.
bool MakeSelfSignedCertificate(const std::string& folder, int days = 1);

}  // namespace quorvel::test
