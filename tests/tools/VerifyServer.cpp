/*
 * Answers HTTP requests on a thread of its own, each as the test's route decides. Handle logs a
 * request, asks the route for a Reply, and then answers at once, pauses the message for a timer,
 * puts it on the held list until Release, or leaves it paused. The constructor blocks on a promise
 * until the sockets listen or a problem is known, so the socket list is complete before the test
 * can read it. Log and counters are shared with the test's thread under the mutex; the test
 * reaches the loop and the held list through g_main_context_invoke.
 */
#include "VerifyServer.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "common/GOwned.h"

namespace quorvel::test {

// An answer that waits: for its delay, or until the test releases it.
struct Pending {
    // A reference of its own, so that the paused message still exists when the answer is due.
    GObjectRef<SoupServerMessage> message;
    VerifyServer::Reply reply;
    // The timer's callback gets nothing but the Pending, so the way back to the counters travels
    // with it.
    VerifyServer::State* state;
    std::string host;
};

struct VerifyServer::State {
    Route route;
    // The server thread's own, for the time it runs.
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    // Filled by the server's thread before it fulfils the promise and only read afterwards, which
    // is why URL takes no lock.
    std::vector<std::pair<std::string, int>> sockets;  // host and port of each
    bool tls = false;
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<Arrival> log;
    // Counts delayed and held requests; a request whose reply is never does not enter.
    int waiting = 0;
    int mostWaiting = 0;
    std::map<std::string, int> waitingOn;
    int mostWaitingOnOneHost = 0;
    // Owns what it points to: Release deletes the entries, or the end of the thread does.
    std::vector<Pending*> held;  // the server thread's alone

    // Counts the new request first and then compares, so the peak includes it: with 3 waiting, a
    // fourth makes both waiting and mostWaiting 4.
    void Wait(const std::string& host) {
        std::lock_guard lock(mutex);
        mostWaiting = std::max(mostWaiting, ++waiting);
        mostWaitingOnOneHost = std::max(mostWaitingOnOneHost, ++waitingOn[host]);
    }
    void Answered(const std::string& host) {
        std::lock_guard lock(mutex);
        --waiting;
        --waitingOn[host];
    }
};

namespace {

// A timer on the server's own context (the thread-default one of its thread); g_timeout_add
// would put it on the global default context, which only the test's loop runs.
void AddTimer(guint ms, GSourceFunc tick, gpointer data, GDestroyNotify destroy) {
    // The autoptr drops only this function's reference. The context keeps its own until tick
    // returns G_SOURCE_REMOVE or the context goes, and either way destroy then frees data.
    g_autoptr(GSource) source = g_timeout_source_new(ms);
    g_source_set_callback(source, tick, data, destroy);
    g_source_attach(source, g_main_context_get_thread_default());
}

// A body that goes on while the client reads: one piece every 50 ms until the message ends.
struct Trickle {
    GObjectRef<SoupServerMessage> message;
    gulong finished = 0;
    // Cleared by the "finished" signal and looked at by the next tick, which then removes the
    // timer.
    bool alive = true;
};

// Only fills in the response. A caller that has paused the message must unpause it afterwards, or
// nothing is sent.
void Answer(SoupServerMessage* message, const VerifyServer::Reply& reply) {
    // libsoup has no phrase of its own for 429; real servers send this one.
    soup_server_message_set_status(message, static_cast<guint>(reply.status),
                                   reply.status == 429 ? "Too Many Requests" : nullptr);
    SoupMessageHeaders* sent = soup_server_message_get_response_headers(message);
    if (!reply.location.empty()) soup_message_headers_replace(sent, "Location", reply.location.c_str());
    for (const auto& [name, value] : reply.headers) soup_message_headers_replace(sent, name.c_str(), value.c_str());
    if (!reply.endless) {
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, "<p>site</p>", 11);
        return;
    }
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // The body has no known length, so it goes out in chunks; it is not marked complete here, so
    // only the client's leaving ends it.
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_replace(headers, "Content-Type", "text/plain");
    auto* trickle = new Trickle{Ref(message)};
    trickle->finished = g_signal_connect(
        message, "finished",
        G_CALLBACK(+[](SoupServerMessage*, gpointer t) { static_cast<Trickle*>(t)->alive = false; }), trickle);
    AddTimer(
        50,
        +[](gpointer t) -> gboolean {
            auto* trickle = static_cast<Trickle*>(t);
            if (!trickle->alive) return G_SOURCE_REMOVE;
            soup_message_body_append(soup_server_message_get_response_body(trickle->message.get()), SOUP_MEMORY_STATIC,
                                     "more\n", 5);
            // Appending alone does not restart the writing: libsoup stops when it has run out of
            // chunks and goes on when unpaused.
            soup_server_message_unpause(trickle->message.get());
            return G_SOURCE_CONTINUE;
        },
        trickle,
        +[](gpointer t) {
            const std::unique_ptr<Trickle> trickle(static_cast<Trickle*>(t));
            // The message may outlive the Trickle through other references, so the handler goes
            // first; a later "finished" would otherwise write to freed memory.
            g_signal_handler_disconnect(trickle->message.get(), trickle->finished);
        });
}

void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* state = static_cast<VerifyServer::State*>(data);
    const std::string method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    std::string full = path;
    // The query stays in the logged name, so "/never?2" and "/never" can be told apart.
    if (const char* query = g_uri_get_query(uri)) full += std::string("?") + query;
    std::string host;
    if (GSocketAddress* local = soup_server_message_get_local_address(message); G_IS_INET_SOCKET_ADDRESS(local)) {
        g_autofree gchar* text =
            g_inet_address_to_string(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(local)));
        host = text;
    }
    {
        // Logged before the route runs, so WaitFor sees requests that get no answer too. The block
        // ends the lock early because Wait, below, takes the same mutex, which is not recursive.
        std::lock_guard lock(state->mutex);
        state->log.push_back({method + " " + full, host, std::chrono::steady_clock::now()});
    }
    state->arrived.notify_all();
    const VerifyServer::Reply reply = state->route(method, full);
    // Tested first, so never wins over held, and held over delay. Without the pause libsoup would
    // send a response as soon as this handler returns.
    if (reply.never) {
        soup_server_message_pause(message);
        return;
    }
    if (reply.held) {
        state->Wait(host);
        soup_server_message_pause(message);
        state->held.push_back(new Pending{Ref(message), reply, state, host});
        return;
    }
    if (reply.delay.count() > 0) {
        state->Wait(host);
        soup_server_message_pause(message);
        // The timer owns the Pending. Its destroy function frees it after the answer, or with the
        // context when the server ends first.
        AddTimer(
            static_cast<guint>(reply.delay.count()),
            +[](gpointer p) -> gboolean {
                auto* pending = static_cast<Pending*>(p);
                pending->state->Answered(pending->host);
                Answer(pending->message.get(), pending->reply);
                soup_server_message_unpause(pending->message.get());
                return G_SOURCE_REMOVE;
            },
            new Pending{Ref(message), reply, state, host}, +[](gpointer p) { delete static_cast<Pending*>(p); });
        return;
    }
    Answer(message, reply);
}

}  // namespace

VerifyServer::VerifyServer(Route route, std::vector<std::string> addresses, const std::string& certificateFile,
                           const std::string& keyFile)
    : state_(std::make_unique<State>()) {
    state_->route = std::move(route);
    state_->tls = !certificateFile.empty();
    std::promise<std::string> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, addresses, certificateFile, keyFile, &started] {
        State& s = *state_;
        // Timers still waiting to answer go with the context, which frees what they hold.
        g_autoptr(GMainContext) context = g_main_context_new();
        // This also acquires the context for this thread, so a g_main_context_invoke from the
        // test's thread queues its function here instead of running it in the caller.
        g_main_context_push_thread_default(context);
        g_autoptr(GMainLoop) loop = g_main_loop_new(context, FALSE);
        s.context = context;
        s.loop = loop;
        g_autoptr(GError) error = nullptr;
        g_autoptr(GTlsCertificate) certificate = nullptr;
        if (!certificateFile.empty()) {
            certificate = g_tls_certificate_new_from_files(certificateFile.c_str(), keyFile.c_str(), &error);
        }
        if (!certificateFile.empty() && !certificate) {
            started.set_value(error->message);
        } else {
            g_autoptr(SoupServer) server = certificate ? soup_server_new("tls-certificate", certificate, nullptr)
                                                       : soup_server_new(nullptr, nullptr);
            soup_server_add_handler(server, nullptr, &Handle, &s, nullptr);
            std::string problem;
            std::set<std::pair<std::string, int>> known;
            for (const std::string& address : addresses) {
                const auto flags = static_cast<SoupServerListenOptions>(certificate ? SOUP_SERVER_LISTEN_HTTPS : 0);
                // Port 0 lets the system choose a free one, so the real port has to be read back
                // from the server below.
                g_autoptr(GSocketAddress) where = g_inet_socket_address_new_from_string(address.c_str(), 0);
                g_autoptr(GError) refused = nullptr;
                if (!where || !soup_server_listen(server, where, flags, &refused)) {
                    problem = address + ": " + (refused ? refused->message : "not an address");
                    break;
                }
                // The socket just opened is the one URI not seen before.
                g_autoslist(GUri) uris = soup_server_get_uris(server);
                for (GSList* u = uris; u; u = u->next) {
                    auto* uri = static_cast<GUri*>(u->data);
                    const std::pair<std::string, int> socket{g_uri_get_host(uri), g_uri_get_port(uri)};
                    // The server lists all its URIs each time, so the set picks out the new one.
                    // That keeps sockets in the order of addresses, and URL(path, 1) means the
                    // second address.
                    if (known.insert(socket).second) s.sockets.push_back(socket);
                }
            }
            // Set only when every socket listens: a client that connects before the loop runs
            // waits in the socket's queue.
            started.set_value(problem);
            if (problem.empty()) g_main_loop_run(loop);
            for (Pending* pending : s.held) delete pending;
            soup_server_disconnect(server);
        }
        g_main_context_pop_thread_default(context);
    });
    const std::string problem = ready.get();
    if (!problem.empty()) {
        // The destructor does not run when a constructor throws, and destroying a thread that is
        // still joinable would terminate the program.
        thread_.join();
        throw std::runtime_error("cannot start the test server: " + problem);
    }
}

VerifyServer::~VerifyServer() {
    // Quits from inside the loop. A direct g_main_loop_quit that came before g_main_loop_run would
    // be lost, and the join would not return.
    g_main_context_invoke(
        state_->context,
        +[](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        state_->loop);
    thread_.join();
}

std::string VerifyServer::URL(const std::string& path, int socket) const {
    // at() throws std::out_of_range for a socket that was not asked for.
    const auto& [host, port] = state_->sockets.at(static_cast<std::size_t>(socket));
    return std::string(state_->tls ? "https" : "http") + "://" + host + ":" + std::to_string(port) + path;
}

std::vector<std::string> VerifyServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> requests;
    for (const Arrival& arrival : state_->log) requests.push_back(arrival.request);
    return requests;
}

std::vector<VerifyServer::Arrival> VerifyServer::Log() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

int VerifyServer::MostWaiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->mostWaiting;
}

int VerifyServer::MostWaitingOnOneHost() const {
    std::lock_guard lock(state_->mutex);
    return state_->mostWaitingOnOneHost;
}

bool VerifyServer::WaitFor(const std::string& request, int times, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    // The condition is tested before the first wait, so earlier arrivals count. It counts over the
    // whole log, so times is a total since the server started.
    return state_->arrived.wait_for(lock, timeout, [&] {
        return std::count_if(state_->log.begin(), state_->log.end(),
                             [&](const Arrival& a) { return a.request == request; }) >= times;
    });
}

void VerifyServer::Release() {
    // Only queues the work, so Release can return before the answers are out. A request held after
    // this has run waits for the next Release.
    g_main_context_invoke(
        state_->context,
        +[](gpointer data) -> gboolean {
            auto* state = static_cast<State*>(data);
            for (Pending* pending : state->held) {
                state->Answered(pending->host);
                Answer(pending->message.get(), pending->reply);
                soup_server_message_unpause(pending->message.get());
                delete pending;
            }
            // The entries were deleted above; left in the list, they would be deleted again when
            // the thread ends.
            state->held.clear();
            return G_SOURCE_REMOVE;
        },
        state_.get());
}

}  // namespace quorvel::test
