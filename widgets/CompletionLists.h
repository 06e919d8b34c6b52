#pragma once

class QDialog;

// Qt's own file dialog completes a typed path in a list under its name field. Return pressed
// in the field while that list shows finishes the dialog but leaves the list open over the
// window below, where it takes the next click. This hides every completion list of the
// dialog whenever the dialog finishes.
void HideCompletionListsWhenDone(QDialog& dialog);
