#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Coordinate.h"

// One checked line of a runner script, ready to run: every word has been read into its type.
struct SimCommand {
    enum class Kind {
        Window,
        Clock,
        Rand,
        StoreSet,
        StoreGet,
        StoreDump,
        ServerOn,
        ServerOff,
        ServerSilent,
        ServerTime,
        ServerDay,
        ServerReply,
        Launch,
        Scene,
        Run,
        Down,
        Move,
        Up,
        Tap,
        Throw,
        KeyBack,
        KeyMenu,
        Background,
        Foreground,
        PurchaseOk,
        PurchaseCancel,
        Autoplay,
        Echo,
        Tree,
        State,
        Log,
        Shot,
    };
    enum class StoreType { Bool, Int, String };

    Kind kind = Kind::Echo;
    // Scene: its name and arguments. StoreSet/StoreGet: the key, then for StoreSet the value as
    // written. ServerDay, Echo, PurchaseOk, Shot: the one text. ServerReply: the path, then the
    // body. Tree: the path's steps ("@name" first, or tags).
    std::vector<std::string> words;
    // Window: width, height. Clock, ServerTime: the epoch. Rand: the values. ServerReply: the status.
    std::vector<int64_t> numbers;
    StoreType storeType = StoreType::Int;
    Coordinate x;
    Coordinate y;
    // Run (also `frames N`) and Autoplay: frames of 1/60 s.
    int64_t frames = 0;
};
