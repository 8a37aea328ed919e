#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "support/TestDataDir.h"

using engine::Device;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Kept as a bare pointer, so the name must outlive this object; the callers pass string
    // literals.
    const char* m_name;
    // Empty means the variable was not set, which the destructor restores by unsetting it; that
    // differs from being set to an empty string.
    std::optional<std::string> m_old;
};

// Polls for up to five seconds, since the script may still be running when OpenURL returns. If the
// file does not appear, the stream fails to open and the result is an empty string.
std::string ReadWhenThere(const fs::path& path) {
    const auto deadline = steady_clock::now() + seconds(5);
    while (!fs::exists(path) && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
    std::this_thread::sleep_for(milliseconds(20));  // let the script finish writing
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DeviceTest, OpenUrlHandsTheUrlToXdgOpenAsOneArgumentWithoutAShell) {
    const fs::path dir = TestTempBase() / ("strumline-device-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // Records the argument count and the first argument, so "1|" plus the URL shows that it
        // came through whole. Writing to a .tmp name and renaming it keeps a half-written record
        // from being seen.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
               << record.string() << ".tmp\" \"" << record.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // The script's directory comes first so that it wins over an installed xdg-open; the system
    // directories stay because the script needs mv.
    ScopedEnv path("PATH", dir.string() + ":/usr/bin:/bin");
    engine::Log::SetConsole(false);

    // A shell would split this at the space, the ampersand and the semicolon, and run the touch,
    // leaving a file called pwned.
    const std::string url = "https://example.com/store?id=a b&x=1;$(touch " + (dir / "pwned").string() + ")'\"";
    ASSERT_TRUE(Device::OpenURL(url));
    EXPECT_EQ(ReadWhenThere(record), "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "--help", "ftp://example.com/x",
                                "https://example.com/\nsecond-line", "https:no-slashes"}) {
        SCOPED_TRACE(refused);
        // The accepted URL left a record; without removing it, the check after the loop would find
        // that one.
        fs::remove(record);
        EXPECT_FALSE(Device::OpenURL(refused));
    }
    // Gives a script started by mistake time to write its record before its absence is checked.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(fs::exists(record)) << "a refused link never reaches xdg-open";
    fs::remove_all(dir);
}

TEST(DeviceTest, OpenUrlFailsWhenThereIsNoXdgOpen) {
    const fs::path empty = TestTempBase() / ("strumline-no-opener-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // With one empty directory as the whole PATH, the opener cannot be found, and the call must
    // report that itself.
    ScopedEnv path("PATH", empty.string());
    engine::Log::SetConsole(false);
    EXPECT_FALSE(Device::OpenURL("https://example.com/"));
    fs::remove_all(empty);
}

TEST(DeviceTest, TheClockCanBePinnedAndSetBackForTests) {
    const auto pinned = system_clock::time_point(seconds(1700000000));
    Device::SetNowForTesting(pinned);
    EXPECT_EQ(Device::Now(), pinned);
    EXPECT_EQ(Device::UnixSeconds(), 1700000000);
    Device::SetNowForTesting(pinned - hours(48));
    EXPECT_EQ(Device::UnixSeconds(), 1700000000 - 48 * 3600);
    // No value returns to the system clock. The two readings are taken one after the other, hence
    // the tolerance of two seconds.
    Device::SetNowForTesting(std::nullopt);
    EXPECT_NEAR(static_cast<double>(Device::UnixSeconds()),
                static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()), 2);
    // POSIX writes the offset as what to add to local time to reach UTC, so "UTC-3" lies three
    // hours east and gives +10800. The tzset call makes the C library read the variable again.
    ScopedEnv tz("TZ", "UTC-3");
    ::tzset();
    EXPECT_EQ(Device::UtcOffsetSeconds(pinned), 3 * 3600);
    ::unsetenv("TZ");
    ::tzset();
}

TEST(DeviceTest, HapticsAreLoggedOnTheDesktop) {
    std::vector<std::string> lines;
    engine::Log::SetConsole(false);
    const int handle = engine::Log::AddListener([&](engine::Log::Level, const std::string& l) { lines.push_back(l); });
    Device::Haptic(engine::HapticImpact::Light);
    Device::Haptic(engine::HapticImpact::Medium);
    Device::Haptic(engine::HapticImpact::Heavy);
    // The listener captures the local vector by reference, so it must go before the vector does.
    engine::Log::RemoveListener(handle);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"haptic impact: light", "haptic impact: medium", "haptic impact: heavy"}));
}

TEST(DeviceTest, SystemLanguageNamesTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // The language code alone decides: territory, encoding and modifier make no difference. The C
    // locale counts as English, and a code without a known name gives "Unknown".
    for (auto c : {Case{"fr_FR.UTF-8", "French"},
                   {"pt_BR", "Portuguese"},
                   {"C", "English"},
                   {"en_GB.UTF-8@euro", "English"},
                   {"xx_YY", "Unknown"}}) {
        SCOPED_TRACE(c.locale);
        // LC_ALL takes precedence over LANG and the other locale variables, so the machine's own
        // settings do not affect the result.
        ScopedEnv all("LC_ALL", c.locale);
        EXPECT_EQ(Device::systemLanguage(), c.name);
    }
}

TEST(DeviceTest, SettingsAndDescriptionsHaveSaneValues) {
    Device::SetTargetFrameRate(60);
    EXPECT_EQ(Device::targetFrameRate(), 60);
    Device::SetTargetFrameRate(0);
    // Zero is not kept as a rate; it reads back as -1.
    EXPECT_EQ(Device::targetFrameRate(), -1);
    Device::SetVSyncCount(0);
    EXPECT_EQ(Device::vSyncCount(), 0);
    Device::SetVSyncCount(1);
    Device::SetScreenSize(720, 1280);
    EXPECT_EQ(Device::screenWidth(), 720);
    EXPECT_EQ(Device::screenHeight(), 1280);

    EXPECT_FALSE(Device::deviceModel().empty());
    EXPECT_FALSE(Device::deviceName().empty());
    EXPECT_EQ(Device::deviceType(), "Desktop");
    // With a start position of 0, rfind can match at the beginning alone, which makes this a
    // prefix test.
    EXPECT_EQ(Device::operatingSystem().rfind("Linux", 0), 0u) << Device::operatingSystem();
    EXPECT_EQ(Device::applicationIdentifier(), STRUMLINE_APP_IDENTIFIER);
    EXPECT_EQ(Device::applicationVersion(), STRUMLINE_APP_VERSION);
    EXPECT_EQ(Device::productName(), "Strumline");
    // A machine without a network may have no address, which passes; one that is reported must not
    // be loopback.
    if (auto ip = Device::FirstIPv4Address()) {
        EXPECT_NE(ip->rfind("127.", 0), 0u) << *ip;
    }
}

}  // namespace
