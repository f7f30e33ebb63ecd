// A compiled zone file as the server reads it at start, from a folder whoever has the rights may
// write to: any bytes. The reading never crashes or reads past the bytes, a refusal says why, and
// a file it takes answers at any instant, its last period reaching on from some instant without
// end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZoneTransitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto zone = ZoneTransitions::parse(bytes, &error);
    if (!zone) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    bool wasLast = false;
    for (const int64_t at :
         {INT64_MIN, int64_t{-2208988800}, int64_t{0}, int64_t{1767225600}, int64_t{4102444800}, INT64_MAX}) {
        bool last = false;
        zone->offsetAt(at, &last);
        if (wasLast && !last) {
            std::abort();
        }
        wasLast = last;
    }
    if (!wasLast) {
        std::abort();  // the last instant there is falls in the last period
    }
    return 0;
}
