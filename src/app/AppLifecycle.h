#pragma once

// The entries a host drives, in the order the Android host would: the renderer's native-init each
// time a rendering surface is created (the first one creates the application object and runs the
// launch steps, which show the first scene), then background and foreground as the activity
// pauses and resumes. The JNI exports of the same entries forward here.
void rendererNativeInit(int width, int height);
void appDidEnterBackground();
void appWillEnterForeground();

// Whether the first surface has created the application object.
bool appLaunched();
// Drops the application object, so that the next native-init launches again. For tests only,
// after Director::purgeForTests.
void resetAppForTests();
