// libzelvoria.so is the whole game library (linked in whole, so that every JNI export stays);
// CMake wants at least one source of the shared library's own, and this is it.
