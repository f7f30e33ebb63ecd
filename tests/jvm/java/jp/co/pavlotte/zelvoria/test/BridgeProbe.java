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

    static native boolean launched();
}
