package com.korvalin.inhouseads2;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the cross-promotion plug-in: records every call and answers the way the
// real one does, per the mode a test sets ("success", "closed", "failure", "throw").
public final class InHouseAdsPlugin {
    private static final List<String> calls = new ArrayList<>();
    private static String mode = "success";

    private static native void onNativeMessage(String text);

    private static synchronized void record(String call) { calls.add(call); }

    // Test controls.
    public static synchronized void SetMode(String m) { mode = m; }
    public static synchronized String TakeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }
    public static void Send(String text) { onNativeMessage(text); }
    public static void SendNull() { onNativeMessage(null); }
    // From a thread of the plug-in's own, as the real one answers.
    public static void SendFromThread(String text) throws InterruptedException {
        Thread t = new Thread(() -> onNativeMessage(text));
        t.start();
        t.join();
    }

    // The plug-in's interface.
    public static void SetCurrentBundleId(String id) { record("SetCurrentBundleId(" + id + ")"); }
    public static void SetCurrentAppName(String name) { record("SetCurrentAppName(" + name + ")"); }
    public static void SetCurrentVersion(String version) { record("SetCurrentVersion(" + version + ")"); }
    public static int ActiveHost(String params) {
        record("ActiveHost(" + params + ")");
        return 1;
    }
    public static void SetAdsId(String id) { record("SetAdsId(" + id + ")"); }
    public static void InitialAds(String key) {
        record("InitialAds(" + key + ")");
        if (mode.equals("throw")) throw new IllegalStateException("no network");
        onNativeMessage("fullads_init");
        onNativeMessage("videoads_init");
    }
    public static void ShowIntertitialAds() {
        record("ShowIntertitialAds()");
        answer("fullads");
    }
    public static void ShowRewardAds() {
        record("ShowRewardAds()");
        answer("videoads");
    }
    public static void ShowBannerAds() {
        record("ShowBannerAds()");
        onNativeMessage("bannerads_show");
        onNativeMessage("bannerads_close");
    }

    private static void answer(String kind) {
        switch (mode) {
            case "failure":
                onNativeMessage(kind + "_error: code 3");
                break;
            case "closed":
                onNativeMessage(kind + "_show");
                onNativeMessage(kind + "_close");
                break;
            default:
                onNativeMessage(kind + "_show");
                onNativeMessage(kind + "_end");
                onNativeMessage(kind + "_close");
        }
    }
}
