package jp.co.pavlotte.zelvoria;

/**
 * The renderer's native entries: nativeInit each time a rendering surface is created (the first
 * one launches the game), nativeOnPause and nativeOnResume as the activity pauses and resumes.
 */
public final class ZelvoriaRenderer {
    static {
        System.loadLibrary("zelvoria");
    }

    private ZelvoriaRenderer() {}

    public static native void nativeInit(int width, int height);

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
