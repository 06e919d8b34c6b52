#pragma once

class TMovieCtrl;

// Gives the main window's trim bar its five pictures (compiled-in artwork).
void LoadTrimBarPictures(TMovieCtrl& ctrl);
