/*
 * Runs FcInit on its own thread from construction; wait and the destructor join it.
 */
#include "app/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

FontConfigPreload::FontConfigPreload() : m_reader([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload() {
    wait();
}

void FontConfigPreload::wait() {
    // False after a first join, so later calls return at once.
    if (m_reader.joinable())
        m_reader.join();
}
