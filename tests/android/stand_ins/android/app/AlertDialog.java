package android.app;

import android.content.Context;
import android.content.DialogInterface;

public class AlertDialog {
    public void show() { throw new UnsupportedOperationException(); }

    public static class Builder {
        public Builder(Context context) { throw new UnsupportedOperationException(); }
        public Builder setTitle(CharSequence title) { throw new UnsupportedOperationException(); }
        public Builder setMessage(CharSequence message) { throw new UnsupportedOperationException(); }
        public Builder setMessage(int messageId) { throw new UnsupportedOperationException(); }
        public Builder setPositiveButton(int textId, DialogInterface.OnClickListener listener) { throw new UnsupportedOperationException(); }
        public Builder setNegativeButton(int textId, DialogInterface.OnClickListener listener) { throw new UnsupportedOperationException(); }
        public AlertDialog show() { throw new UnsupportedOperationException(); }
    }
}
