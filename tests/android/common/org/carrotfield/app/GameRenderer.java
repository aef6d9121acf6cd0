package org.carrotfield.app;

/** The renderer's native side as the test drives it (the real one is a GL surface renderer). */
public final class GameRenderer {
    private GameRenderer() {}

    /** Loads the library from this class, so its natives bind as the host's own would. */
    public static void load(String path) {
        System.load(path);
    }

    public static native void nativeInit(int width, int height);
    public static native void nativeRender(float seconds);
    public static native void nativeResize(int width, int height);
    public static native void nativeTouch(int phase, int finger, float x, float y);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeBack();
}
