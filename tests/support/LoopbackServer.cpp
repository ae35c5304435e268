/*
 * Gives tests local web endpoints that answer, stay silent or refuse. LoopbackServer accepts on
 * one thread and serves each connection on another: Serve reads the request head, records it under
 * mutex_, wakes the default main context, then calls the handler and writes its reply. The threads
 * share cancellable_, which breaks off their blocking calls when the server is destroyed.
 * SilentServer instead takes its connections on the main loop and holds them open, while
 * ClosedPort binds a port without listening on it.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace quorvel::test {

LoopbackServer::LoopbackServer(Handler handler, const std::string& certificateFile, const std::string& keyFile)
    : handler_(std::move(handler)) {
    g_autoptr(GError) error = nullptr;
    if (!certificateFile.empty()) {
        certificate_.reset(g_tls_certificate_new_from_files(certificateFile.c_str(), keyFile.c_str(), &error));
        if (!certificate_) throw std::runtime_error(error ? error->message : "certificate");
    }
    g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system choose; the port it chose comes back in effective, and URL() needs
    // that one.
    g_autoptr(GSocketAddress) address = g_inet_socket_address_new(loopback, 0);
    g_autoptr(GSocketAddress) effective = nullptr;
    if (!g_socket_listener_add_address(listener_.get(), address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                       &effective, &error)) {
        throw std::runtime_error(error ? error->message : "bind");
    }
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
    // Started last, because the thread reads members set above, and because a throw after this
    // point would destroy a joinable std::thread, which ends the program.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // The order matters. Cancelling frees the acceptor and the workers from blocking calls, and
    // once the acceptor is joined no new worker can appear. The workers are then joined without
    // the lock, since one of them may still need mutex_ to record its request; joining under the
    // lock could hang for good.
    g_cancellable_cancel(cancellable_.get());
    g_socket_listener_close(listener_.get());
    acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
}

std::string LoopbackServer::URL(const std::string& path) const {
    return std::string(certificate_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock because workers may append at the same time; the caller can
    // then read it freely.
    return requests_;
}

bool LoopbackServer::Seen(const std::string& path, Request* request) const {
    std::lock_guard lock(mutex_);
    for (const auto& r : requests_) {
        if (r.path == path) {
            if (request) *request = r;
            return true;
        }
    }
    return false;
}

void LoopbackServer::AcceptLoop() {
    while (!g_cancellable_is_cancelled(cancellable_.get())) {
        GSocketConnection* connection = g_socket_listener_accept(listener_.get(), nullptr, cancellable_.get(), nullptr);
        // Accept gives null when cancelled and also on an error; the loop's condition tells the
        // two apart, so an error only leads to another try.
        if (!connection) continue;
        std::lock_guard lock(mutex_);
        // The worker takes over the reference that accept returned and drops it when Serve is
        // done. The finished thread stays in workers_ until the destructor joins it.
        workers_.emplace_back([this, connection] {
            g_autoptr(GSocketConnection) served = connection;
            Serve(served);
        });
    }
}

namespace {

bool WriteAll(GOutputStream* out, const char* data, std::size_t size, GCancellable* cancellable) {
    return g_output_stream_write_all(out, data, size, nullptr, cancellable, nullptr);
}

}  // namespace

void LoopbackServer::Serve(GSocketConnection* connection) {
    GIOStream* stream = G_IO_STREAM(connection);
    g_autoptr(GIOStream) tls = nullptr;
    if (certificate_) {
        // The TLS handshake takes place with the first read below, on this worker's thread, so a
        // slow client holds up no other connection.
        tls = g_tls_server_connection_new(stream, certificate_.get(), nullptr);
        if (!tls) return;
        stream = tls;
    }
    GInputStream* in = g_io_stream_get_input_stream(stream);
    GOutputStream* out = g_io_stream_get_output_stream(stream);
    std::string head;
    char buffer[4096];
    // The head may come in several reads, so the whole of it is searched each time and a blank
    // line split between two reads is still found. The size limit stops a client that never sends
    // one.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const gssize n = g_input_stream_read(in, buffer, sizeof buffer, cancellable_.get(), nullptr);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // A client that closed early, a failed or cancelled read and an overlong head all end here: no
    // reply, and nothing recorded in requests_.
    if (head.find("\r\n\r\n") == std::string::npos) return;
    Request request;
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    // "GET /a?b=1 HTTP/1.1" gives the method "GET" and the path "/a?b=1"; the query stays part of
    // the path, so Seen() must be given it too.
    first >> request.method >> request.path;
    while (std::getline(lines, line)) {
        // getline takes off only the line feed, so the carriage return would otherwise end up in
        // the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers[name] = value;
    }
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a test can see a request whose answer is still
        // being made.
        requests_.push_back(request);
    }
    // A test waiting on the main loop for this request looks again now.
    g_main_context_wakeup(nullptr);
    // Runs on this worker's thread without mutex_ held, so a handler may call Requests() or
    // Seen(). Handlers for several connections can run at once, so state they share needs its own
    // guard.
    const Response response = handler_(request);
    // A status of 404 gives "HTTP/1.1 404 Error". With a body of 10 bytes, announcedLength 1000
    // leaves the client expecting 990 more when the connection closes; 0 announces the true 10.
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + (response.status < 400 ? " OK" : " Error") +
                        "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " +
                        std::to_string(response.announcedLength ? response.announcedLength : response.body.size()) +
                        "\r\nConnection: close\r\nCache-Control: no-store\r\n";
    for (const auto& [name, value] : response.headers) reply += name + ": " + value + "\r\n";
    reply += "\r\n";
    ++sending_;
    bool ok = WriteAll(out, reply.data(), reply.size(), cancellable_.get());
    if (response.chunk == 0) {
        ok = ok && WriteAll(out, response.body.data(), response.body.size(), cancellable_.get());
    } else {
        // A body of 10 bytes with chunk 4 goes out as 4, 4 and 2 bytes. A failed write, as when
        // the client has gone, ends the loop.
        for (std::size_t at = 0; ok && at < response.body.size(); at += response.chunk) {
            ok = WriteAll(out, response.body.data() + at, std::min(response.chunk, response.body.size() - at),
                          cancellable_.get());
            if (ok && response.chunkDelay.count() > 0) {
                // Wakes early when the server is going away.
                const auto end = std::chrono::steady_clock::now() + response.chunkDelay;
                // Sleeping in short steps keeps the destructor, which joins this thread, from
                // waiting out a long chunkDelay.
                while (std::chrono::steady_clock::now() < end && !g_cancellable_is_cancelled(cancellable_.get())) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ok = !g_cancellable_is_cancelled(cancellable_.get());
            }
        }
    }
    --sending_;
    g_io_stream_close(stream, nullptr, nullptr);
}

// The file names are appended as they are, so folder must end in a slash: "/tmp/a/" gives
// "/tmp/a/cert.pem".
bool MakeSelfSignedCertificate(const std::string& folder, int days) {
    const std::string cert = folder + "cert.pem";
    const std::string key = folder + "key.pem";
    const std::string valid = std::to_string(days);
    const char* argv[] = {"openssl", "req",         "-x509", "-newkey",       "rsa:2048", "-nodes",
                          "-days",   valid.c_str(), "-subj", "/CN=127.0.0.1", "-addext",  "subjectAltName=IP:127.0.0.1",
                          "-keyout", key.c_str(),   "-out",  cert.c_str(),    nullptr};
    gint status = -1;
    const bool ran = g_spawn_sync(
        nullptr, const_cast<gchar**>(argv), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
        nullptr, nullptr, nullptr, nullptr, &status, nullptr);
    // ran only says that openssl could be started; its wait status shows whether it also exited
    // with 0.
    return ran && g_spawn_check_wait_status(status, nullptr);
}

SilentServer::SilentServer() {
    g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    g_autoptr(GSocketAddress) address = g_inet_socket_address_new(loopback, 0);
    g_autoptr(GSocketAddress) bound = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), address, G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    if (bound) port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_signal_connect(service_.get(), "incoming", G_CALLBACK(&SilentServer::Incoming), this);
    g_socket_service_start(service_.get());
}

SilentServer::~SilentServer() {
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    // The handler holds a bare pointer to this object, so it must not outlive it on the service.
    g_signal_handlers_disconnect_by_data(service_.get(), this);
}

std::string SilentServer::URL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

gboolean SilentServer::Incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
    // GSocketService drops its own reference after the signal, which would close the connection;
    // the one kept here leaves the client waiting. Returning TRUE stops further handlers.
    static_cast<SilentServer*>(self)->connections_.push_back(Ref(connection));
    return TRUE;
}

ClosedPort::ClosedPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still 0 here, so bind picks a free port and getsockname then reads back which
    // one. No listen follows, which is what makes connections to it fail.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) close(fd_);
}

std::string ClosedPort::URL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace quorvel::test
