package android.content;

public abstract class Context {
    public final String getString(int resId) { throw new UnsupportedOperationException(); }
    public final String getString(int resId, Object... formatArgs) { throw new UnsupportedOperationException(); }
    public void startActivity(Intent intent) { throw new UnsupportedOperationException(); }
}
