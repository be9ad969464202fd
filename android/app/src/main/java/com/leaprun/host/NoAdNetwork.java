package com.leaprun.host;

import android.app.Activity;

// A build without an ad network: ads are off, so the game grants rewarded videos at once and shows
// nothing; a video asked for all the same fails, and there is no game centre to enter.
public class NoAdNetwork implements AdNetwork {
    @Override public int adType() { return 0; }
    @Override public void showBanner(Activity activity) {}
    @Override public void showInterstitial(Activity activity, int closeButtonSize) {}
    @Override public void showFullScreenVideo(Activity activity) {}
    @Override public void showNative(Activity activity, int x, int y, int size) {}
    @Override public void hideNative(Activity activity) {}
    @Override public void showNativeImage(Activity activity, int x, int y, int size) {}
    @Override public void hideNativeImage(Activity activity) {}
    @Override public void nativeImageClicked(Activity activity) {}
    @Override public void showRewardedVideo(Activity activity) { LeaprunActivity.post("onVideoFailed", null); }
    @Override public void enterGameCenter(Activity activity) {}
    @Override public void event(Activity activity, String name) {}
}
