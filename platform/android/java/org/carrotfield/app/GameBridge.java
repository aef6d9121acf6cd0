package org.carrotfield.app;

import android.app.Activity;
import android.app.AlertDialog;

/**
 * The host bridge: the four static methods the game library finds by name and signature
 * ("exitGame" and "gameAbout" and "moreGame" "()V", "isJniMusic" "()Z"). The library calls
 * them on the GL thread; the dialogs are posted to the UI thread.
 */
public final class GameBridge {
    private static Activity activity;

    private GameBridge() {}

    /** Set by the activity in onCreate. */
    public static void attach(Activity owner) {
        activity = owner;
    }

    public static void exitGame() {
        final Activity owner = activity;
        if (owner == null) return;
        owner.runOnUiThread(() -> new AlertDialog.Builder(owner)
                .setMessage("Quit Carrot Field? Your progress is saved.")
                .setPositiveButton("Quit", (dialog, which) -> owner.finish())
                .setNegativeButton("Keep playing", null)
                .show());
    }

    public static void gameAbout() {
        final Activity owner = activity;
        if (owner == null) return;
        owner.runOnUiThread(() -> new AlertDialog.Builder(owner)
                .setTitle("Carrot Field")
                .setMessage("Pull the carrots out of the field before the clock runs out.\n\n"
                        + "Released under the MIT License.")
                .setPositiveButton(android.R.string.ok, null)
                .show());
    }

    public static void moreGame() {}

    public static boolean isJniMusic() {
        return true;
    }
}
