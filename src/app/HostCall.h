#pragma once

#include <string>
#include <vector>

#include "app/HostServices.h"

// The route every call to the host takes. Inside a Java VM a call to the activity is a JNI call
// of its static method; elsewhere it goes to the installed HostServices under the Java method's
// name; with neither, it is skipped, as a failed method lookup is on the device.
namespace HostCall {

void activity(const char* method, const char* signature, const std::vector<HostServices::Arg>& args);
// The ad modules' own calls ("AppCCloudPlugin::start"): never through the activity.
void module(const char* name, const std::vector<HostServices::Arg>& args);
// A publisher value of the host; empty when unset or when no host services are installed.
std::string setting(const char* name);

}  // namespace HostCall
