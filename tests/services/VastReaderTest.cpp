/*
 * Checks the VAST parser on documents held in strings, with no network. Read returns either an ad
 * or an error text, and an answer with neither means that there was nothing to show. The tests
 * follow a full in-line ad through to the choice of its media file, then a wrapper, then documents
 * that must be refused with an exact reason. The last test calls the clock, offset, address and
 * media helpers directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/VastReader.h"

namespace {

// The third media file has the wanted 540x960 size but a script type, so choosing by size alone
// could pick it. The midpoint beacon has a file address, so only two of the three beacons should
// be kept.
const char* kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="4.1">
  <Ad id="1"><InLine>
    <AdSystem>house</AdSystem>
    <Impression><![CDATA[http://127.0.0.1/imp]]></Impression>
    <Error>http://127.0.0.1/err?code=[ERRORCODE]</Error>
    <Creatives><Creative><Linear skipoffset="25%">
      <Duration>00:00:08.000</Duration>
      <TrackingEvents>
        <Tracking event="start">http://127.0.0.1/start</Tracking>
        <Tracking event="complete">http://127.0.0.1/complete</Tracking>
        <Tracking event="midpoint">file:///etc/passwd</Tracking>
      </TrackingEvents>
      <VideoClicks><ClickThrough>https://example.org/</ClickThrough></VideoClicks>
      <MediaFiles>
        <MediaFile delivery="progressive" type="video/mp4" width="1080" height="1920" bitrate="4000">http://127.0.0.1/big.mp4</MediaFile>
        <MediaFile delivery="progressive" type="video/mp4" width="540" height="960" bitrate="900">http://127.0.0.1/fit.mp4</MediaFile>
        <MediaFile delivery="progressive" type="application/javascript" width="540" height="960">http://127.0.0.1/vpaid.js</MediaFile>
      </MediaFiles>
    </Linear></Creative></Creatives>
  </InLine></Ad>
</VAST>)";

TEST(VastReader, AnInLineAdGivesItsCreativeTrackingAndSkipOffset) {
    const Vast::ReadResult r = Vast::Read(kInline);
    ASSERT_TRUE(r.ad) << r.error;
    const Vast::Ad& ad = *r.ad;
    EXPECT_FALSE(ad.wrapper);
    EXPECT_DOUBLE_EQ(ad.durationSeconds, 8.0);
    ASSERT_TRUE(ad.skipOffsetSeconds);
    // The skip offset is a share of the duration: 25% of 8 seconds is 2 seconds.
    EXPECT_DOUBLE_EQ(*ad.skipOffsetSeconds, 2.0);
    EXPECT_EQ(ad.impressions, std::vector<std::string>{"http://127.0.0.1/imp"});
    ASSERT_EQ(ad.tracking.size(), 2u) << "the file:// beacon is dropped";
    EXPECT_EQ(ad.tracking[0].event, "start");
    EXPECT_EQ(ad.tracking[1].event, "complete");
    const Vast::MediaFile* media = Vast::ChooseMedia(ad.mediaFiles, 540, 960);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->url, "http://127.0.0.1/fit.mp4");
}

TEST(VastReader, AWrapperNamesTheNextDocumentAndAnEmptyResponseIsNoFill) {
    // The line break and spaces around the address are part of the element's text and must be
    // trimmed before it can be used.
    const auto w = Vast::Read(R"(<VAST version="4.0"><Ad><Wrapper><VASTAdTagURI>
        http://127.0.0.1/next.xml </VASTAdTagURI><Impression>http://127.0.0.1/w</Impression></Wrapper></Ad></VAST>)");
    ASSERT_TRUE(w.ad) << w.error;
    EXPECT_TRUE(w.ad->wrapper);
    EXPECT_EQ(w.ad->adTagUri, "http://127.0.0.1/next.xml");
    const auto empty = Vast::Read(R"(<VAST version="4.0"/>)");
    EXPECT_FALSE(empty.ad);
    // An empty error tells "no ad" apart from a failed read, as both leave ad unset. VastClient
    // reports this same document as "no fill".
    EXPECT_TRUE(empty.error.empty());
}

TEST(VastReader, HostileDocumentsAreRefusedWithAReason) {
    // The 101 opened elements are left unclosed, yet the expected error is the depth one, so the
    // limit has to act on the way down and not after a complete parse.
    std::string deep = "<VAST>";
    for (int i = 0; i < 100; ++i) deep += "<x>";
    // These 5000 siblings sit at a single level, so they reach the element limit without touching
    // the depth limit.
    std::string many = "<VAST>";
    for (int i = 0; i < 5000; ++i) many += "<x/>";
    many += "</VAST>";
    const struct {
        const char* name;
        std::string xml;
        const char* error;
    } cases[] = {
        {"entities", R"(<!DOCTYPE VAST [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><VAST>&b;</VAST>)",
         "document type refused"},
        {"deep", deep, "nested too deeply"},
        {"many", many, "too many elements"},
        {"huge", std::string(Vast::kMaxDocumentBytes + 1, ' '), "document too large"},
        {"not vast", "<html><body/></html>", "not a VAST document"},
        {"empty other root", "<VAS/>", "not a VAST document"},
        {"wrapper to a file",
         "<VAST><Ad><Wrapper><VASTAdTagURI>file:///etc/passwd</VASTAdTagURI></Wrapper></Ad></VAST>",
         "wrapper without an address"},
        {"no media", "<VAST><Ad><InLine><Creatives/></InLine></Ad></VAST>", "in-line ad without a media file"},
    };
    for (const auto& c : cases) {
        const auto r = Vast::Read(c.xml);
        EXPECT_FALSE(r.ad) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    // Only the presence of an error is checked here, not its wording.
    EXPECT_FALSE(Vast::Read("<VAST><Ad>").error.empty()) << "truncated";
}

TEST(VastReader, ClocksOffsetsAndAddresses) {
    // One minute and two seconds give 60 + 2 = 62.
    EXPECT_EQ(Vast::ParseClock("00:01:02"), 62.0);
    EXPECT_EQ(Vast::ParseClock("01:00:00.5"), 3600.5);
    // Refused in turn: no text, single digits, minutes above 59, a point with no digits after it,
    // a letter, and a five-digit fraction.
    for (const char* bad : {"", "1:2:3", "00:61:00", "00:00:00.", "00:00:0x", "00:00:00.12345"})
        EXPECT_FALSE(Vast::ParseClock(bad)) << bad;
    EXPECT_EQ(Vast::ParseOffset("50%", 10), 5.0);
    EXPECT_FALSE(Vast::ParseOffset("150%", 10));
    EXPECT_TRUE(Vast::IsFetchableUrl("HTTPS://a.example/x"));
    for (const char* bad : {"file:///x", "ftp://a/", "http://", "javascript:alert(1)", "http://a b/"})
        EXPECT_FALSE(Vast::IsFetchableUrl(bad)) << bad;
    // The size fits exactly, so the null result comes from the type.
    EXPECT_EQ(Vast::ChooseMedia({{"http://a/x.swf", "application/x-shockwave-flash", 540, 960, 0}}, 540, 960), nullptr);
}

}  // namespace
