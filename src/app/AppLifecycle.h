#pragma once

// The entries a host drives, in the order the Android host would: the renderer's native-init each
// time a rendering surface is created (the first one creates the application object and runs the
// launch steps, which show the first scene), then background and foreground as the activity
// pauses and resumes. The JNI exports of the same entries forward here.
void rendererNativeInit(int width, int height);
void appDidEnterBackground();
void appWillEnterForeground();
