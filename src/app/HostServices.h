#pragma once

#include <string>
#include <variant>
#include <vector>

// What the host application offers the game: the static methods of the Android activity class
// (reached through JNI inside a Java VM) and the ad modules' calls. The desktop host and the
// headless runner implement this interface instead of a VM; the runner records every call.
// A call is named by the Java method name ("sendAppView", "purchaseForItemId", ...) or, for the
// ad modules that do not go through the activity, by "Class::method" ("AppCCloudPlugin::start").
class HostServices {
public:
    using Arg = std::variant<std::string, int>;

    virtual ~HostServices() = default;
    // A call's argument at `index` when it is a text (a number), else empty (0): a host reads its
    // calls' arguments with these, so that a call made with fewer or other arguments is harmless.
    static std::string textArg(const std::vector<Arg>& args, size_t index);
    static int numberArg(const std::vector<Arg>& args, size_t index);
    virtual void call(const std::string& method, const std::vector<Arg>& args) = 0;
    // Publisher values the game passes on (ad-network keys and ids): settings of the host, empty
    // when not configured, never constants of the game.
    virtual std::string setting(const std::string& name) const {
        (void)name;
        return {};
    }
};

// Installs the host's services for the bridge's wrappers. Not owned: the host keeps the object
// alive for as long as the game runs, or installs nullptr before destroying it. With none
// installed (and no Java VM) a wrapper call is skipped, as a failed method lookup is.
void setHostServices(HostServices* services);
HostServices* hostServices();
