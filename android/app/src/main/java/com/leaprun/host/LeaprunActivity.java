package com.leaprun.host;

import android.app.AlertDialog;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.widget.Toast;

import com.leaprun.R;

import java.util.Locale;

import org.libsdl.app.SDLActivity;

// The game's activity and its host shell. The game's native thread calls the static methods below by
// name (the ad manager's "calssl" setting names this class) and the two int queries on the running
// instance; answers go back through nativePostMessage, which the game binds when it starts. Every
// static method returns at once: the work runs on the UI thread, and an ad network answers later.
public class LeaprunActivity extends SDLActivity {
    private static final String TAG = "Leaprun";
    private static final String MANAGER = "ADManager";

    private static volatile LeaprunActivity running;
    private static volatile AdNetwork ads = new NoAdNetwork();

    // Bound by the game at start-up (RegisterNatives); callable from any thread.
    public static native void nativePostMessage(String object, String method, String payload);

    // The ad network of this build; without one, ads are off (rewarded videos are granted at once).
    public static void setAdNetwork(AdNetwork network) {
        ads = network;
    }

    // Sends one message to the game's ad manager. Before the game has bound the method there is no one
    // to answer, and the message is dropped.
    public static void post(String method, String payload) {
        try {
            nativePostMessage(MANAGER, method, payload);
        } catch (UnsatisfiedLinkError notYetBound) {
            Log.w(TAG, "message " + method + " dropped: the game is not running");
        }
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        running = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (running == this) running = null;
        super.onDestroy();
    }

    // SDL itself, then the game (libmain.so, which holds every other library).
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    // ---------------------------------------------------------------- queries (game thread)

    public int getGGtype() {
        return ads.adType();
    }

    public int getLanguageType() {
        return Locale.getDefault().getLanguage().equals("zh") ? 1 : 2;
    }

    // ---------------------------------------------------------------- calls from the game

    private static void onUi(Runnable work) {
        LeaprunActivity activity = running;
        if (activity == null) {
            Log.w(TAG, "host call dropped: no activity");
            return;
        }
        activity.runOnUiThread(() -> {
            try {
                work.run();
            } catch (RuntimeException e) {
                Log.e(TAG, "host call failed", e);
            }
        });
    }

    public static void showBanner() { onUi(() -> ads.showBanner(running)); }
    public static void showInsert() { onUi(() -> ads.showInterstitial(running, 0)); }
    public static void showInsertSzie(int size) { onUi(() -> ads.showInterstitial(running, size)); }
    public static void FullScreenVideo() { onUi(() -> ads.showFullScreenVideo(running)); }
    public static void showNative(int x, int y, int size) { onUi(() -> ads.showNative(running, x, y, size)); }
    public static void hideNative() { onUi(() -> ads.hideNative(running)); }
    public static void showNativeImage(int x, int y, int size) { onUi(() -> ads.showNativeImage(running, x, y, size)); }
    public static void hideNativeImage() { onUi(() -> ads.hideNativeImage(running)); }
    public static void nativeImageBtnClicked() { onUi(() -> ads.nativeImageClicked(running)); }
    public static void showVideo() { onUi(() -> ads.showRewardedVideo(running)); }
    public static void enterVivoGameCenter() { onUi(() -> ads.enterGameCenter(running)); }
    public static void onEvent(String name) { onUi(() -> ads.event(running, name)); }

    public static void yszc() {
        onUi(() -> openPage(running.getString(R.string.privacy_policy_url)));
    }

    public static void more() {
        onUi(() -> openPage(running.getString(R.string.more_games_url)));
    }

    public static void slts(int age, String content) {
        onUi(() -> new AlertDialog.Builder(running)
                .setTitle(running.getString(R.string.age_rating_title, age))
                .setMessage(content)
                .setPositiveButton(android.R.string.ok, null)
                .show());
    }

    public static void exitGame() {
        onUi(() -> new AlertDialog.Builder(running)
                .setMessage(R.string.exit_question)
                .setPositiveButton(android.R.string.ok, (dialog, which) -> post("hostExitGame", null))
                .setNegativeButton(android.R.string.cancel, null)
                .show());
    }

    public static void androidToast(String text) {
        onUi(() -> Toast.makeText(running, text, Toast.LENGTH_SHORT).show());
    }

    private static void openPage(String address) {
        running.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(address)));
    }
}
