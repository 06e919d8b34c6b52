#pragma once

namespace pocketreel {

// Something that runs on its own thread and can be asked to stop: the conversion worker.
// StopRequested lets the process runner see a stop that came before its step started.
class StopRequestable {
public:
    virtual void RequestStop() = 0;
    virtual bool StopRequested() const = 0;

protected:
    ~StopRequestable() = default;
};

} // namespace pocketreel
