/*
 * Runs a libsoup server on a thread of its own and turns the Reply that a test's route gives for a
 * request into a real HTTP answer. The constructor starts the thread and waits until the ports are
 * open or a problem is reported, which it throws. Handle records the request, asks the route and
 * then answers at once, after a timer, or not at all; Answer fills in the status, headers and
 * body. The request list and the waiting counts are shared between the threads under the mutex,
 * and the other fields of State are set before the constructor returns. The destructor ends the
 * loop on the server's thread and joins it.
 */
#include "VerifyServer.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>

#include "common/GOwned.h"

namespace quorvel::test {

struct VerifyServer::State {
    Route route;
    // The server thread's own, for the time it runs.
    GMainContext* context = nullptr;
    // Borrowed, like the context: the thread function owns both and releases them when it ends.
    GMainLoop* loop = nullptr;
    std::vector<int> ports;
    bool tls = false;
    // Guards requests, waiting and mostWaiting, which the server thread writes and the test thread
    // may read at any moment.
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    int waiting = 0;
    int mostWaiting = 0;
};

namespace {

// A timer on the server's own context (the thread-default one of its thread); g_timeout_add
// would put it on the global default context, which only the test's loop runs.
void AddTimer(guint ms, GSourceFunc tick, gpointer data, GDestroyNotify destroy) {
    // This reference is dropped on return; the context keeps its own while the source is attached.
    g_autoptr(GSource) source = g_timeout_source_new(ms);
    g_source_set_callback(source, tick, data, destroy);
    g_source_attach(source, g_main_context_get_thread_default());
}

// What a delayed answer needs once Handle has returned. The timer owns it and deletes it through
// its destroy function; state is borrowed and outlives the thread.
struct Pending {
    GObjectRef<SoupServerMessage> message;
    VerifyServer::Reply reply;
    VerifyServer::State* state;
};

// A body that goes on while the client reads: one piece every 50 ms until the message ends.
struct Trickle {
    GObjectRef<SoupServerMessage> message;
    gulong finished = 0;
    bool alive = true;
};

// Must run on the server's thread, because the timer for an endless body goes on that thread's
// default context.
void Answer(SoupServerMessage* message, const VerifyServer::Reply& reply) {
    soup_server_message_set_status(message, static_cast<guint>(reply.status), nullptr);
    if (!reply.location.empty()) {
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location",
                                     reply.location.c_str());
    }
    if (!reply.endless) {
        // 11 is the length of the text without its closing null. The literal is static, so it is
        // neither copied nor freed.
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, "<p>site</p>", 11);
        return;
    }
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // Chunked, since no length can be given in advance. The body is never marked complete, so the
    // client sees no end.
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_replace(headers, "Content-Type", "text/plain");
    auto* trickle = new Trickle{Ref(message)};
    trickle->finished = g_signal_connect(
        message, "finished",
        G_CALLBACK(+[](SoupServerMessage*, gpointer t) { static_cast<Trickle*>(t)->alive = false; }), trickle);
    // The timer owns the trickle from here on.
    AddTimer(
        50,
        +[](gpointer t) -> gboolean {
            auto* trickle = static_cast<Trickle*>(t);
            if (!trickle->alive) return G_SOURCE_REMOVE;
            soup_message_body_append(soup_server_message_get_response_body(trickle->message.get()), SOUP_MEMORY_STATIC,
                                     "more\n", 5);
            // The server stops writing when it has no more chunks, so a new one goes out only
            // after this call.
            soup_server_message_unpause(trickle->message.get());
            return G_SOURCE_CONTINUE;
        },
        trickle,
        +[](gpointer t) {
            // Runs when the timer removes itself and also when the context is destroyed with the
            // timer still attached. The handler is disconnected before the trickle is freed, or a
            // later signal would write to freed memory.
            const std::unique_ptr<Trickle> trickle(static_cast<Trickle*>(t));
            g_signal_handler_disconnect(trickle->message.get(), trickle->finished);
        });
}

void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* state = static_cast<VerifyServer::State*>(data);
    const std::string method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    std::string full = path;
    // The path comes without its query, so "/a" with the query "x=1" is recorded and routed as
    // "/a?x=1".
    if (const char* query = g_uri_get_query(uri)) full += std::string("?") + query;
    {
        std::lock_guard lock(state->mutex);
        state->requests.push_back(method + " " + full);
    }
    // Called after the lock is released, so a route that asked for Requests() would not lock the
    // same mutex twice.
    const VerifyServer::Reply reply = state->route(method, full);
    if (reply.never) {
        // Nothing resumes this message, so the client waits until it gives up or the server goes.
        soup_server_message_pause(message);
        return;
    }
    if (reply.delay.count() > 0) {
        {
            std::lock_guard lock(state->mutex);
            // This answer is counted in before the comparison: with two already waiting, the third
            // makes the peak 3.
            state->mostWaiting = std::max(state->mostWaiting, ++state->waiting);
        }
        // Without the pause, the message would be sent as soon as the handler returned, before the
        // timer had filled it in.
        soup_server_message_pause(message);
        AddTimer(
            static_cast<guint>(reply.delay.count()),
            +[](gpointer p) -> gboolean {
                auto* pending = static_cast<Pending*>(p);
                {
                    std::lock_guard lock(pending->state->mutex);
                    // Counted out before the answer leaves, so a client that sends its next
                    // request on receiving it is not counted twice.
                    --pending->state->waiting;
                }
                Answer(pending->message.get(), pending->reply);
                soup_server_message_unpause(pending->message.get());
                return G_SOURCE_REMOVE;
            },
            new Pending{Ref(message), reply, state}, +[](gpointer p) { delete static_cast<Pending*>(p); });
        return;
    }
    Answer(message, reply);
}

}  // namespace

VerifyServer::VerifyServer(Route route, int ports, const std::string& certificateFile, const std::string& keyFile)
    : state_(std::make_unique<State>()) {
    state_->route = std::move(route);
    state_->tls = !certificateFile.empty();
    std::promise<std::string> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, ports, certificateFile, keyFile, &started] {
        State& s = *state_;
        // Timers still waiting to answer go with the context, which frees what they hold.
        g_autoptr(GMainContext) context = g_main_context_new();
        // Pushed before the server is made, so that its sockets are served by this context and not
        // by the test's main loop.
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
            for (int i = 0; i < ports && problem.empty(); ++i) {
                const auto flags = static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY |
                                                                        (certificate ? SOUP_SERVER_LISTEN_HTTPS : 0));
                g_autoptr(GError) refused = nullptr;
                // Port 0 lets the system choose a free port in each round. The first refusal ends
                // the loop.
                if (!soup_server_listen_local(server, 0, flags, &refused)) problem = refused->message;
            }
            if (problem.empty()) {
                g_autoslist(GUri) uris = soup_server_get_uris(server);
                for (GSList* u = uris; u; u = u->next) s.ports.push_back(g_uri_get_port(static_cast<GUri*>(u->data)));
            }
            // The ports are filled in before this, so the test's thread can read them without the
            // lock once it has the result.
            started.set_value(problem);
            if (problem.empty()) g_main_loop_run(loop);
            soup_server_disconnect(server);
        }
        g_main_context_pop_thread_default(context);
    });
    const std::string problem = ready.get();
    if (!problem.empty()) {
        // The destructor does not run when a constructor throws, and destroying a thread that was
        // not joined would end the program.
        thread_.join();
        throw std::runtime_error("cannot start the test server: " + problem);
    }
}

VerifyServer::~VerifyServer() {
    // The quit is queued as a task of the server's context. If the loop has not begun to run yet,
    // it finds the task when it does, whereas a direct quit could come too early and be lost.
    g_main_context_invoke(
        state_->context,
        +[](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        state_->loop);
    // Has to finish before the members are destroyed, as the thread uses the state to its end.
    thread_.join();
}

std::string VerifyServer::URL(const std::string& path, int port) const {
    // An index beyond the opened ports throws std::out_of_range.
    return std::string(state_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(state_->ports.at(port)) +
           path;
}

std::vector<std::string> VerifyServer::Requests() const {
    // The copy is made under the lock, so later requests do not change what the caller holds.
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

int VerifyServer::MostWaiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->mostWaiting;
}

}  // namespace quorvel::test
