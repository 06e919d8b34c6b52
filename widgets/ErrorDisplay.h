#pragma once

#include <exception>
#include <utility>

class QString;
class QWidget;

// The program's one exception display: a message box with the error's text, captioned with
// the product name. Anything thrown that is not a std::exception shows an empty message.
void ShowException(const std::exception& error);
void ShowUnknownException();

// What a window says when it refuses a request (an empty list, a folder or file it cannot
// use): a warning captioned "Error" over parent, waited for. Like the exception display, it
// shows its text as plain text, since the text may quote a file's name or a tool's words.
void ShowErrorMessage(QWidget* parent, const QString& text);

// Runs work and shows what it throws in the exception display. Handlers reached from mouse,
// keyboard and timers go through it: Qt is built without exception support, so an error that
// unwound through its event delivery would skip Qt's own clean-ups there.
template <typename Work> void RunShowingErrors(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
}

// A handler for connect() that runs object->method through RunShowingErrors.
template <typename Object, typename... Args>
auto ShowingErrors(Object* object, void (Object::*method)(Args...)) {
    return [object, method](Args... args) {
        RunShowingErrors([&] { (object->*method)(std::forward<Args>(args)...); });
    };
}
