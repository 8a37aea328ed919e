/*
 * Runs blocking HTTP calls against loopback servers and checks the outcome, status, body and retry
 * delay that come back. A plain server answers a table of ordinary cases and an endless stream,
 * while a TLS server with a home-made certificate shows that the client gives up before it sends
 * its body. Each server binds its port before its thread starts, so the URL can be built at once.
 * Shutdown goes the other way round: stop() first, then join().
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "engine/net/HttpCall.h"
#include "support/ServeInBackground.h"

using engine::HttpCall;
using Outcome = engine::HttpCall::Outcome;

namespace {

// Loopback endpoints for the worker-thread exchange: an echo, a large body, a throttle, a
// redirect and a stream that never ends.
class CallServer {
public:
    CallServer() {
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Header and body come back in one string, so a single comparison shows that both
            // arrived: "k1" and "payload" give "k1:payload".
            res.set_content(req.get_header_value("X-Key") + ":" + req.body, "text/plain");
        });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'b'), "text/plain");
        });
        m_server.Get("/throttle", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        m_server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/big"); });
        m_server.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again for as long as it returns true. Each round sends
            // one five-byte line and sleeps 20 ms, so a client sees about fifty lines a second
            // until m_stopping is set.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                sink.write("line\n", 5);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !m_stopping.load();
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = ServeInBackground(m_server);
    }
    ~CallServer() {
        // Raised before stop() so that a /stream handler in mid-loop returns false after its
        // current sleep and does not hold up the join.
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    // Atomic because the test thread sets it while the server's handler threads read it.
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
};

TEST(HttpCall, OutcomesOfPostsLimitsThrottlesAndRedirects) {
    CallServer server;
    struct Case {
        const char* path;
        const char* method;
        size_t limit;
        Outcome outcome;
        long status;
        std::string body;
        double retryAfter;
    };
    // The two limits on /big bracket its 5000 bytes: 1 << 20 (1048576) lets them through, 1000
    // does not. The TooLarge row still has status 200, since the status line comes before the
    // body. A retryAfter of -1 means that the response had no Retry-After header.
    const Case cases[] = {
        {"/echo", "POST", 1 << 20, Outcome::Success, 200, "k1:payload", -1},
        {"/big", "GET", 1 << 20, Outcome::Success, 200, std::string(5000, 'b'), -1},
        {"/big", "GET", 1000, Outcome::TooLarge, 200, "", -1},
        {"/throttle", "GET", 1 << 20, Outcome::HttpError, 429, "", 120},
        {"/moved", "GET", 1 << 20, Outcome::HttpError, 302, "", -1},  // never followed
        {"/missing", "GET", 1 << 20, Outcome::HttpError, 404, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpCall call;
        call.method = c.method;
        call.url = server.url(c.path);
        call.headers = {"X-Key: k1"};
        call.body = "payload";
        call.maxResponseBytes = c.limit;
        const auto r = call.Perform();
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (c.outcome == Outcome::Success) {
            EXPECT_EQ(r.body, c.body);
        }
        EXPECT_EQ(r.retryAfterSec, c.retryAfter);
        // "k1" is the value of the X-Key header sent in each row. Error text must not repeat it,
        // whatever the outcome.
        EXPECT_EQ(r.error.find("k1"), std::string::npos);
    }
    // An ftp URL gets no outcome of its own: it ends as ConnectionError, like a connection that
    // fails.
    HttpCall refused;
    refused.url = "ftp://127.0.0.1/x";
    EXPECT_EQ(refused.Perform().outcome, Outcome::ConnectionError);
}

TEST(HttpCall, AStreamDeliversChunksUntilTheReaderOrACancelEndsIt) {
    CallServer server;
    HttpCall call;
    call.url = server.url("/stream");
    // Zero does not mean "expire at once": the call has to last through at least three lines sent
    // 20 ms apart.
    call.timeoutSec = 0;
    int lines = 0;
    call.onData = [&](std::string_view bytes) {
        // Counts newlines, not calls, because one delivery may hold several lines or part of one.
        // That is also why the check below is "at least 3". Returning false asks the call to end,
        // which is reported as Cancelled.
        for (char c : bytes) lines += c == '\n';
        return lines < 3;
    };
    EXPECT_EQ(call.Perform().outcome, Outcome::Cancelled);
    EXPECT_GE(lines, 3);

    std::atomic<bool> cancel{false};
    HttpCall endless;
    endless.url = server.url("/stream");
    endless.timeoutSec = 0;
    endless.cancel = &cancel;
    // This reader never refuses, so only the cancel flag can end the call.
    endless.onData = [](std::string_view) { return true; };
    // Perform() blocks the test thread, so the flag has to be set from another one. Both the flag
    // and the call outlive that thread, which is joined before the test returns.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    EXPECT_EQ(endless.Perform().outcome, Outcome::Cancelled);
    stopper.join();
}

// A certificate for 127.0.0.1 that no authority signed, made for the test.
struct SelfSigned {
    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so that expiry is not what gets the certificate
        // refused.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the fields set above. The issuer equals
        // the subject and the key is the certificate's own, which makes it self-signed.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(HttpCall, AServerWhoseCertificateNoAuthoritySignedIsRefused) {
    SelfSigned identity;
    httplib::SSLServer server(identity.cert, identity.key);
    // A server that failed to load its certificate would also produce a connection error, and the
    // test would then pass for the wrong reason.
    ASSERT_TRUE(server.is_valid());
    bool reached = false;
    server.Post("/batch/", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread = ServeInBackground(server);
    HttpCall call;
    call.method = "POST";
    call.url = "https://127.0.0.1:" + std::to_string(port) + "/batch/";
    call.body = "{\"api_key\":\"secret\"}";
    const auto r = call.Perform();
    // The handler would write the plain bool reached on a server thread. Joining first orders that
    // write before the check below.
    server.stop();
    thread.join();
    EXPECT_EQ(r.outcome, Outcome::ConnectionError);
    EXPECT_FALSE(reached);  // the key never left
}

}  // namespace
