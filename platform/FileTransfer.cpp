#include "FileTransfer.h"

#include "FileDescriptor.h"
#include "SafeFileCopy.h"
#include "StaleTemporaries.h"
#include "core/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

enum class Step { Done, Skipped, Failed, Cancelled };

std::string DestinationReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "there is not enough free space on the destination";
    case EROFS:
        return "the destination is write-protected";
    case EACCES:
    case EPERM:
        return "access to the destination is denied";
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return "the destination folder is no longer available";
    default:
        return std::string("the destination cannot be written (") + std::strerror(error) + ")";
    }
}

std::string SourceReason(int error) {
    if (error == ENOENT)
        return "the source file no longer exists";
    return std::string("the source file cannot be read (") + std::strerror(error) + ")";
}

class Transfer {
public:
    Transfer(const std::string& destinationFolder, TransferKind kind, const TransferEvents& events,
             const std::atomic<bool>& cancel)
        : m_folder(WithTrailingSeparator(destinationFolder)), m_kind(kind), m_events(events),
          m_cancel(cancel) {}

    TransferOutcome Run(const std::vector<std::string>& sources) {
        m_folderFd = OpenFolder(m_folder.c_str());
        struct stat folderStatus {};
        if (m_folderFd.Valid() && ::fstat(m_folderFd.Get(), &folderStatus) == 0) {
            RemoveStaleTemporariesAt(m_folderFd.Get());
            if (!RoomFor(sources, folderStatus.st_dev))
                return {true, false};
        }
        for (const std::string& source : sources) {
            const Step step = m_cancel ? Step::Cancelled : TransferOne(source);
            if (step == Step::Failed)
                return {true, false};
            if (step == Step::Cancelled)
                return {false, true};
        }
        return {};
    }

private:
    // Sums the sizes for the progress and checks that what will be written fits; false
    // (and said) when it does not. A free space that cannot be asked does not stop it.
    bool RoomFor(const std::vector<std::string>& sources, dev_t folderDevice) {
        std::vector<std::uint64_t> written;
        for (const std::string& source : sources) {
            struct stat status {};
            if (::stat(source.c_str(), &status) != 0)
                continue;
            const auto size = static_cast<std::uint64_t>(status.st_size);
            m_total += size;
            if (m_kind == TransferKind::Copy || status.st_dev != folderDevice)
                written.push_back(size);
        }
        const std::optional<FolderSpace> space = m_events.QuerySpace
                                                     ? m_events.QuerySpace(m_folderFd.Get())
                                                     : FolderSpaceAt(m_folderFd.Get());
        if (!space)
            return true;
        const RoomCheck room{RoomNeeded(written, space->AllocationUnit), space->Free};
        if (room.Fits())
            return true;
        if (m_events.ReportNoRoom)
            m_events.ReportNoRoom(room);
        else if (m_events.ReportError)
            m_events.ReportError(NotEnoughRoomText(room));
        return false;
    }

    // The folder's path still leads to the folder opened at the start.
    bool FolderAvailable() const {
        struct stat opened {
        }, named{};
        return m_folderFd.Valid() && ::fstat(m_folderFd.Get(), &opened) == 0 &&
               ::stat(m_folder.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

    Step TransferOne(const std::string& source) {
        struct stat sourceStatus {};
        if (::stat(source.c_str(), &sourceStatus) != 0)
            return Fail(source, SourceReason(errno));
        if (!S_ISREG(sourceStatus.st_mode))
            return Fail(source, "it is not a file");
        if (!FolderAvailable())
            return Fail(source, "the destination folder " + m_folder + " is not available");

        const std::string name = FileNameTail(source);
        const Step clash = SettleClash(source, sourceStatus, name);
        if (clash != Step::Done) {
            if (clash == Step::Skipped)
                Advance(static_cast<std::uint64_t>(sourceStatus.st_size));
            return clash;
        }
        if (m_kind == TransferKind::Move) {
            if (::renameat(AT_FDCWD, source.c_str(), m_folderFd.Get(), name.c_str()) == 0) {
                Advance(static_cast<std::uint64_t>(sourceStatus.st_size));
                return Step::Done;
            }
            if (errno != EXDEV)
                return Fail(source,
                            errno == ENOENT ? SourceReason(errno) : DestinationReason(errno));
        }
        return CopyAcross(source, name);
    }

    // A file of the same name in the destination is replaced only when the user says so.
    Step SettleClash(const std::string& source, const struct stat& sourceStatus,
                     const std::string& name) {
        struct stat existing {};
        if (::fstatat(m_folderFd.Get(), name.c_str(), &existing, 0) != 0)
            return errno == ENOENT ? Step::Done : Fail(source, DestinationReason(errno));
        if (existing.st_dev == sourceStatus.st_dev && existing.st_ino == sourceStatus.st_ino)
            return Fail(source, "the source and destination file are the same");
        if (S_ISDIR(existing.st_mode))
            return Fail(source, "a folder of the same name is in the destination");
        if (m_replaceAll)
            return Step::Done;
        const ReplaceAnswer answer =
            m_events.AskReplace ? m_events.AskReplace(m_folder + name) : ReplaceAnswer::No;
        switch (answer) {
        case ReplaceAnswer::YesToAll:
            m_replaceAll = true;
            return Step::Done;
        case ReplaceAnswer::Yes:
            return Step::Done;
        case ReplaceAnswer::No:
            return Step::Skipped;
        case ReplaceAnswer::Cancel:
            break;
        }
        return Step::Cancelled;
    }

    Step CopyAcross(const std::string& source, const std::string& name) {
        const CopyResult result = CopyFileSafely(
            source, m_folderFd.Get(), name, m_events.Write,
            [this](std::uint64_t bytes) { Advance(bytes); }, m_cancel);
        switch (result.Status) {
        case CopyStatus::Cancelled:
            return Step::Cancelled;
        case CopyStatus::SourceFailed:
            return Fail(source, SourceReason(result.Error));
        case CopyStatus::DestinationFailed:
            return Fail(source, DestinationReason(result.Error));
        case CopyStatus::Done:
            break;
        }
        if (m_kind == TransferKind::Move && ::unlink(source.c_str()) != 0)
            return Fail(source, std::string("it is complete in the destination, but the source "
                                            "file cannot be removed (") +
                                    std::strerror(errno) + ")");
        return Step::Done;
    }

    void Advance(std::uint64_t bytes) {
        m_done += bytes;
        if (m_events.Progress)
            m_events.Progress(m_done, m_total);
    }

    Step Fail(const std::string& source, const std::string& reason) {
        if (m_events.ReportError)
            m_events.ReportError(
                std::string(m_kind == TransferKind::Move ? "Cannot move " : "Cannot copy ") +
                FileNameTail(source) + ": " + reason + ".");
        return Step::Failed;
    }

    const std::string m_folder;
    const TransferKind m_kind;
    const TransferEvents& m_events;
    const std::atomic<bool>& m_cancel;
    FileDescriptor m_folderFd;
    bool m_replaceAll = false;
    std::uint64_t m_total = 0;
    std::uint64_t m_done = 0;
};

} // namespace

TransferOutcome TransferFiles(const std::vector<std::string>& sources,
                              const std::string& destinationFolder, TransferKind kind,
                              const TransferEvents& events, const std::atomic<bool>& cancel) {
    return Transfer(destinationFolder, kind, events, cancel).Run(sources);
}

} // namespace pocketreel
