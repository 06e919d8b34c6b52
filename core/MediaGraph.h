#pragma once

#include <cstdint>

namespace pocketreel {

// The states the preview graph reports; "stopped" and "playing at the stop position" are
// the graph's own bookkeeping, as the trim bar and the play button expect them.
enum class GraphState { gsUninitialized, gsStopped, gsPaused, gsPlaying };

// 100-nanosecond units: 10,000,000 make one second.
inline constexpr std::int64_t kUnitsPerSecond = 10'000'000;

// What the trim bar and the preview commands need of the preview graph. Every call on an
// empty (inactive or unrendered) graph returns 0 or does nothing; it never fails hard.
class MediaGraph {
public:
    virtual ~MediaGraph() = default;

    virtual GraphState GetState() const = 0;
    virtual std::int64_t GetDuration() = 0;        // 100-ns units
    virtual std::int64_t GetCurrentPosition() = 0; // 100-ns units
    // Seeks exactly to current and plays no further than stop (stop == current: Play stays
    // there; stop < current: no limit).
    // Waits until the frame at the new position is shown; a refused seek leaves the graph as it
    // was.
    virtual void SetPositions(std::int64_t current, std::int64_t stop) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
};

} // namespace pocketreel
