#pragma once

#include "MediaGraph.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pocketreel::test {

// A preview graph with a fixed duration that notes every call made to it, for the
// controls that steer the graph; the real graph over libmpv has tests of its own.
class RecordingGraph : public MediaGraph {
public:
    GraphState state = GraphState::gsPaused;
    std::int64_t duration = 0;            // 100-ns units
    std::int64_t position = 0;            // 100-ns units
    std::vector<std::string> calls;       // "Pause", "Stop", "Play", "SetPositions a b"
    std::function<void()> onSetPositions; // runs before the seek is noted, may throw

    GraphState GetState() const override { return state; }
    std::int64_t GetDuration() override { return duration; }
    std::int64_t GetCurrentPosition() override { return position; }
    void SetPositions(std::int64_t current, std::int64_t stop) override {
        if (onSetPositions)
            onSetPositions();
        calls.push_back("SetPositions " + std::to_string(current) + " " + std::to_string(stop));
        position = current;
    }
    void Play() override {
        calls.push_back("Play");
        state = GraphState::gsPlaying;
    }
    void Pause() override {
        calls.push_back("Pause");
        state = GraphState::gsPaused;
    }
    void Stop() override {
        calls.push_back("Stop");
        state = GraphState::gsStopped;
    }
};

} // namespace pocketreel::test
