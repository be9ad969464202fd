package com.leaprun;

// What the Android build generates from app/src/main/res (the names scripts/test-arm64 checks).
public final class R {
    public static final class string {
        public static final int app_name = 1;
        public static final int exit_question = 2;
        public static final int age_rating_title = 3;
        public static final int privacy_policy_url = 4;
        public static final int more_games_url = 5;
    }
}
