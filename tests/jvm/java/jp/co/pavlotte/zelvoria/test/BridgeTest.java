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

        ZelvoriaRenderer.nativeInit(640, 1280);
        check(BridgeProbe.launched(), "the renderer's first surface launches the game", false);
        ZelvoriaRenderer.nativeOnPause();
        ZelvoriaRenderer.nativeOnResume();
        check(Zelvoria.takeCalls().isEmpty(), "launch and pause use no activity method", "calls");
    }
}
