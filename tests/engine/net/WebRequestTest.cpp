/*
 * Sends asynchronous web requests to local servers, sockets and files and checks how they end:
 * result, response code, error text and whether a body is left. A request starts with Send() and
 * moves on while Network::Update() is called, so the tests pump frames until it is done or a
 * deadline passes. The test server can hold a response half-way, which makes stalls, progress and
 * aborts repeatable. Network keeps state shared by all requests, so the tests that send any end
 * with Network::Shutdown().
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "support/TestDataDir.h"
#include "support/ServeInBackground.h"

using engine::Network;
using engine::WebRequest;
using Result = engine::WebRequest::Result;
namespace fs = std::filesystem;

namespace {

// A loopback server that answers, stalls, cuts responses short and 404s.
class TestServer {
public:
    TestServer() {
        m_server.Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'a'), "audio/mpeg");
        });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such song", "text/plain");
        });
        // Promises 1000 bytes, sends 11 and goes quiet. The second call of the provider arrives
        // with offset 11 and waits until the server is destroyed or 20 seconds pass; its false
        // then drops the connection. A client with a shorter stall timeout gives up in between.
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                1000, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        sink.write("first bytes", 11);
                        return true;
                    }
                    std::unique_lock lock(m_mutex);
                    m_release.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopping; });
                    return false;
                });
        });
        m_server.Get("/truncate", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(5000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // the connection drops after 100 of 5000 bytes
                                         sink.write(std::string(100, 'x').data(), 100);
                                         return true;
                                     });
        });
        // Sends 2000 bytes in two halves. The call at offset 0 writes at once, the one at offset
        // 1000 waits for LetSlowFinish() or the destructor, so a client's progress rests at
        // exactly one half until then.
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                2000, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= 1000) {
                        std::unique_lock lock(m_mutex);
                        m_release.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopping || m_slowGo; });
                    }
                    sink.write(std::string(1000, 's').data(), 1000);
                    return true;
                });
        });
        // Five writes of 1000 bytes, then done() at offset 5000. A chunked response declares no
        // length, so the client can only count the bytes as they arrive.
        m_server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 5000) {
                    sink.done();
                    return true;
                }
                sink.write(std::string(1000, 'c').data(), 1000);
                return true;
            });
        });
        // Tempts the client to go from http to a local file, which it must not follow.
        m_server.Get("/to-file",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = ServeInBackground(m_server);
        // Bound already: connections queue until the listening thread accepts them.
    }
    // Handlers waiting in /stall or /slow are released before the server stops; otherwise the join
    // could last up to their 20 seconds. The flag is set under the mutex so that a handler between
    // testing the predicate and falling asleep cannot miss the wake-up.
    ~TestServer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }
    // Lets /slow send its second half. A handler waiting in /stall wakes too, finds m_stopping
    // still false and goes back to sleep.
    void LetSlowFinish() {
        {
            std::lock_guard lock(m_mutex);
            m_slowGo = true;
        }
        m_release.notify_all();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    // This flag and m_slowGo are read and written under m_mutex, by handler threads and the test
    // thread.
    bool m_stopping = false;
    bool m_slowGo = false;
};

// A socket that takes connections into its backlog and never says a word; closed at the end.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // sin_port stays zero, so bind() picks a free port and getsockname() tells which. The
        // kernel completes connections into the backlog without an accept(), so a client connects
        // and then waits for an answer that does not come.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::listen(m_fd, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A port on which nothing listens.
int ClosedPort() {
    // Binding to port zero finds a free port, and closing the socket without listen() leaves
    // nobody there, so a connection is refused. The number is only free until something else binds
    // it: use it right away.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Frames until the request is done (or a generous deadline passes).
void Pump(const WebRequest& r, std::chrono::seconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Returns quietly when the deadline passes, so callers must check isDone() or the result
    // themselves. The short sleep leaves the processor to the server threads between frames.
    while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
        Network::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// TearDown() runs before the members are destroyed, so the network is shut down while the server
// is still there to answer.
class WebRequestTest : public testing::Test {
protected:
    void TearDown() override { Network::Shutdown(); }
    TestServer server;
};

TEST_F(WebRequestTest, AnsweredRequestDeliversTheBody) {
    auto r = WebRequest::Get(server.Url("/song.mp3"));
    // A request that has been made but not sent is not done.
    EXPECT_FALSE(r->isDone());
    r->Send();
    Pump(*r);
    ASSERT_EQ(r->result(), Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->data().size(), 200000u);
    EXPECT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_TRUE(r->error().empty());
    // A finished request leaves the count even though the test still holds a pointer to it.
    EXPECT_EQ(Network::RunningCount(), 0u);
}

TEST_F(WebRequestTest, FailuresAreErrorsWithoutABody) {
    struct Case {
        const char* name;
        std::string url;
        Result result;
        long status;
        const char* errorHas;
    };
    SilentListener silent;
    // Status 0 means that no response head arrived. The stalled and truncated rows have 200
    // because their heads came before the trouble, and the redirect row keeps its 302 because the
    // target was not fetched. Silence counts as a ConnectionError whether it sets in before the
    // head or after it, whereas a body cut short is a DataError.
    const Case cases[] = {
        {"accepted, never answered", silent.Url(), Result::ConnectionError, 0, "stalled"},
        {"404", server.Url("/missing"), Result::ProtocolError, 404, "404"},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", Result::ConnectionError, 0, ""},
        {"truncated", server.Url("/truncate"), Result::DataError, 200, ""},
        {"stalled", server.Url("/stall"), Result::ConnectionError, 200, "stalled"},
        {"redirect to a local file", server.Url("/to-file"), Result::ConnectionError, 302, ""},
        {"unsupported scheme", "ftp://127.0.0.1/x", Result::ConnectionError, 0, "Unsupported protocol"},
    };
    // Start them all at once: the stalled one must not hold up the others.
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const auto& c : cases) {
        auto r = WebRequest::Get(c.url);
        // Short, so that the two silent rows end long before Pump()'s 15 seconds and the server's
        // 20.
        r->SetStallTimeout(0.3f);
        r->Send();
        requests.push_back(r);
    }
    // Network::Update() takes no request: pumping the first one moves the others along too, and
    // later rows may be done before their turn.
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Pump(*requests[i]);
        const auto& r = *requests[i];
        // Stops the whole test, since the result of an unfinished request says nothing.
        ASSERT_TRUE(r.isDone()) << "hung";
        EXPECT_EQ(r.result(), cases[i].result) << r.error();
        EXPECT_EQ(r.responseCode(), cases[i].status);
        EXPECT_FALSE(r.error().empty());
        EXPECT_NE(r.error().find(cases[i].errorHas), std::string::npos) << r.error();
        EXPECT_TRUE(r.data().empty()) << "a failed request leaves no body";
    }
}

// The body comes from outside: past the limit it is dropped, whether or not its length
// was declared.
TEST_F(WebRequestTest, ABodyOverTheLimitFailsWithoutABody) {
    // The process id in the name keeps test runs side by side out of each other's folder.
    const fs::path dir = TestTempBase() / ("strumline-net-big-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the 5000 bytes are in the file
    // before a request reads it.
    std::ofstream(dir / "song.mp3", std::ios::binary) << std::string(5000, 'f');
    struct Case {
        std::string url;
        uint64_t limit;
        bool ok;
    };
    // Each source is tried with a limit equal to its size and with one byte less, so the limit
    // itself is still allowed. The three sources learn the size differently: /song.mp3 declares
    // its 200000 bytes, /chunked declares nothing, and the last is a file on disk.
    for (const Case& c : {Case{server.Url("/song.mp3"), 200000, true},
                          {server.Url("/song.mp3"), 199999, false},
                          {server.Url("/chunked"), 5000, true},
                          {server.Url("/chunked"), 4999, false},
                          {"file://" + (dir / "song.mp3").string(), 5000, true},
                          {"file://" + (dir / "song.mp3").string(), 4999, false}}) {
        SCOPED_TRACE(testing::Message() << c.url << " limit " << c.limit);
        auto r = WebRequest::Get(c.url);
        r->SetMaxBytes(c.limit);
        r->Send();
        Pump(*r);
        ASSERT_TRUE(r->isDone());
        if (c.ok) {
            EXPECT_EQ(r->result(), Result::Success) << r->error();
            // The passing rows set the limit to the exact size, so it doubles as the expected
            // size. A row with a looser limit would need a field of its own.
            EXPECT_EQ(r->data().size(), c.limit);
        } else {
            EXPECT_EQ(r->result(), Result::DataError);
            EXPECT_NE(r->error().find("larger than " + std::to_string(c.limit)), std::string::npos) << r->error();
            EXPECT_TRUE(r->data().empty());
        }
    }
    fs::remove_all(dir);
}

TEST_F(WebRequestTest, ProgressMovesWhileTheBodyArrivesAndAbortEndsIt) {
    auto r = WebRequest::Get(server.Url("/slow"));
    r->Send();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pump() would wait for the end, which /slow withholds, so this loop stops at the first sign
    // of progress instead.
    while (r->downloadProgress() == 0 && std::chrono::steady_clock::now() < deadline) {
        Network::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // 1000 of the 2000 declared bytes have arrived, and the server holds back the rest.
    EXPECT_FLOAT_EQ(r->downloadProgress(), 0.5f);
    EXPECT_FALSE(r->isDone());
    // Abort() takes effect at once: the checks below run without another Network::Update().
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(Network::RunningCount(), 0u);
    // The handler may still be waiting to send its second half; this wakes it.
    server.LetSlowFinish();
}

TEST_F(WebRequestTest, FileUrlsAreReadOffTheMainThread) {
    const fs::path dir = TestTempBase() / ("strumline-net-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 3 MiB and 17 bytes, 3145745 in all, so that a reader working in round blocks must also get
    // the short last one right. The contents include zero bytes, which text() has to keep.
    std::string contents(3 * 1024 * 1024 + 17, '\0');
    // Multiplying by 31 makes neighbouring bytes differ (0, 31, 62 and so on) and repeats only
    // every 256 bytes, so most lost or shifted pieces show up in the comparison.
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 31);
    std::ofstream(dir / "my song.mp3", std::ios::binary) << contents;

    // A space may be written as %20 or left as it is; both URLs name the same file.
    auto ok = WebRequest::Get("file://" + (dir / "my%20song.mp3").string());
    auto plain = WebRequest::Get("file://" + (dir / "my song.mp3").string());
    auto missing = WebRequest::Get("file://" + (dir / "none.mp3").string());
    // A file URL that names another host must fail, not read the same path on this machine.
    auto otherHost = WebRequest::Get("file://example.com/etc/hostname");
    // The list copies the shared pointers, not the requests, so Send() reaches the ones checked
    // below.
    for (auto& r : {ok, plain, missing, otherHost}) r->Send();
    Pump(*ok);
    Pump(*plain);
    Pump(*missing);
    Pump(*otherHost);
    ASSERT_EQ(ok->result(), Result::Success) << ok->error();
    EXPECT_EQ(ok->text(), contents);
    EXPECT_EQ(plain->result(), Result::Success) << plain->error();
    EXPECT_EQ(plain->data().size(), contents.size());
    EXPECT_EQ(missing->result(), Result::ConnectionError);
    EXPECT_NE(missing->error().find("none.mp3"), std::string::npos);
    EXPECT_EQ(otherHost->result(), Result::ConnectionError);
    fs::remove_all(dir);
}

TEST_F(WebRequestTest, FileUrlsOfWhatIsNotAFileFailAtOnce) {
    const fs::path dir = TestTempBase() / ("strumline-net-odd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Nobody ever writes to the pipe: opening it to read would wait for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // All three paths exist, but none is a regular file. Reading /dev/zero would never come to an
    // end.
    for (const fs::path& p : {dir, dir / "pipe", fs::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        auto r = WebRequest::Get("file://" + p.string());
        r->Send();
        Pump(*r, std::chrono::seconds(3));
        // Noted before Abort(), because an aborted request counts as done and would hide the hang.
        const bool done = r->isDone();
        if (!done) r->Abort();
        EXPECT_TRUE(done) << "hung";
        EXPECT_EQ(r->result(), Result::ConnectionError) << r->error();
        EXPECT_TRUE(r->data().empty());
    }
    fs::remove_all(dir);
}

TEST(HttpsTest, AServerWithAnUntrustedCertificateIsRefused) {
    const fs::path dir = TestTempBase() / ("strumline-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The certificate names the loopback address and is valid for a day, so the missing authority
    // is what remains to object to. With -nodes the key is stored unencrypted, and the server can
    // load it without a passphrase.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "needs the openssl tool";
    httplib::SSLServer server(cert.c_str(), key.c_str());
    server.Get("/song.mp3",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("song", "audio/mpeg"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread = ServeInBackground(server);

    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/song.mp3");
    r->Send();
    Pump(*r);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->data().empty());
    server.stop();
    thread.join();
    // This test does not use the fixture, so it has to shut the network down itself.
    Network::Shutdown();
    fs::remove_all(dir);
}

TEST(NetworkTest, ReachabilityCanBeForcedForTests) {
    Network::SetReachableForTesting(false);
    EXPECT_FALSE(Network::IsReachable());
    Network::SetReachableForTesting(true);
    EXPECT_TRUE(Network::IsReachable());
    // The forced answer is shared by the whole process. Passing nullopt takes it away again, so
    // that later tests do not inherit it.
    Network::SetReachableForTesting(std::nullopt);
    Network::IsReachable();  // the real check runs without failing
}

}  // namespace

TEST_F(WebRequestTest, APublicOnlyRequestRefusesWhatResolvesToALocalAddress) {
    // "localhost" is a name, not an address: only the address it resolves to tells.
    const std::string byName = "http://localhost:" + std::to_string(server.Port()) + "/song.mp3";
    struct Case {
        std::string url;
        bool publicOnly;
        Result result;
    };
    // The last row is the control: the same name succeeds when local addresses are allowed, so the
    // refusal in the first row comes from the address and not from a failed lookup. File URLs are
    // refused as well, having no public address.
    for (const auto& c :
         {Case{byName, true, Result::ConnectionError}, Case{server.Url("/song.mp3"), true, Result::ConnectionError},
          Case{"file:///etc/hostname", true, Result::ConnectionError}, Case{byName, false, Result::Success}}) {
        SCOPED_TRACE(c.url + (c.publicOnly ? " public only" : ""));
        auto r = WebRequest::Get(c.url);
        r->SetPublicAddressesOnly(c.publicOnly);
        r->Send();
        Pump(*r);
        EXPECT_EQ(r->result(), c.result) << r->error();
        if (c.publicOnly) {
            // The text tells this refusal from a request that failed for some other reason.
            EXPECT_NE(r->error().find("Refused"), std::string::npos) << r->error();
        }
    }
}

TEST(WebRequestAddresses, LocalAddressesAreToldFromPublicOnes) {
    // Besides loopback and the private ranges, link-local, shared carrier and unspecified
    // addresses count as local. An IPv4 address wrapped in IPv6 is judged by the IPv4 part, in
    // both lists.
    for (const char* a : {"127.0.0.1", "127.8.9.1", "10.0.0.1", "172.16.0.1", "192.168.1.1", "169.254.169.254",
                          "100.64.0.1", "0.0.0.0", "::1", "::", "fd00::1", "fe80::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(WebRequest::IsPrivateAddressText(a)) << a;
    for (const char* a : {"8.8.8.8", "172.32.0.1", "2001:4860::8888", "::ffff:8.8.8.8", "ads.example.com"})
        EXPECT_FALSE(WebRequest::IsPrivateAddressText(a)) << a;
}
