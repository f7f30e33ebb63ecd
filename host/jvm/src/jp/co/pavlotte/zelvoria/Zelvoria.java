package jp.co.pavlotte.zelvoria;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity as the game library sees it: the static methods its bridge calls and the two
 * native purchase callbacks. This JVM host has no screen or store; it writes down every call, as
 * "name(arg,arg)", so that a test can check what the library asked for.
 */
public final class Zelvoria {
    static {
        System.loadLibrary("zelvoria");
    }

    private static final List<String> calls = new ArrayList<>();

    private Zelvoria() {}

    /** Every call since the last take, in order; the list is emptied. */
    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(',');
            }
            line.append(args[i]);
        }
        calls.add(line.append(')').toString());
    }

    public static void purchaseForItemId(String productId) { record("purchaseForItemId", productId); }

    public static void presentRanking() { record("presentRanking"); }

    public static void sendRanking(String board, int value) { record("sendRanking", board, value); }

    public static void tweet(String text) { record("tweet", text); }

    public static void line(String text) { record("line", text); }

    public static void review() { record("review"); }

    public static void webview() { record("webview"); }

    public static void official() { record("official"); }

    public static void sendAppView(String screenName) { record("sendAppView", screenName); }

    public static void sendEvent(String category, String action, String label, int value) {
        record("sendEvent", category, action, label, value);
    }

    public static void viewAdmob() { record("viewAdmob"); }

    public static void hideAdmob() { record("hideAdmob"); }

    public static void showGameFeatJNI() { record("showGameFeatJNI"); }

    /** The store reports a completed purchase of this product id. */
    public static native void onSuccess(String productId);

    /** The store reports a cancelled or failed purchase. */
    public static native void onCancel();
}
