#pragma once

class TrimBar;

// Gives the main window's trim bar its five pictures (compiled-in artwork).
void LoadTrimBarPictures(TrimBar& bar);
