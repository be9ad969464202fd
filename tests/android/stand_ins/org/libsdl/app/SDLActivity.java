package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

// SDL2's activity as its documentation describes the parts a game overrides.
public class SDLActivity extends Activity {
    @Override
    protected void onCreate(Bundle savedInstanceState) { throw new UnsupportedOperationException(); }
    @Override
    protected void onDestroy() { throw new UnsupportedOperationException(); }
    protected String[] getLibraries() { throw new UnsupportedOperationException(); }
    protected String[] getArguments() { throw new UnsupportedOperationException(); }
}
