/*
 * Checks many web addresses at once over one libsoup session and gives back an outcome for each.
 * Run merges equal addresses into sites, and each site's SiteTrace says which request comes next,
 * if any. Dispatch starts waiting requests within the limits, OnSent hands the answer or failure
 * to the trace, and the site is then queued again or finished. The callbacks run on the thread's
 * default main context while Check runs its loop, so the queue and counters they share need no
 * lock. A failure is put into words by DescribeFailure.
 */
#include "SiteChecker.h"

#include <libsoup/soup.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <sstream>

#include "QuorvelConfig.h"
#include "common/GOwned.h"

namespace quorvel {
namespace {

// The stream drops trailing zeros: 1.5 gives "1.5 seconds", 10 gives "10 seconds" and 1 gives "1
// second".
std::string Seconds(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str() + (seconds == 1 ? " second" : " seconds");
}

// "https://host:443": requests to one server count together, whatever their path.
std::string ServerOf(const std::string& address) {
    g_autoptr(GUri) uri = g_uri_parse(address.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
    // An address that cannot be parsed serves as its own key, so it still has a place in the
    // per-server count.
    if (!uri) return address;
    const char* host = g_uri_get_host(uri);
    return std::string(g_uri_get_scheme(uri)) + "://" + (host ? host : "") + ":" + std::to_string(g_uri_get_port(uri));
}

class Run;

// One request in flight.
struct Flight {
    Run* run = nullptr;
    std::size_t site = 0;
    std::string server;
    GObjectRef<SoupMessage> message;
    GObjectRef<GCancellable> cancellable;
    GOwned<GSource, g_source_unref> timer;
    // Set by the timer, to tell a request that ran out of time from one that failed by itself.
    bool timedOut = false;
    // The faults the certificate was refused for; 0 while none has been reported.
    GTlsCertificateFlags certificate = static_cast<GTlsCertificateFlags>(0);
};

// A site whose next request waits for room, and the server it goes to.
struct Waiting {
    std::size_t site;
    std::string server;
};

struct Site {
    SiteTrace trace;
    std::vector<std::size_t> indexes;  // where the address stands in the caller's list
};

class Run {
public:
    Run(const CheckOptions& options, const CheckProgress& progress) : options_(options), progress_(progress) {
        const std::string agent = std::string("quorvel-directory/") + std::to_string(config::kVersionMajor) + "." +
                                  std::to_string(config::kVersionMinor) + " (site check)";
        // A timeout of 0 turns off the session's own limit, so the timer of each flight alone
        // decides how long a request may take.
        session_.reset(soup_session_new_with_options("max-conns", static_cast<int>(options_.jobs) * 2,
                                                     "max-conns-per-host", static_cast<int>(options_.perServer),
                                                     "user-agent", agent.c_str(), "timeout", 0, nullptr));
    }

    std::vector<SiteOutcome> Check(const std::vector<std::string>& addresses) {
        std::map<std::string, std::size_t> known;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            // A repeated address is requested once: for a, b, a there are two sites, with indexes
            // {0, 2} and {1}. Progress therefore counts distinct addresses.
            auto [it, added] = known.emplace(addresses[i], sites_.size());
            if (added) sites_.push_back(Site{SiteTrace(addresses[i], options_.maxRedirects), {}});
            sites_[it->second].indexes.push_back(i);
        }
        // Runs after all sites are in place, so the total given to progress is right from the
        // first call. A site whose trace wants no request is finished at once.
        for (std::size_t s = 0; s < sites_.size(); ++s) {
            if (sites_[s].trace.Next()) {
                waiting_.push_back(Queued(s));
            } else {
                Finished(s);
            }
        }
        Dispatch();
        // If every site is finished already, or there are none, no callback would come to quit the
        // loop and it would run forever.
        if (done_ < sites_.size()) g_main_loop_run(loop_.get());
        std::vector<SiteOutcome> outcomes(addresses.size());
        for (const Site& site : sites_) {
            for (std::size_t i : site.indexes) outcomes[i] = site.trace.Outcome();
        }
        return outcomes;
    }

private:
    // Starts requests while there is room, taking the first waiting site whose server has room.
    void Dispatch() {
        for (auto it = waiting_.begin(); it != waiting_.end() && inFlight_ < options_.jobs;) {
            // A busy server's sites are passed over and keep their place, so they do not hold up
            // sites on other servers.
            if (perServer_[it->server] >= options_.perServer) {
                ++it;
                continue;
            }
            // Taken out of the queue before the start, as erase destroys the element and Start
            // needs the server's name. Start does not change waiting_, so the iterator stays
            // valid.
            const Waiting next = std::move(*it);
            it = waiting_.erase(it);
            Start(next.site, next.server);
        }
    }

    Waiting Queued(std::size_t site) const { return Waiting{site, ServerOf(sites_[site].trace.Next()->address)}; }

    void Start(std::size_t site, const std::string& server) {
        const SiteTrace::Request& request = *sites_[site].trace.Next();
        SoupMessage* message = soup_message_new(request.method.c_str(), request.address.c_str());
        // No flight exists yet and no counter was raised, so the site is finished here without
        // passing through OnSent.
        if (!message) {
            sites_[site].trace.Fail(Failure::Other, "the address is not valid");
            Finished(site);
            return;
        }
        auto* flight = new Flight{
            this, site, server, GObjectRef<SoupMessage>(message), GObjectRef<GCancellable>(g_cancellable_new()), {}};
        ++inFlight_;
        ++perServer_[server];
        // Redirects are followed one step at a time by the trace, which records each.
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
        soup_message_headers_replace(soup_message_get_request_headers(message), "Accept", "*/*");
        g_signal_connect(message, "accept-certificate", G_CALLBACK(&Run::OnAcceptCertificate), flight);
        // On the context the requests run on, which need not be the global default one.
        flight->timer.reset(g_timeout_source_new(static_cast<guint>(std::ceil(options_.timeoutSeconds * 1000))));
        g_source_set_callback(flight->timer.get(), &Run::OnTimeout, flight, nullptr);
        g_source_attach(flight->timer.get(), g_main_context_get_thread_default());
        soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, flight->cancellable.get(), &Run::OnSent,
                                flight);
    }

    static gboolean OnAcceptCertificate(SoupMessage*, GTlsCertificate*, GTlsCertificateFlags errors, gpointer data) {
        static_cast<Flight*>(data)->certificate = errors;
        // FALSE keeps the certificate refused. The flags are stored because the error that follows
        // does not list the faults.
        return FALSE;
    }

    static gboolean OnTimeout(gpointer data) {
        auto* flight = static_cast<Flight*>(data);
        flight->timedOut = true;
        // Cancels only. The send call still ends in OnSent, which frees the flight and lowers the
        // counters.
        g_cancellable_cancel(flight->cancellable.get());
        return G_SOURCE_REMOVE;
    }

    static void OnSent(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Flight> flight(static_cast<Flight*>(data));
        Run& run = *flight->run;
        // Releasing the reference would not detach the source from its context, and a timer left
        // there would fire with a freed flight. Destroying one that has already fired does no
        // harm.
        g_source_destroy(flight->timer.get());
        g_autoptr(GError) error = nullptr;
        g_autoptr(GInputStream) body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        SiteTrace& trace = run.sites_[flight->site].trace;
        if (body) {
            SoupMessage* m = flight->message.get();
            const int status = static_cast<int>(soup_message_get_status(m));
            const char* reason = soup_message_get_reason_phrase(m);
            // HTTP/2 answers carry no reason phrase, so libsoup's phrase for the status stands in.
            if (!reason || !*reason) reason = soup_status_get_phrase(static_cast<guint>(status));
            const char* location = soup_message_headers_get_one(soup_message_get_response_headers(m), "Location");
            trace.Answer(status, reason ? reason : "", location ? location : "");
            // Only the headers count. An answer to HEAD has no body, and its connection can
            // serve the next request; any other body is dropped unread, with its connection.
            if (soup_message_get_method(m) != SOUP_METHOD_HEAD) g_cancellable_cancel(flight->cancellable.get());
            g_input_stream_close(body, flight->cancellable.get(), nullptr);
        } else {
            const FailureReport report =
                DescribeFailure(error, flight->timedOut, run.options_.timeoutSeconds, flight->certificate);
            trace.Fail(report.failure, report.words);
        }
        // Lowered before Dispatch runs, so that the room this request leaves can be used at once,
        // even by the same site.
        --run.inFlight_;
        --run.perServer_[flight->server];
        if (trace.Next()) {
            // A site under way goes first: it finishes before new ones start.
            run.waiting_.push_front(run.Queued(flight->site));
        } else {
            run.Finished(flight->site);
        }
        run.Dispatch();
        // Tested after Dispatch, because Dispatch can itself finish sites whose address gives no
        // message.
        if (run.done_ == run.sites_.size()) g_main_loop_quit(run.loop_.get());
    }

    // Called once for each site, when its trace has no next request; the end of the loop depends
    // on this count.
    void Finished(std::size_t site) {
        ++done_;
        if (progress_) progress_(done_, sites_.size(), sites_[site].trace.Outcome());
    }

    // Both are references to the caller's objects, so a Run must not outlive them. CheckSites
    // keeps it on its own stack.
    const CheckOptions& options_;
    const CheckProgress& progress_;
    GObjectRef<SoupSession> session_;
    // Uses the same context as the timers and the requests; on another one their callbacks would
    // not run.
    GOwned<GMainLoop, g_main_loop_unref> loop_{g_main_loop_new(g_main_context_get_thread_default(), FALSE)};
    std::vector<Site> sites_;
    std::deque<Waiting> waiting_;
    std::map<std::string, unsigned> perServer_;
    unsigned inFlight_ = 0;
    std::size_t done_ = 0;
};

}  // namespace

// Joins the faults in the order of the table, not of the flags: expired and bad identity give "the
// certificate is for another name and has expired". With three, a comma parts the first two.
std::string CertificateWords(GTlsCertificateFlags flags) {
    static const std::pair<GTlsCertificateFlags, const char*> kFaults[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, "is not signed by a known authority"},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, "is for another name"},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, "is not valid yet"},
        {G_TLS_CERTIFICATE_EXPIRED, "has expired"},
        {G_TLS_CERTIFICATE_REVOKED, "has been revoked"},
        {G_TLS_CERTIFICATE_INSECURE, "uses an insecure algorithm"},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, "is not valid"},
    };
    std::vector<const char*> faults;
    for (const auto& [flag, words] : kFaults) {
        if (flags & flag) faults.push_back(words);
    }
    // No flag, or none from the table, still gives a full sentence.
    if (faults.empty()) return "the certificate was refused";
    std::string out = "the certificate";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        out += i == 0 ? " " : (i + 1 == faults.size() ? " and " : ", ");
        out += faults[i];
    }
    return out;
}

// The order of the tests matters. A timeout shows up as a cancelled request, so timedOut is asked
// before the error is looked at, and recorded certificate flags come before the TLS error because
// they say more.
FailureReport DescribeFailure(const GError* error, bool timedOut, double timeoutSeconds,
                              GTlsCertificateFlags certificate) {
    if (timedOut) return {Failure::TimedOut, "no answer within " + Seconds(timeoutSeconds)};
    if (certificate) return {Failure::Tls, CertificateWords(certificate)};
    if (!error) return {Failure::Other, "no answer"};
    const std::string message = error->message ? error->message : "";
    if (error->domain == G_RESOLVER_ERROR) return {Failure::NameNotFound, "the server's name was not found"};
    if (error->domain == G_TLS_ERROR) {
        if (error->code == G_TLS_ERROR_BAD_CERTIFICATE) return {Failure::Tls, "the certificate was refused"};
        return {Failure::Tls, "the secure connection failed: " + message};
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED: return {Failure::Refused, "the connection was refused"};
            // The network's own timeout, which can come before the flight's timer fires.
            case G_IO_ERROR_TIMED_OUT: return {Failure::TimedOut, "the connection timed out"};
            case G_IO_ERROR_HOST_UNREACHABLE:
            case G_IO_ERROR_NETWORK_UNREACHABLE: return {Failure::Other, "no route to the server"};
            case G_IO_ERROR_PARTIAL_INPUT:
            case G_IO_ERROR_BROKEN_PIPE:  // also G_IO_ERROR_CONNECTION_CLOSED
                return {Failure::Broken, "the connection broke off: " + message};
            // Other I/O errors fall through to the last return, with GLib's message as the words.
            default: break;
        }
    }
    if (error->domain == SOUP_SESSION_ERROR) return {Failure::Broken, "the answer could not be read: " + message};
    return {Failure::Other, message};
}

std::vector<SiteOutcome> CheckSites(const std::vector<std::string>& addresses, const CheckOptions& options,
                                    const CheckProgress& progress) {
    Run run(options, progress);
    return run.Check(addresses);
}

}  // namespace quorvel
