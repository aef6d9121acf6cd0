package org.carrotfield.app;

/** A host bridge that lacks exitGame and gameAbout, and whose isJniMusic has the wrong type. */
public final class GameBridge {
    public static int moreGameCalls;
    public static int isJniMusicCalls;

    private GameBridge() {}

    public static void moreGame() {
        ++moreGameCalls;
    }

    public static int isJniMusic() {
        ++isJniMusicCalls;
        return 0;
    }
}
