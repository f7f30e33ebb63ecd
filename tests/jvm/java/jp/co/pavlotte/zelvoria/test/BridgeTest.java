package jp.co.pavlotte.zelvoria.test;

import java.util.Arrays;
import java.util.List;
import jp.co.pavlotte.zelvoria.Zelvoria;
import jp.co.pavlotte.zelvoria.ZelvoriaRenderer;

/**
 * Loads the game library into this VM the way the Android host does and checks both directions
 * of the bridge: the library's calls land in the host class's static methods with their
 * arguments, and the host's purchase results reach the library. Exits 1 on the first mismatch.
 */
public final class BridgeTest {
    private static void check(boolean ok, String what, Object got) {
        if (!ok) {
            System.err.println("FAILED: " + what + ", got: " + got);
            System.exit(1);
        }
        System.out.println("ok: " + what);
    }

    public static void main(String[] args) {
        Zelvoria.takeCalls();  // loads the library (JNI_OnLoad) before the probe needs it

        BridgeProbe.callEveryWrapper();
        List<String> expected = Arrays.asList(
            "purchaseForItemId(jp.co.pavlotte.zelvoria.soul.07)",
            "presentRanking()",
            "sendRanking(rank_score,123456)",
            "tweet(ゼルヴォリアで遊んだよ \uD83D\uDCA3)",
            "line(LINE text)",
            "review()",
            "webview()",
            "official()",
            "sendAppView(Title)",
            "sendEvent(button,tap,start,-7)",
            "viewAdmob()",
            "hideAdmob()",
            "showGameFeatJNI()");
        List<String> calls = Zelvoria.takeCalls();
        check(calls.equals(expected), "every wrapper reaches its static method with its arguments", calls);

        check(!BridgeProbe.callMissingMethods(), "a failed lookup skips the call", "a call");
        BridgeProbe.callEveryWrapper();
        check(Zelvoria.takeCalls().equals(expected), "and leaves no pending exception behind", "other calls");

        BridgeProbe.registerDelegate();
        Zelvoria.onSuccess("jp.co.pavlotte.zelvoria.soul.03");
        Zelvoria.onCancel();
        Zelvoria.onSuccess(null);
        String log = BridgeProbe.delegateLog();
        check(log.equals("success:jp.co.pavlotte.zelvoria.soul.03;cancel;success:;"),
            "results reach the delegate, a null id as an empty one", log);
        check(BridgeProbe.soulCount() == 0, "the delegate's purchase is not credited twice", BridgeProbe.soulCount());

        BridgeProbe.unregisterDelegate();
        Zelvoria.onSuccess("jp.co.pavlotte.zelvoria.soul.04");
        check(BridgeProbe.soulCount() == 75, "without a delegate a success is credited", BridgeProbe.soulCount());
        Zelvoria.onSuccess(null);
        Zelvoria.onCancel();
        check(BridgeProbe.soulCount() == 75, "a null id or a cancel credits nothing", BridgeProbe.soulCount());

        purchaseResultsUnderAbuse();

        ZelvoriaRenderer.nativeInit(640, 1280);
        check(BridgeProbe.launched(), "the renderer's first surface launches the game", false);
        ZelvoriaRenderer.nativeOnPause();
        ZelvoriaRenderer.nativeOnResume();
        check(Zelvoria.takeCalls().isEmpty(), "launch and pause use no activity method", "calls");
    }

    private static final String SOUL_01 = "jp.co.pavlotte.zelvoria.soul.01";
    private static final String SOUL_02 = "jp.co.pavlotte.zelvoria.soul.02";
    private static final String SOUL_03 = "jp.co.pavlotte.zelvoria.soul.03";
    private static final String SOUL_04 = "jp.co.pavlotte.zelvoria.soul.04";
    private static final String SOUL_06 = "jp.co.pavlotte.zelvoria.soul.06";

    private static void checkSouls(int expected, String what) {
        int got = BridgeProbe.soulCount();
        check(got == expected, what + " (souls " + expected + ")", got);
    }

    /**
     * The host delivers results as a real store may: late, twice, out of order, after the shop
     * closed, for ids the game does not sell, empty or null. Each paid purchase is credited
     * exactly the table's souls, once, and nothing crashes.
     */
    private static void purchaseResultsUnderAbuse() {
        int souls = BridgeProbe.soulCount();
        BridgeProbe.openShop();

        BridgeProbe.requestPurchase(SOUL_01);
        BridgeProbe.requestPurchase(SOUL_03);
        Zelvoria.onSuccess(SOUL_03);
        Zelvoria.onSuccess(SOUL_01);
        souls += BridgeProbe.soulsFor(SOUL_01) + BridgeProbe.soulsFor(SOUL_03);
        checkSouls(souls, "two results in the other order are both credited");

        Zelvoria.onSuccess(SOUL_01);
        Zelvoria.onSuccess(SOUL_03);
        checkSouls(souls, "a result delivered a second time is not credited again");
        check(BridgeProbe.shopSuccesses() == 2, "nor does it reach the shop", BridgeProbe.shopSuccesses());

        BridgeProbe.requestPurchase(SOUL_01);
        Zelvoria.onSuccess(SOUL_01);
        souls += BridgeProbe.soulsFor(SOUL_01);
        checkSouls(souls, "the same pack bought again is credited again");

        BridgeProbe.requestPurchase(SOUL_02);
        Zelvoria.onCancel();
        Zelvoria.onCancel();
        checkSouls(souls, "cancels credit nothing");
        Zelvoria.onSuccess(SOUL_02);
        souls += BridgeProbe.soulsFor(SOUL_02);
        checkSouls(souls, "a success that comes after a cancel was still paid and is credited");

        BridgeProbe.requestPurchase(SOUL_06);
        BridgeProbe.unregisterDelegate();  // the shop closes while the store is busy
        Zelvoria.onSuccess(SOUL_06);
        souls += BridgeProbe.soulsFor(SOUL_06);
        checkSouls(souls, "a result after the shop closed is credited by the bridge");
        Zelvoria.onSuccess(SOUL_06);
        checkSouls(souls, "and only once");

        String[] worthless = {"jp.co.pavlotte.zelvoria.soul.99", "", null, "\uD800 lone surrogate",
            "jp.co.pavlotte.zelvoria.soul.01\u0000", new String(new char[100000]).replace('\0', 'x')};
        for (String id : worthless) {
            Zelvoria.onSuccess(id);
        }
        BridgeProbe.openShop();
        for (String id : worthless) {
            Zelvoria.onSuccess(id);
            Zelvoria.onCancel();
        }
        checkSouls(souls, "unknown, empty, null and malformed ids credit nothing, with or without the shop");

        BridgeProbe.requestPurchase(SOUL_04);
        Zelvoria.onSuccess(SOUL_04);
        souls += BridgeProbe.soulsFor(SOUL_04);
        checkSouls(souls, "and the bridge still credits the next purchase");
        check(BridgeProbe.soulsFor(SOUL_04) == 75 && BridgeProbe.soulsFor(SOUL_06) == 500,
            "the credit table is the one the game sells", BridgeProbe.soulsFor(SOUL_04));
        BridgeProbe.unregisterDelegate();
        Zelvoria.takeCalls();
    }
}
