/*
 * Tests downloading through Manager against a small server on the local machine, and the file
 * helpers that store the results. SongServer offers one route per kind of behaviour, and the
 * fixture's Download starts a request, runs frames until its callback arrives and collects
 * everything in an Outcome. Stalls are counted in frame steps or in wall time, depending on a
 * static switch that the fixture sets back around each test. A finished request reaches the caller
 * even if the server refused it, while a request given up after stalls arrives as null. The last
 * tests check path handling and that a failed write leaves the old file in place.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "content/FileUtilities.h"
#include "content/Manager.h"
#include "engine/core/App.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"
#include "support/ServeInBackground.h"

using Korvalin::Utils::FileUtilities;
namespace fs = std::filesystem;

namespace {

// The letters a to w repeat every 23 bytes, so Body(25) ends in ab. As 23 does not divide the
// round chunk sizes used here, a lost or repeated chunk shifts the pattern and shows up in a
// comparison.
std::string Body(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
}

// A loopback song server with every way a real one misbehaves: it stalls mid-body or
// before the first byte, answers 404 and 500, closes early, redirects, and trickles.
class SongServer {
public:
    SongServer() {
        m_server.Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Body(64000), "audio/mpeg");
        });
        m_server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/song.mp3"); });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such song", "text/plain");
        });
        m_server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Announces 5000 bytes, sends 100 and then ends the transfer, so the client sees a body
        // shorter than promised.
        m_server.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(5000, "audio/mpeg", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write(Body(100).data(), 100);
                return true;
            });
        });
        // Sends 1000 of 4000 bytes and then goes quiet with the connection open, which is a stall
        // and not an error.
        m_server.Get("/stall-mid", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(4000, "audio/mpeg", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write(Body(1000).data(), 1000);
                    return true;
                }
                Hold();
                return false;
            });
        });
        // Announces a body but sends none of it, so the client never sees any progress.
        m_server.Get("/stall-first", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(4000, "audio/mpeg", [this](size_t, size_t, httplib::DataSink&) {
                Hold();
                return false;
            });
        });
        // 40 chunks of 500 bytes, one every 25 ms: a second of steady progress.
        m_server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(20000, "audio/mpeg", [this](size_t, size_t, httplib::DataSink& sink) {
                {
                    std::unique_lock lock(m_mutex);
                    // Waiting on the condition instead of sleeping lets the destructor end the
                    // transfer at once.
                    if (m_release.wait_for(lock, std::chrono::milliseconds(25), [this] { return m_stopping; }))
                        return false;
                }
                sink.write(Body(500).data(), 500);
                return true;
            });
        });
        // The routes are all in place before the server starts, and the system picks a free port.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = ServeInBackground(m_server);
    }
    ~SongServer() {
        {
            // The flag is set under the lock so that a handler about to wait cannot miss it.
            // Handlers must be released before the server is stopped, or the join could last as
            // long as their wait.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void Hold() {
        std::unique_lock lock(m_mutex);
        // The condition covers early wake-ups and a stop that came before the wait. The 30 s limit
        // is longer than the 20 s that Download waits, so a held route does not give way first.
        m_release.wait_for(lock, std::chrono::seconds(30), [this] { return m_stopping; });
    }
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_stopping = false;
};

// If called is true and request is null, Manager gave up; if called is false, no answer came
// within Download's limit.
struct Outcome {
    bool called = false;
    std::shared_ptr<engine::WebRequest> request;
    std::vector<float> progress;
    int attempts = 0;
    int64_t frames = 0;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("download");
        engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Empty");
        // Step counting is the starting point for each test; those that depend on real transfer
        // speed switch to wall time themselves.
        Manager::countStallAgainstWallTime() = false;
    }
    void TearDown() override {
        Manager::countStallAgainstWallTime() = false;
        // A value of -1 turns the simulated write failure off, so it cannot reach later tests.
        engine::AtomicFile::FailWritesAfterForTesting(-1);
        engine::Network::Shutdown();
        RemoveTestFolder(m_dir);
    }
    // Runs frames until the result arrives (or 20 s of wall time pass).
    Outcome Download(const std::string& url, float timeout, int maxRetry, bool cache = false) {
        Outcome o;
        // The count covers all downloads so far, so the difference taken at the end gives this
        // request's attempts.
        const int before = Manager::attemptCount();
        Manager::Instance()->OnDownloadFile(
            url,
            [&o](std::shared_ptr<engine::WebRequest> r) {
                o.called = true;
                o.request = std::move(r);
            },
            [&o](float p) { o.progress.push_back(p); }, timeout, cache, maxRetry, 0);
        // The limit is wall time because the server works in real time, however fast the frames
        // run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!o.called && std::chrono::steady_clock::now() < end) {
            m_app.Frame(1.f / 60.f);
            ++o.frames;
            // A real frame takes a moment; the wall-time tests must not spin the CPU.
            if (Manager::countStallAgainstWallTime()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        o.attempts = Manager::attemptCount() - before;
        return o;
    }
    fs::path m_dir;
    engine::App m_app;
    SongServer m_server;
};

TEST_F(DownloadTest, AnEmptyAddressIsAnsweredWithNothingBeforeTheCallReturns) {
    bool called = false;
    // Starts as a real request so that the null check below proves the callback replaced it.
    std::shared_ptr<engine::WebRequest> got = engine::WebRequest::Get("x");
    Manager::Instance()->OnDownloadFile(
        "",
        [&](std::shared_ptr<engine::WebRequest> r) {
            called = true;
            got = std::move(r);
        },
        nullptr, 60, false, 3, 0);
    // No frame has run yet, so the answer must have come from inside the call.
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
}

TEST_F(DownloadTest, FinishedRequestsReachTheCallerOnceEvenWhenTheServerRefused) {
    // Frames run faster than real time, and counting steps could take a slow but working answer
    // for a stall.
    Manager::countStallAgainstWallTime() = true;
    struct Case {
        const char* path;
        bool ok;
    };
    for (auto c :
         {Case{"/song.mp3", true}, {"/moved", true}, {"/missing", false}, {"/broken", false}, {"/short", false}}) {
        SCOPED_TRACE(c.path);
        Outcome o = Download(m_server.Url(c.path), 60, 3);
        ASSERT_TRUE(o.called);
        ASSERT_NE(o.request, nullptr);
        // Three retries are allowed but none is used: a refusal or a short body is an answer, and
        // only stalls lead to another attempt.
        EXPECT_EQ(o.attempts, 1);
        EXPECT_EQ(o.request->error().empty(), c.ok) << o.request->error();
        // The text sent with a 404 or 500, and the 100 bytes of the short body, must not reach the
        // caller as song data.
        if (c.ok)
            EXPECT_EQ(o.request->text(), Body(64000));
        else
            EXPECT_TRUE(o.request->data().empty());
    }
}

TEST_F(DownloadTest, AStalledTransferIsRetriedThenGivenUp) {
    Manager::countStallAgainstWallTime() = true;
    for (const char* path : {"/stall-mid", "/stall-first"}) {
        SCOPED_TRACE(path);
        // The limit is 0.3 s with two retries, so there are three attempts before null is
        // delivered.
        Outcome o = Download(m_server.Url(path), 0.3f, 2);
        EXPECT_TRUE(o.called);
        EXPECT_EQ(o.request, nullptr);
        EXPECT_EQ(o.attempts, 3);
        EXPECT_EQ(engine::Network::RunningCount(), 0u) << "abandoned attempts keep no transfer open";
    }
}

TEST_F(DownloadTest, TheStallLimitCountsStepsWithAPauseOnEveryTwentyFirst) {
    // A negative time-out is 1: ten stalled steps, then the 11th gives up.
    Outcome quick = Download(m_server.Url("/stall-first"), -5, 0);
    EXPECT_EQ(quick.attempts, 1);
    EXPECT_EQ(quick.request, nullptr);
    EXPECT_GE(quick.frames, 10);
    EXPECT_LE(quick.frames, 12);
    // Time-out 60 with 3 retries: four attempts of 600 steps, each with 28 pauses of 0.05 s
    // (three 1/60 s frames each).
    Outcome full = Download(m_server.Url("/stall-first"), 60, 3);
    EXPECT_EQ(full.attempts, 4);
    EXPECT_EQ(full.request, nullptr);
    // The bounds are 2624 and 2852 frames. They allow two to four frames for each pause of about
    // three, because rounding can shift a pause by a frame.
    EXPECT_GE(full.frames, 4 * (600 + 28 * 2));
    EXPECT_LE(full.frames, 4 * (601 + 28 * 4));
}

TEST_F(DownloadTest, ASlowSteadyTransferDoesNotTimeOutWhenStallsCountWallTime) {
    Manager::countStallAgainstWallTime() = true;
    // The whole transfer takes about as long as the time-out of 1 s and has no retries. It
    // succeeds because the limit runs from the last progress, and chunks are only 25 ms apart.
    Outcome o = Download(m_server.Url("/trickle"), 1, 0);
    ASSERT_NE(o.request, nullptr);
    EXPECT_TRUE(o.request->error().empty()) << o.request->error();
    EXPECT_EQ(o.request->data().size(), 20000u);
    EXPECT_EQ(o.attempts, 1);
    ASSERT_GE(o.progress.size(), 10u);
    // Progress may stay the same between frames but must not go back.
    for (size_t i = 1; i < o.progress.size(); ++i) EXPECT_GE(o.progress[i], o.progress[i - 1]);
    EXPECT_GT(o.progress.back(), 0.9f);
}

TEST_F(DownloadTest, FramesFasterThanADisplayWouldGiveUpOnTheSameTrickle) {
    // What the wall-time count is for: stepped flat out, 10 steps pass between two chunks.
    Outcome o = Download(m_server.Url("/trickle"), 1, 0);
    EXPECT_EQ(o.request, nullptr);
}

TEST_F(DownloadTest, StopDownloadCancelsTransfersAndTheirCallbacks) {
    bool called = false;
    Manager::Instance()->OnDownloadFile(
        m_server.Url("/stall-first"), [&](const std::shared_ptr<engine::WebRequest>&) { called = true; }, nullptr, 60,
        false, 3, 0);
    // A few frames let the transfer get under way, so that there is something to cancel.
    for (int i = 0; i < 5; ++i) m_app.Frame(1.f / 60.f);
    EXPECT_EQ(engine::Network::RunningCount(), 1u);
    Manager::Instance()->StopDownload();
    // One attempt lasts about 684 frames, 600 steps and 28 pauses of three, so an attempt that
    // survived would have been retried by now and would still count as running.
    for (int i = 0; i < 700; ++i) m_app.Frame(1.f / 60.f);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine::Network::RunningCount(), 0u);
}

TEST_F(DownloadTest, ACachedRequestIsHandedBackAtOnceWithFullProgress) {
    Manager::countStallAgainstWallTime() = true;
    Outcome first = Download(m_server.Url("/song.mp3"), 60, 3, true);
    ASSERT_NE(first.request, nullptr);
    Outcome second = Download(m_server.Url("/song.mp3"), 60, 3, true);
    // The very same request object is returned, not a copy or a new download.
    EXPECT_EQ(second.request, first.request);
    EXPECT_EQ(second.attempts, 0);
    // A cached answer reports progress once, as complete.
    EXPECT_EQ(second.progress, std::vector<float>{1.f});
    // A refused request is never kept.
    Download(m_server.Url("/missing"), 60, 3, true);
    // The second request for the missing file needs a transfer of its own, which shows that the
    // refusal was not cached.
    EXPECT_EQ(Download(m_server.Url("/missing"), 60, 3, true).attempts, 1);
}

// Needs only a fresh data folder, as the file helpers work without an app or frames.
class FileUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = FreshGameWorld("fileutil"); }
    void TearDown() override {
        engine::AtomicFile::FailWritesAfterForTesting(-1);
        RemoveTestFolder(m_dir);
    }
    fs::path m_dir;
};

TEST_F(FileUtilitiesTest, PathsAreWritableRelativeAndEmptyPathsGiveNothing) {
    EXPECT_FALSE(FileUtilities::IsFileExist("songs/new/a.mp3"));
    EXPECT_TRUE(fs::is_directory(m_dir / "songs" / "new")) << "the file's folder is made on the way";
    // Relative paths are resolved against the data folder, and the full path is returned on
    // success.
    EXPECT_EQ(FileUtilities::SaveFile({1, 2, 3}, "songs/a.mp3"), (m_dir / "songs" / "a.mp3").string());
    // Saving under an existing name replaces the content, which the single byte read back and the
    // file count confirm.
    EXPECT_EQ(FileUtilities::SaveFile({9}, "songs/a.mp3"), (m_dir / "songs" / "a.mp3").string());
    EXPECT_EQ(FileUtilities::LoadFile("songs/a.mp3"), std::vector<uint8_t>{9});
    EXPECT_EQ(FileUtilities::GetFiles("songs")->size(), 1u);
    EXPECT_TRUE(FileUtilities::DeleteFile("songs/a.mp3"));
    // Deleting a file that is no longer there returns false and does not throw.
    EXPECT_FALSE(FileUtilities::DeleteFile("songs/a.mp3"));
    EXPECT_FALSE(FileUtilities::IsFileExist(""));
    EXPECT_FALSE(FileUtilities::LoadFile(""));
    EXPECT_FALSE(FileUtilities::GetFiles(""));
    EXPECT_FALSE(FileUtilities::SaveFile({1}, ""));
    EXPECT_FALSE(FileUtilities::DeleteFile(""));
}

TEST_F(FileUtilitiesTest, AWriteThatFailsMidwayLeavesTheOldSongAndNoPartialFile) {
    // Old and new content differ in both size and value, so a mixture of the two could not pass as
    // the old file.
    const std::vector<uint8_t> old(5000, 7), fresh(50000, 9);
    ASSERT_TRUE(FileUtilities::SaveFile(old, "song.mp3"));
    engine::AtomicFile::FailWritesAfterForTesting(1000);  // the disk fills after 1000 bytes
    EXPECT_FALSE(FileUtilities::SaveFile(fresh, "song.mp3"));
    // Failures are switched off again before the old content is read back.
    engine::AtomicFile::FailWritesAfterForTesting(-1);
    EXPECT_EQ(FileUtilities::LoadFile("song.mp3"), old);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(m_dir))
        if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

}  // namespace
