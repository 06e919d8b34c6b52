#include "app/ListKeeper.h"

#include "app/ConversionListModel.h"

#include "platform/ListStore.h"

#include "core/ListFile.h"
#include "core/ReadableText.h"

#include <QTimer>

ListKeeper::ListKeeper(ConversionListModel& list, std::string path, QObject* parent)
    : QObject(parent), m_list(list), m_path(std::move(path)) {
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &ListKeeper::save);
}

// The writer writes what it was handed before it ends; the list itself may be gone by now.
ListKeeper::~ListKeeper() = default;

QString ListKeeper::restore() {
    if (m_path.empty())
        return {};
    m_lock = pocketreel::FileLock::TryTake(m_path + ".lock");
    if (!m_lock)
        return {};
    pocketreel::LoadedList loaded = pocketreel::LoadConversionList(m_path);
    m_list.adopt(std::move(loaded.Rows));
    // A file that could not be moved out of the way is not written over.
    if (loaded.Problem.empty() || !loaded.SetAsidePath.empty()) {
        m_writer = std::make_unique<pocketreel::LatestFileWriter>(m_path);
        connect(&m_list, &ConversionListModel::listChanged, this, &ListKeeper::scheduleSave);
    }
    if (loaded.Problem.empty())
        return {};
    const QString file = QString::fromStdString(pocketreel::ReadableText(m_path));
    const QString why = QString::fromStdString(pocketreel::ReadableText(loaded.Problem));
    if (loaded.SetAsidePath.empty())
        return QStringLiteral("The conversion list of the last run could not be read from %1 "
                              "(%2), and it could not be moved out of the way. The list starts "
                              "empty and is not kept this time.")
            .arg(file, why);
    return QStringLiteral("The conversion list of the last run could not be read from %1 (%2). "
                          "It was kept as %3, and the list starts empty.")
        .arg(file, why, QString::fromStdString(pocketreel::ReadableText(loaded.SetAsidePath)));
}

// A burst of changes (lengths arriving, a trim) is saved once, at most kSaveDelayMs after its
// first change, so a steady stream of changes is still saved as it goes.
void ListKeeper::scheduleSave() {
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
}

void ListKeeper::save() {
    m_saveTimer->stop();
    if (m_writer)
        m_writer->Write(pocketreel::WriteListFile(m_list.list().Rows()));
}

void ListKeeper::saveNow() {
    if (!m_writer)
        return;
    save();
    m_writer->Flush();
}
