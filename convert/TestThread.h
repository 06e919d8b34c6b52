#pragma once

#include "convert/UiBridge.h"

#include "StopRequestable.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class TForm1;
class TOutputForm;

// The index of the row being converted: the worker writes it at the start of each row, the
// main window's progress timer reads it. 0 before the first conversion; it keeps its last
// value after one.
extern std::atomic<std::int32_t> CurrentRow;

// The conversion worker: converts the rows of MainForm's list one after the other on a thread
// of its own. It touches no control itself: every change to a control and its message box are
// done on the user-interface thread, in order, while it waits for each.
class TestThread final : public pocketreel::StopRequestable {
public:
    // Created suspended; Start runs Execute.
    TestThread();
    // Waits for the thread; changes the worker still had for the controls are dropped, so the
    // wait never depends on the user-interface thread.
    ~TestThread();
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;

    // The main window whose list, timer and "Convert" button the worker uses.
    TForm1* MainForm = nullptr;

    void Start();
    void RequestStop() override;
    bool StopRequested() const override;
    bool Finished() const;
    // User-interface thread: carries out the worker's remaining changes to the controls as
    // they come and returns when the worker has ended.
    void WaitFor();

    // Moves the progress gauge to its end in small steps, then repaints the main window.
    void FillProgressToEnd();

private:
    void Execute();
    void ConvertRow(int row, std::vector<std::string>& failedNames);
    void ShowCompletion(int rowCount, const std::vector<std::string>& failedNames);
    // Runs work on the user-interface thread and waits for it; once the bridge is closed the
    // worker ends without touching anything more.
    void OnUi(std::function<void()> work);
    TOutputForm& OutputForm() const;

    std::atomic<bool> m_stopRequested{false};
    UiBridge m_ui;
    std::thread m_thread;
};
