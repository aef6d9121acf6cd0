package org.carrotfield.app;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/** The GL surface view's renderer: hands the surface, frames and input to the game library. */
public final class GameRenderer implements GLSurfaceView.Renderer {
    static {
        System.loadLibrary("carrotfield");
    }

    private long lastFrame;
    private boolean surfaceIsNew;

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        lastFrame = System.nanoTime();
        surfaceIsNew = true;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        // Renderer init once per created surface (the first starts the game, later ones
        // restore its GL state); a mere change of size is only a resize.
        if (surfaceIsNew) {
            surfaceIsNew = false;
            nativeInit(width, height);
        } else {
            nativeResize(width, height);
        }
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        long now = System.nanoTime();
        // The time that passed; the library turns it into its fixed steps (and drops a stall).
        float seconds = (now - lastFrame) / 1e9f;
        lastFrame = now;
        nativeRender(seconds);
    }

    public static native void nativeInit(int width, int height);
    public static native void nativeRender(float seconds);
    public static native void nativeResize(int width, int height);
    public static native void nativeTouch(int phase, int finger, float x, float y);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeBack();
}
