#pragma once

class QWidget;
class PspWindow;

namespace pocketreel {

// "Please confirm you have connected PSP successfully." under the caption "Note".
void ShowPspNotFoundNote(QWidget* parent);

// The main window's "Connect PSP": opens the transfer window modally when a PSP is found,
// else shows the note and leaves the window closed.
void ConnectPsp(PspWindow& pspWindow, QWidget* parent);

} // namespace pocketreel
