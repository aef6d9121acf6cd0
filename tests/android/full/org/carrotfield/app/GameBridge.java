package org.carrotfield.app;

/** A host bridge with all four methods; each counts its calls. */
public final class GameBridge {
    public static int exitGameCalls;
    public static int gameAboutCalls;
    public static int moreGameCalls;
    public static int isJniMusicCalls;

    private GameBridge() {}

    public static void exitGame() {
        ++exitGameCalls;
    }

    public static void gameAbout() {
        ++gameAboutCalls;
    }

    public static void moreGame() {
        ++moreGameCalls;
        throw new IllegalStateException("a host method that throws");
    }

    public static boolean isJniMusic() {
        ++isJniMusicCalls;
        return false;
    }
}
