/*
 * Runs VastClient against an HTTP server on a loopback port and checks what its fetch callback
 * reports. SetUp registers the routes, binds, starts the server on its own thread and then creates
 * the client; Fetch starts a request and pumps until the callback has run. Route handlers run off
 * the test's thread and build their addresses from m_base. The host test at the end needs no
 * server, since it only sorts addresses into private and public ones.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "ServiceFixture.h"
#include "services/VastClient.h"

namespace {

std::string Inline(const std::string& base) {
    return "<VAST version=\"4.1\"><Ad><InLine><Impression>" + base +
           "/imp/inline</Impression><Creatives><Creative><Linear><Duration>00:00:05</Duration>"
           "<TrackingEvents><Tracking event=\"complete\">" +
           base +
           "/t/inline</Tracking></TrackingEvents><MediaFiles><MediaFile type=\"video/mp4\" width=\"540\" "
           "height=\"960\">" +
           base + "/a.mp4</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}
// The client follows next, while imp is this hop's own beacon. A different imp for each hop lets a
// test check the order in which they were collected.
std::string Wrapper(const std::string& next, const std::string& imp) {
    return "<VAST version=\"4.1\"><Ad><Wrapper><Impression>" + imp + "</Impression><VASTAdTagURI>" + next +
           "</VASTAdTagURI></Wrapper></Ad></VAST>";
}

// An ad server on loopback: an in-line ad, wrapper chains of any length, a wrapper to
// itself, to a file, a stalling answer and an oversized one.
class VastClientTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        m_server.Get("/inline", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(Inline(m_base), "application/xml");
        });
        // /wrap/N puts N + 1 wrappers before the ad: /wrap/2 leads to /wrap/1, /wrap/0 and then
        // /inline, so three wrappers, and /wrap/9 makes ten.
        m_server.Get(R"(/wrap/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            const std::string next = n == 0 ? m_base + "/inline" : m_base + "/wrap/" + std::to_string(n - 1);
            res.set_content(Wrapper(next, m_base + "/imp/w" + std::to_string(n)), "application/xml");
        });
        // This wrapper names itself, so only the client's own limit can end the chain.
        m_server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(Wrapper(m_base + "/endless", m_base + "/imp"), "application/xml");
        });
        m_server.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Wrapper("file:///etc/passwd", "http://127.0.0.1/i"), "application/xml");
        });
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // At most 100 waits of 50 ms, about 5 seconds, well past the 1 second the test allows.
            // Checking m_stop each round lets TearDown cut the wait short.
            for (int i = 0; i < 100 && !m_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content(Inline(m_base), "application/xml");
        });
        m_server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST>" + std::string(400 * 1024, ' ') + "</VAST>", "application/xml");
        });
        m_server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"/>", "application/xml");
        });
        // Binding apart from listening gives the port before any request is served, so m_base is
        // complete before the handlers read it on another thread.
        const int port = m_server.bind_to_any_port("127.0.0.1");
        m_base = "http://127.0.0.1:" + std::to_string(port);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_client = engine::SceneManager::CreateGameObject("ads")->AddComponent<VastClient>();
    }
    void TearDown() override {
        // Set before stop(), because the server waits for its running handlers and a stalled one
        // would hold up the join. The join itself must come before m_thread is destroyed, as
        // destroying a joinable thread ends the process.
        m_stop = true;
        m_server.stop();
        m_thread.join();
        ServiceFixture::TearDown();
    }
    struct Answer {
        bool done = false;
        std::optional<Vast::Ad> ad;
        std::string error;
    };
    // The callback fills the local Answer while PumpUntil runs. If pumping ends first, done stays
    // false, so tests check it before the other fields.
    Answer Fetch(const std::string& path, float timeout = VastClient::kTimeoutSeconds) {
        Answer a;
        m_client->Fetch(
            m_base + path,
            [&](std::optional<Vast::Ad> ad, const std::string& error) {
                a.done = true;
                a.ad = std::move(ad);
                a.error = error;
            },
            timeout);
        PumpUntil([&] { return a.done; }, 20);
        return a;
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::string m_base;
    std::atomic<bool> m_stop{false};
    VastClient* m_client = nullptr;
};

TEST_F(VastClientTest, WrappersLeadToTheInLineAdWithEveryImpressionOutermostFirst) {
    const Answer a = Fetch("/wrap/2");
    ASSERT_TRUE(a.done);
    ASSERT_TRUE(a.ad) << a.error;
    const std::vector<std::string> impressions{m_base + "/imp/w2", m_base + "/imp/w1", m_base + "/imp/w0",
                                               m_base + "/imp/inline"};
    EXPECT_EQ(a.ad->impressions, impressions);
    ASSERT_EQ(a.ad->mediaFiles.size(), 1u);
    EXPECT_EQ(a.ad->mediaFiles[0].url, m_base + "/a.mp4");
    EXPECT_FALSE(m_client->busy());
}

TEST_F(VastClientTest, HostileServersAreRefusedWithinTheDeadline) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/wrap/9", "too many wrappers"},
        {"/endless", "too many wrappers"},
        {"/tofile", "wrapper without an address"},
        {"/stall", "timed out"},
        {"/empty", "no fill"},
    };
    // One client serves all the cases in turn, so a refused fetch must also leave it ready for the
    // next.
    for (const auto& c : cases) {
        const Answer a = Fetch(c.path, 1.f);
        ASSERT_TRUE(a.done) << c.path;
        EXPECT_FALSE(a.ad) << c.path;
        EXPECT_EQ(a.error, c.error) << c.path;
    }
    const Answer huge = Fetch("/huge", 2.f);
    ASSERT_TRUE(huge.done);
    EXPECT_FALSE(huge.ad);
    EXPECT_FALSE(huge.error.empty());
}

TEST(VastClientHosts, LoopbackPrivateAndLinkLocalHostsAreTold) {
    for (const char* url : {"http://127.0.0.1:8080/x", "http://localhost/x", "http://10.1.2.3/", "http://172.16.0.1/",
                            "http://192.168.1.1/", "http://169.254.169.254/latest", "http://[::1]:80/",
                            "http://[fd00::1]/", "http://user@127.0.0.1/", "http://100.64.0.1/"})
        EXPECT_TRUE(VastClient::IsPrivateHost(url)) << url;
    for (const char* url : {"https://ads.example.com/vast.xml", "http://8.8.8.8/", "http://172.32.0.1/"})
        EXPECT_FALSE(VastClient::IsPrivateHost(url)) << url;
}

}  // namespace
