package org.carrotfield.app;

/** The renderer's native side as the test drives it (the real one is a GL surface renderer). */
public final class GameRenderer {
    private GameRenderer() {}

    /** Loads the library from this class, so its natives bind as the host's own would. */
    public static void load(String path) {
        System.load(path);
    }

    public static native void nativeInit(int width, int height);
}
