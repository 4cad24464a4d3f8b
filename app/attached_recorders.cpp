/*
 * Looks at the serial device folders once a second and reads each newly arrived device on a thread
 * of its own. The worker posts its result back as a queued call; finished then joins the thread,
 * drops its entry and either submits the image to the archive or reports why there is none. An
 * entry in m_Reads lasts from start to finished and keeps one device from being read twice at
 * once. The workers never touch m_Reads: they work on copies of path, device and settle time, and
 * share m_bStop and the debug channel.
 */
#include "attached_recorders.h"

#include <QMetaObject>
#include <filesystem>

#include "archive/reading_facts.h"
#include "archive/reading_origin.h"

using namespace kt43x;

namespace {

// Resolves links so that two names of one port compare equal: a by-id link to ttyUSB0 and
// /dev/ttyUSB0 both give /dev/ttyUSB0. A path that cannot be resolved, such as one just unplugged,
// comes back as given instead of throwing.
std::string device_of(const std::string& path) {
    std::error_code error;
    const auto device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

}  // namespace

CAttachedRecorders::CAttachedRecorders(archive::ArchiveWriter& archive, DesktopNotifier& notifier,
                                       DebugChannel& debug, std::function<std::string()> portInUse,
                                       SerialPortRoots roots, QObject* parent)
    : QObject(parent),
      m_Archive(archive),
      m_Notifier(notifier),
      m_Debug(debug),
      m_PortInUse(std::move(portInUse)),
      m_Roots(std::move(roots)) {
    // The first look comes before the timer starts, so the devices noted as already there are
    // those of this moment, not of a second later.
    OnScanTimer();
    connect(&m_ScanTimer, &QTimer::timeout, this, &CAttachedRecorders::OnScanTimer);
    m_ScanTimer.start(1000);
}

CAttachedRecorders::~CAttachedRecorders() {
    // The flag goes up before the joins so that the reads can end early and post nothing more. The
    // joins must come before the members go, because the workers use them through this, and
    // destroying a thread not yet joined would end the program.
    m_bStop = true;
    for (auto& [device, read] : m_Reads) read.thread.join();
}

void CAttachedRecorders::OnScanTimer() {
    // The callback may be left unset; calling an empty std::function would throw.
    const std::string inUse = m_PortInUse ? m_PortInUse() : std::string();
    const std::string busy = inUse.empty() ? std::string() : device_of(inUse);
    for (const auto& name : m_Devices.arrived(attachable_devices(m_Roots))) {
        // Starting a device still listed in m_Reads would assign over a thread not yet joined,
        // which ends the program.
        if (name.device == busy || m_Reads.count(name.device)) continue;
        start(name);
    }
}

void CAttachedRecorders::start(const SerialDeviceName& name) {
    m_Debug.print(0, "Attached: %s, reading it", name.path.c_str());
    Read& read = m_Reads[name.device];
    read.path = name.path;
    // Path and device are copied because name belongs to the list of the scan, which is gone while
    // the thread runs. The settle time is copied too, so setSettleMs affects later reads only.
    read.thread = std::thread([this, path = name.path, device = name.device, settle = m_nSettleMs] {
        const AttachedRead result = read_attached_recorder(path, settle, m_bStop, m_Debug);
        // Answered on the window's thread; once stopping, nobody is waiting for it.
        if (!m_bStop)
            QMetaObject::invokeMethod(this, [this, device, result] { finished(device, result); },
                                      Qt::QueuedConnection);
    });
}

void CAttachedRecorders::finished(const std::string& device, const AttachedRead& result) {
    const auto it = m_Reads.find(device);
    if (it == m_Reads.end()) return;
    // Copied before the erase below destroys the entry it comes from.
    const std::string path = it->second.path;
    // Posting the result is the worker's last act, so this join hardly waits. It must precede the
    // erase, which destroys the thread object.
    it->second.thread.join();
    m_Reads.erase(it);
    // Only a read that broke off raises a notification here; a silent or unopened port goes to the
    // debug channel alone.
    switch (result.outcome) {
        case AttachedRead::Outcome::Read: archive(path, result.image); break;
        case AttachedRead::Outcome::Silent:
            m_Debug.print(0, "Attached: no recorder answered on %s", path.c_str());
            break;
        case AttachedRead::Outcome::NotOpened:
            m_Debug.print(2, "Attached: %s could not be opened: %s", path.c_str(), result.why.c_str());
            break;
        case AttachedRead::Outcome::BrokeOff:
            m_Notifier.notify("Recorder on " + path + " not read",
                              "It stopped answering after " + std::to_string(result.pages) + " of " +
                                  std::to_string(kPageCount) + " pages; nothing was archived.",
                              2);
            break;
    }
}

// The notifier outlives the archive's answer: both are the window's.
void CAttachedRecorders::archive(const std::string& path, const DeviceMemoryImage& image) {
    const auto key = archive::reading_facts(image).key;
    const std::string recorder = recorder_name(key.model, key.serial);
    // The callback takes the notifier itself and copies of the two strings, not this, so an answer
    // from the archive may come after this object is gone.
    DesktopNotifier& notifier = m_Notifier;
    m_Archive.submit(image, archive::local_origin("kt43x"),
                     [&notifier, path, recorder](const archive::ArchiveOutcome& outcome) {
                         if (!outcome.stored) {
                             notifier.notify(recorder + " not archived",
                                             "Read from " + path + ", but the archive did not take it: " +
                                                 outcome.why + ". It is kept for the next mission read.",
                                             2);
                             return;
                         }
                         const auto& stored = *outcome.stored;
                         // For example "Mission 3, reading 7, 2048 samples, from /dev/ttyUSB0."; a
                         // reading that was not new ends with the remark that the archive held it
                         // already.
                         notifier.notify(recorder + " read into the archive",
                                         "Mission " + std::to_string(stored.mission) + ", reading " +
                                             std::to_string(stored.reading) + ", " +
                                             std::to_string(stored.facts.summary.samples) + " samples, from " +
                                             path + (stored.isNew ? "." : "; the archive held it already."));
                     });
}
