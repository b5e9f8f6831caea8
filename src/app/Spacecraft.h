#pragma once

namespace orv {

// Which spacecraft the telemetry comes from; None until the first frame has said it.
enum class Spacecraft { None, A, B };

inline const char* spacecraftLetter(Spacecraft s) {
    return s == Spacecraft::A ? "A" : s == Spacecraft::B ? "B" : "";
}

} // namespace orv
