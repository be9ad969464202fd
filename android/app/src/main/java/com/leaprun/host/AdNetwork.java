package com.leaprun.host;

import android.app.Activity;

// What the host shell asks of an ad network. Every method runs on the UI thread; the answers the game
// waits for (the rewarded video's outcome, the native image ad's button text, entering the game
// centre) go back through LeaprunActivity.post.
public interface AdNetwork {
    // 0 no ads at all, 1, 2, 3 interstitial cooldowns of 60, 20 and 1 s, other values none.
    int adType();

    void showBanner(Activity activity);

    // `closeButtonSize` 0 leaves the network's own close button.
    void showInterstitial(Activity activity, int closeButtonSize);

    void showFullScreenVideo(Activity activity);

    void showNative(Activity activity, int x, int y, int size);

    void hideNative(Activity activity);

    void showNativeImage(Activity activity, int x, int y, int size);

    void hideNativeImage(Activity activity);

    void nativeImageClicked(Activity activity);

    // Answers "onVideoShow", then "onVideoComplete" or "onVideoClose"; or "onVideoFailed".
    void showRewardedVideo(Activity activity);

    // Answers "enterVivoGameCenterSucccess" once the player is in the store's game centre.
    void enterGameCenter(Activity activity);

    void event(Activity activity, String name);
}
