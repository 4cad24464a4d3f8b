// "Read recorders when they are attached": watches the serial devices that
// USB adapters bring (by-id links, ttyUSB, ttyACM) and reads each recorder
// that appears into the archive, on a thread of its own per device, with
// page reads only; a notification names its serial number. The window's
// thread only looks at the device folders on its timer.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app_layer.h"
#include "archive/archive_writer.h"
#include "attached_devices.h"
#include "pages/common/desktop_notifier.h"

class CAttachedRecorders : public QObject {
    Q_OBJECT
public:
    // portInUse: the device the window has open, which is never read behind its back.
    CAttachedRecorders(kt43x::archive::ArchiveWriter& archive, DesktopNotifier& notifier,
                       kt43x::DebugChannel& debug, std::function<std::string()> portInUse,
                       kt43x::SerialPortRoots roots = {}, QObject* parent = nullptr);
    // Stops the reads under way and waits for their threads (a tick each, or a port's settle).
    ~CAttachedRecorders() override;

    // Timer period 1 s; the first look only notes the devices there.
    void OnScanTimer();
    QTimer& scanTimer() { return m_ScanTimer; }
    void setSettleMs(std::uint32_t ms) { m_nSettleMs = ms; }
    std::size_t readsUnderWay() const { return m_Reads.size(); }

private:
    struct Read {
        std::string path;
        std::thread thread;
    };
    void start(const kt43x::SerialDeviceName& name);
    void finished(const std::string& device, const kt43x::AttachedRead& result);
    void archive(const std::string& path, const kt43x::DeviceMemoryImage& image);

    kt43x::archive::ArchiveWriter& m_Archive;
    DesktopNotifier& m_Notifier;
    kt43x::DebugChannel& m_Debug;
    std::function<std::string()> m_PortInUse;
    kt43x::SerialPortRoots m_Roots;
    kt43x::AttachedDevices m_Devices;
    std::uint32_t m_nSettleMs = 2000;  // as a port the user opens
    std::atomic<bool> m_bStop{false};
    std::map<std::string, Read> m_Reads;  // by device
    QTimer m_ScanTimer;
};
