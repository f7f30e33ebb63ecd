/*
 * Asks the host activity to show or hide the banner, passing no arguments.
 */
#include "app/GoogleAdmob.h"

#include "app/HostCall.h"

void GoogleAdmob::viewAdmob() {
    HostCall::activity("viewAdmob", "()V", {});
}

void GoogleAdmob::hideAdmob() {
    HostCall::activity("hideAdmob", "()V", {});
}
