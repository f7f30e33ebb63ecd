package jp.co.pavlotte.zelvoria.test;

/** Native helpers of the bridge test, in a library linked against the game's. */
final class BridgeProbe {
    static {
        System.loadLibrary("zelvoria_jvm_probe");
    }

    private BridgeProbe() {}

    static native void callEveryWrapper();

    /** True if any of the lookups that must fail was called. */
    static native boolean callMissingMethods();

    static native void registerDelegate();

    static native void unregisterDelegate();

    static native String delegateLog();

    static native int soulCount();

    /** Registers a delegate that credits the table's souls for each success, as the soul shop does. */
    static native void openShop();

    static native int shopSuccesses();

    /** A purchase request as the shop sends it, through InAppBillingManager. */
    static native void requestPurchase(String productId);

    /** The credit table: souls for a product id. */
    static native int soulsFor(String productId);

    static native boolean launched();
}
