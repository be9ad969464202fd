package com.leaprun.host;

import java.util.ArrayList;
import java.util.List;

// Stands in for the Android activity in tests: every host method records its call, and the ones the
// real shell answers post their answers from a thread of their own, as ad callbacks arrive on Android.
// "hideNativeImage" is left out on purpose: a host that lacks a method must not break the game.
public class LeaprunActivity {
    private static final List<String> calls = new ArrayList<>();
    private static String videoOutcome = "onVideoComplete";
    private static String nativeButtonText = "安装 🎮";

    public int ggType = 1;
    public int languageType = 2;  // negative: the query throws

    public static native void nativePostMessage(String object, String method, String payload);

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void setVideoOutcome(String message) {
        videoOutcome = message;
    }

    // Posts from another thread and waits for it, so the message is queued when the call returns.
    public static void postFromThread(final String object, final String method, final String payload) {
        Thread poster = new Thread(() -> nativePostMessage(object, method, payload));
        poster.start();
        try {
            poster.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public static void throwing(String why) {
        record("throwing(" + why + ")");
        throw new IllegalStateException(why);
    }

    public int getGGtype() {
        return ggType;
    }

    public int getLanguageType() {
        if (languageType < 0) throw new UnsupportedOperationException("no language service");
        return languageType;
    }

    public static void showBanner() { record("showBanner()"); }
    public static void showInsert() { record("showInsert()"); }
    public static void showInsertSzie(int size) { record("showInsertSzie(" + size + ")"); }
    public static void FullScreenVideo() { record("FullScreenVideo()"); }
    public static void showNative(int x, int y, int size) { record("showNative(" + x + ", " + y + ", " + size + ")"); }
    public static void hideNative() { record("hideNative()"); }
    public static void nativeImageBtnClicked() { record("nativeImageBtnClicked()"); }
    public static void yszc() { record("yszc()"); }
    public static void more() { record("more()"); }
    public static void slts(int age, String content) { record("slts(" + age + ", " + content + ")"); }
    public static void exitGame() { record("exitGame()"); }
    public static void onEvent(String name) { record("onEvent(" + name + ")"); }
    public static void androidToast(String text) { record("androidToast(" + text + ")"); }

    public static void showNativeImage(int x, int y, int size) {
        record("showNativeImage(" + x + ", " + y + ", " + size + ")");
        postFromThread("ADManager", "onRetrurnBtnStr", nativeButtonText);
    }

    public static void showVideo() {
        record("showVideo()");
        postFromThread("ADManager", "onVideoShow", null);
        postFromThread("ADManager", videoOutcome, null);
    }

    public static void enterVivoGameCenter() {
        record("enterVivoGameCenter()");
        postFromThread("ADManager", "enterVivoGameCenterSucccess", null);
    }
}
