#pragma once

#include <thread>

// Reads the system's font configuration on another core while the application connects to
// the display. The main window needs fonts as soon as it builds its controls, and reading
// the configuration is the largest single cost of the program's start; the display
// connection before it spends most of its time waiting for the X server and the session bus.
class FontConfigPreload {
public:
    FontConfigPreload();
    // Waits for the reading, which has long ended by the time the windows are built.
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Returns once the configuration is read; call it before anything uses a font, so the
    // two threads never read it twice.
    void wait();

private:
    std::thread m_reader;
};
